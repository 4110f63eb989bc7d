/*
 * Carries the program's printing. One shared PrinterObject keeps a cursor (CurrentX, CurrentY), a
 * font and a line width, and sends text, lines and pictures to a PrintDevice it makes on first
 * use. The device comes from the replaceable factory when one is set, else from the printer setup;
 * the Qt device draws with a QPainter on a QPrinter, to a printer or into a PDF file. Painting
 * begins with the first drawing call. EndDoc finishes and drops the device, so the next output
 * starts a new job on a new device, and without a usable printer that job goes into a new PDF file
 * whose path the user is told.
 */
#include <print/Printer.h>

#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <array>
#include <utility>

namespace print {

namespace {

// Used when a font has no name or no size above 0.
constexpr const char* kDefaultFontName = "Arial";
constexpr double kDefaultFontSize = 10;

struct FaceStandIn {
    const char* classic;
    const char* family;
};
// The faces the system's windows name, and the installed faces that keep
// their metrics (fonts-liberation).
constexpr std::array<FaceStandIn, 9> kStandIns{{
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Small Font", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

const char* standIn(const std::string& name)
{
    for (const FaceStandIn& face : kStandIns)
        if (platform::text::iequals(name, face.classic))
            return face.family;
    return nullptr;
}

QString family(const std::string& name)
{
    const std::string trimmed = platform::text::trim(name);
    // A blank name falls to the default face's mapped family.
    if (trimmed.empty())
        return QString::fromLatin1(standIn(kDefaultFontName));
    if (const char* face = standIn(trimmed))
        return QString::fromLatin1(face);
    return platform::qt::toQString(trimmed);
}

QPageSize pageSize(const std::string& paper)
{
    // Matched ignoring case; any other paper name gives A4.
    static const std::pair<const char*, QPageSize::PageSizeId> kPapers[] = {
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
        {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    for (const auto& [name, id] : kPapers)
        if (platform::text::iequals(paper, name))
            return QPageSize(id);
    return QPageSize(QPageSize::A4);
}

class QtPrintDevice : public PrintDevice {
public:
    struct Target {
        std::string pdfPath;     // a PDF file; empty: the printer
        std::string printerName; // the printer; empty: the default one
        std::string paper = "A4";
        bool announce = false; // the user is told where the PDF file went
    };

    explicit QtPrintDevice(const Target& target) : m_printer(QPrinter::HighResolution)
    {
        if (!target.pdfPath.empty()) {
            m_pdf = true;
            // The path is kept only when the user is to be told of it.
            m_announced = target.announce ? target.pdfPath : std::string();
            m_printer.setOutputFormat(QPrinter::PdfFormat);
            m_printer.setOutputFileName(platform::qt::toQString(target.pdfPath));
            m_printer.setPageSize(pageSize(target.paper));
            // A PDF page uses the whole sheet with no margins, so its printable rectangle is the
            // full paper; a printer keeps its own margins.
            m_printer.setFullPage(true);
            m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        } else {
            if (!target.printerName.empty())
                m_printer.setPrinterName(platform::qt::toQString(target.printerName));
            m_printer.setPageSize(pageSize(target.paper));
        }
        // Fixes device pixels at kPrinterDotsPerInch, so widths, heights and positions everywhere
        // are in those dots.
        m_printer.setResolution(kPrinterDotsPerInch);
        m_printer.setDocName(QStringLiteral("TQ-Tarnwick"));
    }
    ~QtPrintDevice() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    std::string deviceName() const override
    {
        return m_pdf ? std::string("PDF") : platform::qt::fromQString(m_printer.printerName());
    }
    bool valid() const override { return m_pdf || m_printer.isValid(); }
    void setLandscape(bool landscape) override
    {
        m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // The printable area in device pixels, with the orientation in force.
    double printableWidth() const override { return m_printer.pageRect(QPrinter::DevicePixel).width(); }
    double printableHeight() const override { return m_printer.pageRect(QPrinter::DevicePixel).height(); }
    bool fontAvailable(const std::string& name) const override { return fontNameAvailable(name); }
    double textWidth(const PrintFont& font, std::string_view text) const override
    {
        return QFontMetricsF(qtFont(font), &m_printer).horizontalAdvance(platform::qt::toQString(text));
    }
    double textHeight(const PrintFont& font) const override
    {
        return QFontMetricsF(qtFont(font), &m_printer).height();
    }
    void drawText(const PrintFont& font, double x, double y, std::string_view text) override
    {
        // After a failed begin, every drawing call is dropped quietly, and finish then reports the
        // failure.
        if (!begin())
            return;
        const QFont qfont = qtFont(font);
        m_painter.setFont(qfont);
        m_painter.setPen(Qt::black);
        // QPainter places text on its baseline, so adding the ascent makes y the top of the line,
        // as CurrentY is.
        m_painter.drawText(QPointF(x, y + QFontMetricsF(qfont, &m_printer).ascent()), platform::qt::toQString(text));
    }
    void drawLine(double x1, double y1, double x2, double y2, double width) override
    {
        if (!begin())
            return;
        QPen pen(Qt::black);
        // A width below 1 still draws a one-pixel line.
        pen.setWidthF(width < 1 ? 1 : width);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void drawImage(const QImage& image, double x, double y, double width, double height) override
    {
        if (!begin())
            return;
        // Smooth scaling for a picture stretched into the rectangle.
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.drawImage(QRectF(x, y, width, height), image);
    }
    void newPage() override
    {
        // A page break before any drawing still starts the job, so a blank first page is kept.
        if (begin())
            m_printer.newPage();
    }
    bool finish() override
    {
        // A device that never drew has no job to end and counts as done; a failed begin counts as
        // not done.
        if (!m_begun)
            return true;
        return !m_failed && m_painter.end();
    }
    // Empty when nothing was drawn, since then no file was begun.
    std::string announcedFile() const override { return m_begun ? m_announced : std::string(); }

private:
    bool begin()
    {
        // The painter is begun only once; a failure is remembered and never retried.
        if (!m_begun) {
            m_begun = true;
            m_failed = !m_painter.begin(&m_printer);
        }
        return !m_failed;
    }

    QPrinter m_printer;
    QPainter m_painter;
    bool m_pdf = false;
    std::string m_announced;
    bool m_begun = false;
    bool m_failed = false;
};

// A fresh file name in the install folder's "Printouts" folder.
std::string nextPrintoutPath()
{
    const std::string folder = platform::paths::join(programState().ProgramFolder, "Printouts");
    platform::paths::createFolders(folder);
    const std::string stamp =
        platform::qt::fromQString(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
    std::string path = platform::paths::join(folder, "Printout " + stamp + ".pdf");
    // The folder is made if missing, and the file is named by the current time to the second. A
    // name already taken gets " (2)", " (3)" and so on until one is free.
    for (int n = 2; platform::paths::exists(path); ++n)
        path = platform::paths::join(folder, "Printout " + stamp + " (" + std::to_string(n) + ").pdf");
    return path;
}

PrintDeviceFactory& factory()
{
    // Empty until setPrintDeviceFactory sets one, and while empty, devices come from the printer
    // setup.
    static PrintDeviceFactory current;
    return current;
}

} // namespace

QFont qtFont(const PrintFont& font)
{
    QFont qfont(family(font.Name));
    // A size of 0 or less prints at the 10-point default.
    qfont.setPointSizeF(font.Size > 0 ? font.Size : kDefaultFontSize);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    return qfont;
}

bool fontNameAvailable(const std::string& name)
{
    const std::string trimmed = platform::text::trim(name);
    // A blank name, and any name in the mapping table, count as available whether or not that face
    // is installed; any other name needs the font database to hold that family.
    return trimmed.empty() || standIn(trimmed) || QFontDatabase::hasFamily(platform::qt::toQString(trimmed));
}

std::unique_ptr<PrintDevice> makePdfDevice(const std::string& path, const std::string& paper)
{
    QtPrintDevice::Target target;
    target.pdfPath = path;
    target.paper = paper;
    // Not announced, since the caller picked this path.
    return std::make_unique<QtPrintDevice>(target);
}

namespace {

// The printer a setup prints on: the one it names, else the desktop's
// default, when the desktop has it; empty when the setup prints into a PDF
// file or there is no such printer.
std::string setUpPrinter(const platform::PrinterChoice& setup)
{
    if (setup.toPdf)
        return {};
    const QString name = setup.printerName.empty() ? QPrinterInfo::defaultPrinterName()
                                                   : platform::qt::toQString(setup.printerName);
    // A named printer the desktop does not know gives empty, the same as having no printer.
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
        return {};
    return platform::qt::fromQString(name);
}

} // namespace

std::unique_ptr<PrintDevice> makeProgramDevice(const platform::PrinterChoice& setup)
{
    QtPrintDevice::Target target;
    target.paper = setup.paper;
    target.printerName = setUpPrinter(setup);
    if (!target.printerName.empty())
        return std::make_unique<QtPrintDevice>(target);
    // With no printer, the job is written to a new PDF file, and the user is told of it when the
    // job ends.
    target.pdfPath = nextPrintoutPath();
    target.announce = true;
    return std::make_unique<QtPrintDevice>(target);
}

PrintDeviceFactory setPrintDeviceFactory(PrintDeviceFactory next)
{
    // The job under way ends on the device it began on.
    printer().EndDoc();
    // Returns the factory it replaced, so a caller can restore it.
    return std::exchange(factory(), std::move(next));
}

// Installs next for this object's lifetime. The destructor puts back the factory it replaced, and
// each swap ends the job under way.
ScopedPrintDeviceFactory::ScopedPrintDeviceFactory(PrintDeviceFactory next)
    : m_previous(setPrintDeviceFactory(std::move(next)))
{
}

ScopedPrintDeviceFactory::~ScopedPrintDeviceFactory()
{
    setPrintDeviceFactory(std::move(m_previous));
}

PrinterObject::PrinterObject() = default;
PrinterObject::~PrinterObject() = default;

PrintDevice& PrinterObject::device()
{
    if (!m_device) {
        m_device = factory() ? factory()() : makeProgramDevice(m_setup);
        // A device made here takes the orientation stored by SetLandscape or SetUp.
        m_device->setLandscape(m_landscape);
    }
    return *m_device;
}

bool PrinterObject::SetFontName(const std::string& name)
{
    // Asking makes the device if there is none; a refused name leaves the current one in place.
    if (!device().fontAvailable(name))
        return false;
    m_font.Name = name;
    return true;
}

void PrinterObject::SetLandscape(bool landscape)
{
    // Stored for devices made later, as well as applied to the one in use.
    m_landscape = landscape;
    if (m_device)
        m_device->setLandscape(landscape);
}

void PrinterObject::SetUp(const platform::PrinterChoice& setup)
{
    // Ends the job under way, so the new setup applies only to the next device made.
    EndDoc();
    m_setup = setup;
    m_landscape = setup.landscape;
}

std::string PrinterObject::SetUpPrinterName() const
{
    const std::string name = setUpPrinter(m_setup);
    // Gives "PDF" when the setup would write into a file.
    return name.empty() ? std::string("PDF") : name;
}

std::string PrinterObject::DeviceName()
{
    return device().deviceName();
}

bool PrinterObject::DeviceValid()
{
    return device().valid();
}

double PrinterObject::ScaleWidth()
{
    return device().printableWidth();
}

double PrinterObject::ScaleHeight()
{
    return device().printableHeight();
}

double PrinterObject::TextWidth(std::string_view text)
{
    return device().textWidth(m_font, text);
}

double PrinterObject::TextHeight()
{
    return device().textHeight(m_font);
}

void PrinterObject::Print(std::string_view text, bool endLine)
{
    // Empty text draws nothing but still moves the cursor.
    if (!text.empty())
        device().drawText(m_font, CurrentX, CurrentY, text);
    if (endLine) {
        // Ending the line moves down one line height of the current font and back to x 0, not to a
        // margin.
        CurrentY += TextHeight();
        CurrentX = 0;
    } else {
        CurrentX += TextWidth(text);
    }
}

std::vector<std::string> PrinterObject::WrapText(std::string_view text, double width)
{
    using platform::text::trim;
    std::vector<std::string> lines;
    std::string rest = trim(std::string(text));
    while (!rest.empty()) {
        // When the whole remaining text fits, it is the last line.
        if (TextWidth(rest) <= width) {
            lines.push_back(rest);
            break;
        }
        // The longest start that fits, of one character at least.
        const std::size_t chars = platform::text::charCount(rest);
        std::size_t fit = 1;
        // Prefixes are measured by characters, so a multi-byte letter is never split.
        while (fit < chars && TextWidth(platform::text::leftCharsView(rest, fit + 1)) <= width)
            ++fit;
        const std::string_view head = platform::text::leftCharsView(rest, fit);
        std::size_t cut = head.size();
        // When the character right after the fitted part is a blank, the break falls at a word
        // end. Otherwise it moves back to the last blank inside the fitted part, and the word is
        // cut only if there is none or only one at the start. For example, if "alpha be" fits of
        // "alpha beta", the cut is at 5, giving "alpha" and then "beta".
        if (rest[cut] != ' ') {
            const std::size_t blank = head.rfind(' ');
            if (blank != std::string_view::npos && blank > 0)
                cut = blank;
        }
        lines.push_back(trim(rest.substr(0, cut)));
        // The rest loses its leading blank. At least one character is taken each time, so the loop
        // ends.
        rest = trim(rest.substr(cut));
    }
    return lines;
}

void PrinterObject::Line(double x1, double y1, double x2, double y2)
{
    device().drawLine(x1, y1, x2, y2, DrawWidth);
    // The cursor is left at the line's end point.
    CurrentX = x2;
    CurrentY = y2;
}

void PrinterObject::PaintPicture(const QImage& image, double x, double y, double width, double height)
{
    device().drawImage(image, x, y, width, height);
}

void PrinterObject::NewPage()
{
    device().newPage();
    // A new page starts the cursor at 0, 0, and callers set their own margins.
    CurrentX = 0;
    CurrentY = 0;
}

bool PrinterObject::EndDoc()
{
    // With no device, nothing was started, so there is nothing to finish and no device is made.
    if (!m_device)
        return true;
    // Read before finish and reset, while the device still exists.
    const std::string file = m_device->announcedFile();
    const bool done = m_device->finish();
    m_device.reset();
    CurrentX = 0;
    CurrentY = 0;
    // A printout that went into a file says where it is.
    if (done && !file.empty())
        platform::MsgBox("The printout was written to the PDF file\r\n" + file, platform::MB_Information,
                         "Printing");
    return done;
}

PrinterObject& printer()
{
    // One printer object for the whole program, made on first use.
    static PrinterObject object;
    return object;
}

} // namespace print
