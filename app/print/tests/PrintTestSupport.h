/*
 * The fixture and every RecordingDevice made by its factory share one PrintLog. Whatever the
 * printer object draws during a test therefore lands in log() for assertions. Pages are counted
 * from the first drawing call rather than from an explicit page start, and the fixture resets the
 * report and printer state so no test sees another's.
 */
#pragma once
// Test support of the printing module: a print device that records what is
// drawn, with fixed metrics (a character is as many pixels wide as the
// font's size in points, a line four times as high), the fixture that
// gives every test a fresh report and printer object, and PDF helpers.

#include "CommonFixture.h"

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace printtest {

// The page number is the log's page count at the time of the call, starting at 1.
struct DrawnText {
    int page = 0;
    double x = 0;
    double y = 0;
    std::string text;
    print::PrintFont font;
};

struct DrawnLine {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0;
};

struct DrawnImage {
    int page = 0;
    QSize size;
    double x = 0, y = 0, width = 0, height = 0;
    QImage image;
};

// pageWidth and pageHeight describe the portrait page; the device swaps them when landscape is
// set.
struct PrintLog {
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    std::vector<DrawnImage> images;
    int pages = 0; // pages begun
    int jobs = 0;  // jobs ended
    bool landscape = false;
    double pageWidth = 2480; // the printable area, portrait
    double pageHeight = 3508;
    bool failJobs = false; // the output of a job cannot be made

    // Returns copies in drawing order.
    std::vector<DrawnText> textsOn(int page) const
    {
        std::vector<DrawnText> found;
        for (const DrawnText& t : texts)
            if (t.page == page)
                found.push_back(t);
        return found;
    }
    // Returns the first match; page -1 matches any page. The pointer points into texts, so further
    // drawing can invalidate it.
    const DrawnText* find(const std::string& text, int page = -1) const
    {
        for (const DrawnText& t : texts)
            if (t.text == text && (page < 0 || t.page == page))
                return &t;
        return nullptr;
    }
};

class RecordingDevice : public print::PrintDevice {
public:
    explicit RecordingDevice(std::shared_ptr<PrintLog> log) : m_log(std::move(log)) {}
    std::string deviceName() const override { return "Recorder"; }
    bool valid() const override { return true; }
    void setLandscape(bool landscape) override { m_log->landscape = landscape; }
    // Landscape swaps the sides: the default 2480 × 3508 page becomes 3508 wide and 2480 high.
    double printableWidth() const override { return m_log->landscape ? m_log->pageHeight : m_log->pageWidth; }
    double printableHeight() const override { return m_log->landscape ? m_log->pageWidth : m_log->pageHeight; }
    // Only this one face is reported missing, which lets a test make the heading font check fail.
    bool fontAvailable(const std::string& name) const override { return name != "No Such Face"; }
    // Width is the count of UTF-16 code units times the point size. For example, "Code" at 10
    // points is 4 × 10 = 40, and "Ä" counts as one character.
    double textWidth(const print::PrintFont& font, std::string_view text) const override
    {
        return static_cast<double>(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size()) *
               size(font);
    }
    // A line is four times the point size, so 40 at 10 points.
    double textHeight(const print::PrintFont& font) const override { return 4 * size(font); }
    void drawText(const print::PrintFont& font, double x, double y, std::string_view text) override
    {
        begin();
        m_log->texts.push_back({m_log->pages, x, y, std::string(text), font});
    }
    void drawLine(double x1, double y1, double x2, double y2, double width) override
    {
        begin();
        m_log->lines.push_back({m_log->pages, x1, y1, x2, y2, width});
    }
    void drawImage(const QImage& image, double x, double y, double width, double height) override
    {
        begin();
        m_log->images.push_back({m_log->pages, image.size(), x, y, width, height, image});
    }
    void newPage() override
    {
        begin();
        ++m_log->pages;
    }
    // Counts the job even when failJobs makes it report failure.
    bool finish() override
    {
        ++m_log->jobs;
        return !m_log->failJobs;
    }

private:
    // A font without a positive size is measured as 10 points.
    static double size(const print::PrintFont& font) { return font.Size > 0 ? font.Size : 10; }
    // The first drawing call opens page 1 implicitly. newPage with nothing drawn yet therefore
    // goes 0 → 1 → 2, and a later newPage adds one more.
    void begin()
    {
        if (m_log->pages == 0)
            m_log->pages = 1;
    }

    std::shared_ptr<PrintLog> m_log;
};

// Pages of a PDF file: its page objects.
inline int pdfPageCount(const std::string& content)
{
    // The negative lookahead skips /Pages tree nodes, so only leaf page objects count. Latin-1
    // maps each byte to one character, so binary content cannot break the conversion.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![a-zA-Z]))"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(content.data(), static_cast<qsizetype>(content.size())));
         it.hasNext(); it.next())
        ++count;
    return count;
}

class PrintFixture : public CommonFixture {
protected:
    // m_log is declared before m_devices, so it is already built when the factory lambda captures
    // it. Each device the factory makes writes into this fixture's log.
    PrintFixture()
        : m_log(std::make_shared<PrintLog>()),
          m_devices([log = m_log] { return std::make_unique<RecordingDevice>(log); })
    {
        PrintPreview::report() = PrintPreview::Report{};
        FactorySettings::DefaultReportFont();
        print::PrinterObject& p = print::printer();
        p.SetLandscape(false);
        p.SetFontName("");
        p.SetFontSize(10);
        p.SetFontBold(false);
        p.SetFontItalic(false);
        p.DrawWidth = 1;
    }
    // Ends any print job a test left open, so the next test starts without one.
    ~PrintFixture() override { print::printer().EndDoc(); }

    const PrintLog& log() const { return *m_log; }
    void setPage(double width, double height)
    {
        m_log->pageWidth = width;
        m_log->pageHeight = height;
    }

    std::shared_ptr<PrintLog> m_log;
    print::ScopedPrintDeviceFactory m_devices;
};

} // namespace printtest
