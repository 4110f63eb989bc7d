#pragma once
// The Qt side of the platform layer: the message boxes and common dialogs the
// programs show, the event pump of long operations, conversions between our
// UTF-8 and Windows-1252 texts and QString, colours, and the desktop's
// web-page, document and trash services.

#include <platform/dialogs.h>
#include <platform/msgbox.h>

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QComboBox;
class QDialogButtonBox;
class QRadioButton;
class QWidget;

namespace platform::qt {

QString toQString(std::string_view utf8);
std::string fromQString(const QString& text);
// Windows-1252 bytes of files and records to and from QString.
QString fromCp1252(QByteArrayView bytes);
QByteArray toCp1252(const QString& text);

// RGB longs (red + green*256 + blue*65536) to and from QColor.
QColor colourFromRgb(uint32_t rgb);
uint32_t rgbFromColour(const QColor& colour);

// An image of that size and format for drawing into, its pixels not yet
// set. One of a few megabytes (a chart pane's picture) lies in memory the
// system may back with large pages: its first fill then takes a handful of
// page faults where small pages take one for every 4 KB. Copies and
// conversions are ordinary images.
QImage newPicture(QSize size, QImage::Format format);

// "Price files (*.EOD)|*.EOD|All files (*.*)|*.*" to Qt's filter list, with
// the patterns matched in either case.
QStringList qtFilters(const std::string& classicFilter);

// The width a window needs for the desktop to show its whole caption in its
// title bar: the caption in the application's title face made bold (at
// least a point larger than the window's face), the window's icon and three
// title-bar buttons, whatever buttons the window names (a desktop may draw
// them all).
int captionWidth(const QWidget& window);
// Widens a window to its caption's width when the caption would be cut
// short in its title bar; a window of a fixed size keeps its fixed height.
void widenToShowCaption(QWidget& window);

class QtMessageBoxes : public platform::MessageHandler {
public:
    int show(const std::string& text, int style, const std::string& title) override;
    void beep() override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
};

// "Printer Setup": the printer the next printouts go to (or a PDF file in
// the install folder's "Printouts" folder), its paper and the orientation.
// It sets up and prints nothing: its buttons are OK and Cancel.
class PrinterSetupDialog : public QDialog {
public:
    explicit PrinterSetupDialog(const platform::PrinterChoice& initial, QWidget* parent = nullptr);
    platform::PrinterChoice choice() const;

    QComboBox* cmbPrinter = nullptr;
    QComboBox* cmbPaper = nullptr;
    QRadioButton* optPortrait = nullptr;
    QRadioButton* optLandscape = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    platform::PrinterChoice m_initial;
};

class QtCommonDialogs : public platform::CommonDialogs {
public:
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const platform::FileDialogRequest& request) override;
    std::optional<uint32_t> chooseColour(uint32_t initial, const std::string& title) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& initialFolder) override;
    std::optional<platform::PrinterChoice> choosePrinter(const platform::PrinterChoice& initial) override;
};

// Installs the Qt message handler, the Qt dialogs, the event pump and the
// program's fonts (installFonts, fonts.h) for the program's whole run, and
// puts the C library's numbers back into the C locale's form, which the
// QApplication changed to the desktop's (a German desktop's decimal comma):
// what the program reads and writes through the C library keeps "." as its
// decimal point. Qt's own QLocale is not affected. Call once after the
// QApplication exists.
void installQtPlatform();

// Shows an existing document, or a web page (an http or https address),
// with the desktop's program for it through the desktop's opener
// ("xdg-open"), and learns how that went without waiting: the opener may
// run for as long as the document is shown. When it cannot be started, or
// ends saying that it could not show the document, failed runs on this
// thread with the reason ("the desktop has no program that shows it").
// Anything but an http or https address is taken as a file's path (so
// "file:" or "javascript:" addresses are never handed on): a missing file
// fails at once, before anything is started.
void showDocument(const std::string& target, std::function<void(const std::string& reason)> failed);

} // namespace platform::qt
