#include <platform/qt/qtplatform.h>

#include <platform/qt/fonts.h>

#include <platform/longop.h>
#include <platform/memory.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <limits>


namespace platform::qt {

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromCp1252(QByteArrayView bytes)
{
    return toQString(platform::text::fromCp1252(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))));
}

QByteArray toCp1252(const QString& text)
{
    std::string bytes = platform::text::toCp1252(fromQString(text));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

struct PictureMemory {
    void* start;
    std::size_t bytes;
};

void releasePicture(void* info)
{
    auto* memory = static_cast<PictureMemory*>(info);
    platform::unmapLargePageMemory(memory->start, memory->bytes);
    delete memory;
}

} // namespace

QImage newPicture(QSize size, QImage::Format format)
{
    const QImage::Format native = format == QImage::Format_Invalid ? QImage::Format_RGB32 : format;
    const int depth = QImage::toPixelFormat(native).bitsPerPixel();
    if (size.isEmpty() || depth % 8 != 0)
        return QImage(size, native);
    const auto bytesPerLine = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(depth / 8);
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.height());
    // A picture takes memory of its own only when it fills a large page.
    if (bytes < platform::kLargePageBytes || bytesPerLine % 4 != 0 ||
        bytesPerLine > std::size_t(std::numeric_limits<int>::max()))
        return QImage(size, native);
    void* start = platform::mapLargePageMemory(bytes);
    if (!start)
        return QImage(size, native);
    auto* memory = new PictureMemory{start, bytes};
    return QImage(static_cast<uchar*>(start), size.width(), size.height(), static_cast<qsizetype>(bytesPerLine), native,
                  releasePicture, memory);
}

QColor colourFromRgb(uint32_t rgb)
{
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

uint32_t rgbFromColour(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

QStringList qtFilters(const std::string& classicFilter)
{
    QStringList parts = toQString(classicFilter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the patterns from the parentheses of the description, so
        // the classic description's own "(*.EOD)" is replaced by the pattern
        // list in both cases.
        description.remove(QRegularExpression(R"(\s*\([^)]*\)\s*$)"));
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            QString p = pattern.trimmed();
            patterns << p;
            if (p.toLower() != p)
                patterns << p.toLower();
            if (p.toUpper() != p)
                patterns << p.toUpper();
        }
        patterns.removeDuplicates();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(' '));
    }
    if (filters.isEmpty())
        filters << QStringLiteral("All files (*)");
    return filters;
}

namespace {

QWidget* dialogParent() { return QApplication::activeWindow(); }

QMessageBox::StandardButton standardButtonFor(int result)
{
    switch (result) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int resultFor(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

std::optional<std::string> chosenPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return fromQString(path);
}

QString startPath(const FileDialogRequest& request)
{
    QString folder = toQString(request.initialFolder);
    QString name = toQString(request.fileName);
    if (folder.isEmpty())
        return name;
    return name.isEmpty() ? folder : folder + '/' + name;
}

// The details view of a file dialog with its Size, Type and Date Modified
// columns as wide as their texts and the name taking the rest; the dialog
// widens when that leaves the name too little room. Fitted whenever the
// view shows and when a folder is read while it shows.
class DetailColumns : public QObject {
public:
    DetailColumns(QFileDialog& dialog, QTreeView& tree) : QObject(&dialog), m_dialog(dialog), m_tree(tree)
    {
        tree.installEventFilter(this);
        if (auto* model = dialog.findChild<QFileSystemModel*>())
            QObject::connect(model, &QFileSystemModel::directoryLoaded, this, [this] { fit(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_tree && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { fit(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QHeaderView* header = m_tree.header();
        if (!m_tree.isVisible() || header->count() < 2)
            return;
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            // The view's own measure of the column's texts (public on the base).
            const int texts = static_cast<const QAbstractItemView&>(m_tree).sizeHintForColumn(column);
            others += std::max(header->sectionSize(column), texts);
        }
        // The name has room for the longest name up to 48 characters, and
        // for 30 at least.
        const int character = header->fontMetrics().averageCharWidth();
        const int names = static_cast<const QAbstractItemView&>(m_tree).sizeHintForColumn(0);
        const int nameRoom = std::clamp(names, 30 * character, 48 * character);
        const int missing = others + nameRoom - m_tree.viewport()->width();
        if (missing > 0)
            m_dialog.resize(m_dialog.width() + missing, m_dialog.height());
    }

    QFileDialog& m_dialog;
    QTreeView& m_tree;
};

// Shows a file dialog (its details view fitted; a desktop's own dialog is
// left as it is) and answers the first path chosen.
std::optional<std::string> runFileDialog(QFileDialog& dialog)
{
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        new DetailColumns(dialog, *tree);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosenPath(dialog.selectedFiles().constFirst());
}

} // namespace

int captionWidth(const QWidget& window)
{
    // The desktop draws the title bar in its own face, which the program
    // cannot ask for: the application's title face in bold, at least a
    // point larger than the window's own, leaves a margin for it. Room is
    // kept for the icon and three buttons whatever buttons the window
    // names: some desktops draw minimise and maximise on a tool window that
    // asks for a close button only.
    QFont face = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    face.setPointSizeF(std::max(QFontInfo(face).pointSizeF(), QFontInfo(window.font()).pointSizeF() + 1));
    face.setBold(true);
    const int bar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 24);
    constexpr int kBoxes = 4; // the icon, minimise, maximise and close
    return QFontMetrics(face).horizontalAdvance(window.windowTitle()) + kBoxes * bar + 24;
}

void widenToShowCaption(QWidget& window)
{
    const int needed = captionWidth(window);
    if (window.width() >= needed)
        return;
    if (window.minimumWidth() == window.maximumWidth())
        window.setFixedWidth(needed);
    else
        window.resize(needed, window.height());
}

namespace {

// A box sizes itself to its layout: a short text under a longer title would
// leave it too narrow for its caption, so the layout is given the caption's
// width.
void roomForCaption(QDialog& box)
{
    auto* spacer = new QSpacerItem(captionWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (box.layout())
        box.layout()->addItem(spacer);
    else
        delete spacer;
}

} // namespace

int QtMessageBoxes::show(const std::string& text, int style, const std::string& title)
{
    static const int kButtonResults[6][3] = {
        {IDOK, 0, 0},        {IDOK, IDCANCEL, 0},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0},
    };
    int buttons = msgButtons(style) > 5 ? 0 : msgButtons(style);
    QMessageBox box(dialogParent());
    box.setWindowTitle(toQString(title));
    box.setText(toQString(text));
    switch (msgIcon(style)) {
    case MB_Critical: box.setIcon(QMessageBox::Critical); break;
    case MB_Question: box.setIcon(QMessageBox::Question); break;
    case MB_Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MB_Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons set;
    for (int result : kButtonResults[buttons])
        if (result)
            set |= standardButtonFor(result);
    box.setStandardButtons(set);
    box.setDefaultButton(standardButtonFor(msgDefaultResult(style)));
    // Esc answers Cancel where there is one, and OK on a lone OK button, as
    // the classic boxes did; Yes/No and Abort/Retry/Ignore boxes need a choice.
    if (set & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons == MB_OKOnly)
        box.setEscapeButton(QMessageBox::Ok);
    // "Calculator Error" over "Can not divide by 0.".
    roomForCaption(box);
    int clicked = box.exec();
    return resultFor(clicked);
}

void QtMessageBoxes::beep() { QApplication::beep(); }

std::optional<std::string> QtMessageBoxes::input(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText)
{
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(toQString(title));
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(toQString(defaultText));
    // "Biorhythm Date of Birth" over its prompt. The dialog makes its
    // layout when it is first measured.
    (void)dialog.sizeHint();
    roomForCaption(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return fromQString(dialog.textValue());
}

std::optional<std::string> QtCommonDialogs::openFile(const FileDialogRequest& request)
{
    const QStringList filters = qtFilters(request.filter);
    QFileDialog dialog(dialogParent(), toQString(request.title), startPath(request), filters.join(";;"));
    dialog.selectNameFilter(filters.value(request.filterIndex - 1));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto path = runFileDialog(dialog);
    if (path && request.mustExist && !QFileInfo::exists(toQString(*path)))
        return std::nullopt;
    return path;
}

namespace {

// The save dialog asks its replace question itself, of the file the name
// typed is written as: Qt's own question is asked of the name as typed,
// before any extension is added ("two" saved over "two.WSP" unasked).
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(const FileDialogRequest& request, const QString& start, const QString& filters)
        : QFileDialog(dialogParent(), toQString(request.title), start, filters), m_request(request)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite, true);
    }

    // The path answered, once the dialog is accepted.
    const std::string& path() const { return m_path; }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder's name opens the folder.
        if (files.isEmpty() || QFileInfo(files.constFirst()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const std::string path = savedFilePath(m_request, fromQString(files.constFirst()));
        if (!mayReplace(m_request, path)) {
            // The desktop's own dialog has closed by now: there a No cancels.
            if (!findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                reject();
            return;
        }
        m_path = path;
        QFileDialog::accept();
    }

private:
    const FileDialogRequest& m_request;
    std::string m_path;
};

} // namespace

std::optional<std::string> QtCommonDialogs::saveFile(const FileDialogRequest& request)
{
    const QStringList filters = qtFilters(request.filter);
    // A pattern given as the file name ("*.EOD") is what the filter already
    // says; the name box starts empty so the user types the new name.
    FileDialogRequest start = request;
    if (start.fileName.find_first_of("*?") != std::string::npos)
        start.fileName.clear();
    SaveFileDialog dialog(request, startPath(start), filters.join(";;"));
    dialog.selectNameFilter(filters.value(request.filterIndex - 1));
    if (!runFileDialog(dialog) || dialog.path().empty())
        return std::nullopt;
    return dialog.path();
}

std::optional<uint32_t> QtCommonDialogs::chooseColour(uint32_t initial, const std::string& title)
{
    QColor colour = QColorDialog::getColor(colourFromRgb(initial), dialogParent(), toQString(title));
    if (!colour.isValid())
        return std::nullopt;
    return rgbFromColour(colour);
}

std::optional<std::string> QtCommonDialogs::chooseFolder(const std::string& title, const std::string& initialFolder)
{
    QFileDialog dialog(dialogParent(), toQString(title), toQString(initialFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(dialog);
}

PrinterSetupDialog::PrinterSetupDialog(const PrinterChoice& initial, QWidget* parent)
    : QDialog(parent), m_initial(initial)
{
    setWindowTitle(QStringLiteral("Printer Setup"));
    auto* form = new QFormLayout;
    cmbPrinter = new QComboBox(this);
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        cmbPrinter->addItem(name == defaultName ? name + QStringLiteral(" (default)") : name, name);
    cmbPrinter->addItem(QStringLiteral("PDF file in the \"Printouts\" folder"), QString());
    int printer = cmbPrinter->count() - 1;
    if (!initial.toPdf) {
        const QString wanted = initial.printerName.empty() ? defaultName : toQString(initial.printerName);
        const int found = wanted.isEmpty() ? -1 : cmbPrinter->findData(wanted);
        if (found >= 0)
            printer = found;
    }
    cmbPrinter->setCurrentIndex(printer);
    form->addRow(QStringLiteral("Printer:"), cmbPrinter);
    cmbPaper = new QComboBox(this);
    for (const char* paper : {"A4", "A3", "A5", "Letter", "Legal"})
        cmbPaper->addItem(QString::fromLatin1(paper));
    const int paper = cmbPaper->findText(toQString(initial.paper), Qt::MatchFixedString);
    cmbPaper->setCurrentIndex(paper >= 0 ? paper : 0);
    form->addRow(QStringLiteral("Paper:"), cmbPaper);
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* sides = new QHBoxLayout(orientation);
    optPortrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
    optLandscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
    sides->addWidget(optPortrait);
    sides->addWidget(optLandscape);
    (initial.landscape ? optLandscape : optPortrait)->setChecked(true);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(orientation);
    column->addWidget(buttons);
}

PrinterChoice PrinterSetupDialog::choice() const
{
    PrinterChoice choice = m_initial;
    const QString name = cmbPrinter->currentData().toString();
    choice.toPdf = name.isEmpty();
    choice.printerName = fromQString(name);
    choice.paper = fromQString(cmbPaper->currentText());
    choice.landscape = optLandscape->isChecked();
    return choice;
}

std::optional<PrinterChoice> QtCommonDialogs::choosePrinter(const PrinterChoice& initial)
{
    PrinterSetupDialog dialog(initial, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void installQtPlatform()
{
    std::setlocale(LC_NUMERIC, "C");
    static QtMessageBoxes messages;
    static QtCommonDialogs commonDialogs;
    setMessageHandler(&messages);
    setDialogs(&commonDialogs);
    setEventPump([] { QCoreApplication::processEvents(); });
    installFonts();
}

namespace {

// What the desktop's opener's exit code says of a document it did not show.
std::string openerFailure(int code)
{
    switch (code) {
    case 2:
        return "the desktop could not find it";
    case 3:
        return "the desktop has no program that shows it";
    case 4:
        return "the program that shows it failed";
    default:
        return "the desktop's opener xdg-open ended with code " + std::to_string(code);
    }
}

} // namespace

void showDocument(const std::string& target, std::function<void(const std::string& reason)> failed)
{
    QString argument;
    if (platform::isWebAddress(target)) {
        const QUrl page(toQString(target), QUrl::StrictMode);
        if (!page.isValid()) {
            failed("it is not a valid web address");
            return;
        }
        argument = QString::fromLatin1(page.toEncoded());
    } else {
        const QFileInfo file(toQString(target));
        if (!file.exists()) {
            failed("the file does not exist");
            return;
        }
        argument = file.absoluteFilePath();
    }
    // The opener is asked directly: the desktop services count an opener
    // started as a document shown, whatever it then reports.
    auto* opener = new QProcess(qApp);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({argument});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        failed("the desktop has no program that shows it (xdg-open is missing)");
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if (status != QProcess::NormalExit)
                             failed("the desktop's opener xdg-open ended abnormally");
                         else if (code != 0)
                             failed(openerFailure(code));
                     });
    opener->start();
}

} // namespace platform::qt
