#pragma once
// The printer object: what reports and the chart printing window draw on.
// It keeps a current print position, a current font and a pen width like
// the printer object of the forms runtime, and draws on a PrintDevice made
// for each print job: the printer "Printer Setup...." chose (the default
// printer until then) through QPrinter, on the paper chosen there; or, with
// a PDF file chosen or no printer configured, a PDF file in the install
// folder's "Printouts" folder, named to the user when the job ends. Its unit
// is the printer pixel, 1/300 inch on every device (the output is vector,
// so the device's own resolution does not matter), with (0, 0) at the top
// left of the printable area. A job begins with the first drawing and ends
// with EndDoc.

#include <platform/dialogs.h>

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFont;

namespace print {

inline constexpr int kPrinterDotsPerInch = 300;

struct PrintFont {
    std::string Name; // empty: the default report font
    double Size = 0;  // points; 0: the default report size
    bool Bold = false;
    bool Italic = false;
};

// The Qt font for a font the system names: the classic Windows faces map
// to their metric-compatible Liberation faces; an empty name or size gives
// the default report font (Arial, 10 points).
QFont qtFont(const PrintFont& font);
// Whether the font name is one the printer can print: empty (the default),
// a classic face with a stand-in, or an installed family.
bool fontNameAvailable(const std::string& name);

// One print job's surface. Coordinates are printer pixels; text is drawn
// with the top of its line at y.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual std::string deviceName() const = 0;
    // True when the device can print (the printer could be opened).
    virtual bool valid() const = 0;
    // The page orientation from the next page begun (the first page when
    // nothing has been drawn yet).
    virtual void setLandscape(bool landscape) = 0;
    // The printable area.
    virtual double printableWidth() const = 0;
    virtual double printableHeight() const = 0;
    virtual bool fontAvailable(const std::string& name) const = 0;
    virtual double textWidth(const PrintFont& font, std::string_view text) const = 0;
    // One line of the font.
    virtual double textHeight(const PrintFont& font) const = 0;
    virtual void drawText(const PrintFont& font, double x, double y, std::string_view text) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2, double width) = 0;
    virtual void drawImage(const QImage& image, double x, double y, double width, double height) = 0;
    virtual void newPage() = 0;
    // Ends the job; false when the output could not be made.
    virtual bool finish() = 0;
    // The file the job went into that the user is to be told of (the
    // program's PDF printouts), empty when nothing was drawn.
    virtual std::string announcedFile() const { return {}; }
};

// A device for a PDF file at `path` (A4 unless another paper is named, the
// whole page printable).
std::unique_ptr<PrintDevice> makePdfDevice(const std::string& path, const std::string& paper = "A4");
// The program's device for the printer set up: the printer chosen (the
// default printer when none is named), else a new PDF file in the install
// folder's "Printouts" folder.
std::unique_ptr<PrintDevice> makeProgramDevice(const platform::PrinterChoice& setup);

using PrintDeviceFactory = std::function<std::unique_ptr<PrintDevice>()>;
// Ends the job under way and replaces how each print job's device is
// made; returns the previous way. An empty factory restores the program's.
PrintDeviceFactory setPrintDeviceFactory(PrintDeviceFactory factory);

// Installs a factory for its lifetime (tests: PDF files in a temporary
// folder, or a recording device).
class ScopedPrintDeviceFactory {
public:
    explicit ScopedPrintDeviceFactory(PrintDeviceFactory factory);
    ~ScopedPrintDeviceFactory();
    ScopedPrintDeviceFactory(const ScopedPrintDeviceFactory&) = delete;
    ScopedPrintDeviceFactory& operator=(const ScopedPrintDeviceFactory&) = delete;

private:
    PrintDeviceFactory m_previous;
};

class PrinterObject {
public:
    PrinterObject();
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    // The current print position.
    double CurrentX = 0;
    double CurrentY = 0;
    // Pen width of lines, printer pixels.
    double DrawWidth = 1;

    // False when the printer refuses the name; the font is then unchanged.
    bool SetFontName(const std::string& name);
    void SetFontSize(double points) { m_font.Size = points; }
    void SetFontBold(bool bold) { m_font.Bold = bold; }
    void SetFontItalic(bool italic) { m_font.Italic = italic; }
    const PrintFont& Font() const { return m_font; }

    // Kept for every later job until changed.
    void SetLandscape(bool landscape);
    bool Landscape() const { return m_landscape; }

    // What "Printer Setup...." chose: the printer (or a PDF file) and paper
    // of every job from the next on, and their orientation until a job
    // sets its own. The job under way ends on its device.
    void SetUp(const platform::PrinterChoice& setup);
    const platform::PrinterChoice& Setup() const { return m_setup; }
    // The name of the printer set up, "PDF" for PDF files.
    std::string SetUpPrinterName() const;

    std::string DeviceName();
    bool DeviceValid();
    // The printable width and height.
    double ScaleWidth();
    double ScaleHeight();
    double TextWidth(std::string_view text);
    // One line of the current font.
    double TextHeight();

    // Prints at the current position. Without ending the line x moves to
    // the text's end; ending it moves y down one line and x back to 0.
    void Print(std::string_view text, bool endLine = true);
    // The text broken into lines no wider than width in the current font:
    // after a blank where one comes in time, else inside a word.
    std::vector<std::string> WrapText(std::string_view text, double width);
    // Draws with the current pen width; the position ends at (x2, y2).
    void Line(double x1, double y1, double x2, double y2);
    void PaintPicture(const QImage& image, double x, double y, double width, double height);
    // Begins a new page; the position goes back to (0, 0).
    void NewPage();
    // Ends the job (the pages go to the printer or the file). False when
    // the output could not be made. The next drawing begins a new job.
    bool EndDoc();

private:
    PrintDevice& device();

    std::unique_ptr<PrintDevice> m_device;
    PrintFont m_font;
    bool m_landscape = false;
    platform::PrinterChoice m_setup;
};

// The program's printer object.
PrinterObject& printer();

} // namespace print
