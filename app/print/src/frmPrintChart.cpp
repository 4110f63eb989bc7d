/*
 * A print-preview window for one chart. A painter callback draws the chart into m_picture at the
 * window's size, and a child widget shows that picture. A page-setup panel, dragged by its frame,
 * holds four margins in centimetres and the orientation; they are read from the INI file on load
 * and written back on close. Print sends the title and the picture to the printer inside those
 * margins, and Save writes the picture with a caption as a bitmap or a JPEG. DrawChartOnPrintForm
 * keeps a single window and hands it each new chart.
 */
#include <print/frmPrintChart.h>

#include <print/PanelDrag.h>
#include <print/PrintPreview.h>
#include <print/Printer.h>
#include <print/cImage.h>
#include <print/cJpeg.h>

#include <common/DataFiles.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace print {

using MiscFunctions::CheckedBoxNumber;

namespace {

// Indexes 0 to 3 are top, left, right and bottom, in step with txtMargin and with the captions in
// the constructor.
constexpr std::array<const char*, 4> kMarginKeys{"PrintChartT", "PrintChartL", "PrintChartR", "PrintChartB"};
constexpr std::array<const char*, 4> kMarginDefaults{"1.50", "2.50", "2.50", "1.50"};
constexpr const char* kOrientationKey = "PrintChartOrient";
constexpr int32_t kPrintErrorNumber = 482; // the printer could not take the job
// Right of the option buttons' captions in this font.
constexpr int kOrientationIconLeft = 136;

// Converts a measurement in twips to whole pixels for widget geometry.
int px(double twips)
{
    return platform::toInt32(platform::pixelsFromTwips(twips));
}

// A sheet of paper on its long or short side, for the orientation icons.
QPixmap pageIcon(bool landscape)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect sheet = landscape ? QRect(2, 7, 28, 20) : QRect(7, 2, 20, 28);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QColor(90, 90, 160));
    for (int y = sheet.top() + 5; y < sheet.bottom() - 2; y += 4)
        painter.drawLine(sheet.left() + 4, y, sheet.right() - 4, y);
    return pixmap;
}

// A small printer, for the print button.
QIcon printerIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(6, 2, 12, 8);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRect(2, 9, 20, 9);
    painter.setBrush(Qt::white);
    painter.drawRect(6, 14, 12, 8);
    return QIcon(pixmap);
}

// The chart's picture box: white, in pixels, showing its persistent image.
class PictureBox : public QWidget {
public:
    PictureBox(const QImage* image, QWidget* parent) : QWidget(parent), m_image(image)
    {
        // The box holds a pointer to the form's m_picture without owning it, and the form outlives
        // its child. The box paints every pixel itself, which is why it is marked opaque.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // After a resize the image can be smaller than the box; the rest of the box stays white.
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, *m_image);
    }

private:
    const QImage* m_image;
};

// The picture is encoded to memory first, so the file is written in one atomic step and only when
// encoding has succeeded.
bool saveBitmap(const QImage& picture, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return false;
    return platform::writeFileAtomic(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool saveJpeg(const QImage& picture, const std::string& path)
{
    cImage image;
    // A depth of zero keeps the picture's own. An RGB32 chart picture is 32 bits deep, so it is
    // stored as 24-bit.
    int16_t bits = 0;
    if (!image.CopyStdPicture(picture, bits))
        return false;
    cJpeg jpeg;
    // Chroma at full resolution, at quality 80.
    jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
    jpeg.SetQuality(80);
    if (jpeg.SampleHDC(image.hDC(), image.Width(), image.Height()) != 0)
        return false;
    const std::vector<uint8_t> bytes = jpeg.Encode();
    return !bytes.empty() && platform::writeFileAtomic(path, bytes);
}

} // namespace

ChartMargins ChartPrintMargins(double topCm, double leftCm, double rightCm, double bottomCm, int32_t horizontalDpi,
                               int32_t verticalDpi)
{
    // Centimetres become printer units as cm / 2.54 inches times dots per inch, so 2.5 cm at 600
    // dpi gives 590.55. Top and Left keep the fraction, while Right and Bottom go through toInt32.
    // A margin of zero, including any margin at a zero resolution, becomes 100 units.
    ChartMargins m;
    m.Top = static_cast<float>(topCm / 2.54 * verticalDpi);
    m.Left = static_cast<float>(leftCm / 2.54 * horizontalDpi);
    m.Right = platform::toInt32(rightCm / 2.54 * horizontalDpi);
    m.Bottom = platform::toInt32(bottomCm / 2.54 * verticalDpi);
    if (m.Top == 0)
        m.Top = 100;
    if (m.Left == 0)
        m.Left = 100;
    if (m.Right == 0)
        m.Right = 100;
    if (m.Bottom == 0)
        m.Bottom = 100;
    return m;
}

PictureTarget ChartPictureTarget(const std::string& chosenPath)
{
    const std::string name = platform::paths::fileName(chosenPath);
    // The test runs on the upper-cased file name and finds .BMP anywhere in it, so chart.bmp.old
    // also counts as a bitmap. A bitmap's path is kept as chosen.
    if (platform::text::upper(name).find(".BMP") != std::string::npos)
        return {true, chosenPath};
    // Only the file name loses its extension: a point in a folder's name
    // stays where it is.
    const std::string picture = DataFileRoutines::MakeDataFileName(name, "JPG");
    // An empty result from MakeDataFileName means the name is refused.
    if (picture.empty())
        return {false, {}};
    return {false, platform::paths::join(platform::paths::parent(chosenPath), picture)};
}

// The main window is the default parent. Qt::Window still makes this a top-level window, and
// WA_DeleteOnClose deletes it on closing, which clears the pointer kept in DrawChartOnPrintForm.
frmPrintChart::frmPrintChart(QWidget* parent)
    : QWidget(parent ? parent : mainWindowLink().mdiMainStartup, Qt::Window)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);

    Label1[0] = new QLabel(QStringLiteral("Chart Title"), this);
    Label1[0]->move(px(105), px(90));
    txtChartTitle = new QLineEdit(this);
    txtChartTitle->setGeometry(px(90), px(315), px(4920), px(330));
    labChartValues = new QLabel(this);
    labChartValues->hide();
    btnPageSetup = new QPushButton(QStringLiteral("Page Setup...."), this);
    btnPageSetup->setGeometry(px(5055), px(120), px(1335), px(510));
    imgOrient = new QLabel(this);
    imgOrient->setGeometry(px(6450), px(165), 32, 32);
    btnPrintToFile = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"), this);
    btnPrintToFile->setGeometry(px(7185), px(120), px(1455), px(510));
    btnPrintToFile->setToolTip(QStringLiteral("Save the chart as a JPEG or bitmap file"));
    btnPrint = new QPushButton(printerIcon(), QStringLiteral("Print"), this);
    btnPrint->setGeometry(px(8730), px(120), px(1455), px(510));
    btnPrint->setToolTip(QStringLiteral("Print the chart"));
    Picture1 = new PictureBox(&m_picture, this);
    Picture1->move(px(90), px(765));

    // The page-setup panel lies hidden over the picture and is dragged through the event filter.
    Picture2 = new QFrame(this);
    Picture2->resize(px(3135), px(3540));
    Picture2->setAutoFillBackground(true);
    QPalette grey = Picture2->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    Picture2->setPalette(grey);
    Picture2->setFrameShape(QFrame::Panel);
    Picture2->setFrameShadow(QFrame::Raised);
    Picture2->hide();
    Picture2->installEventFilter(this);

    auto* margins = new QGroupBox(QStringLiteral("Margins (cm's)"), Picture2);
    margins->setGeometry(8, 6, Picture2->width() - 16, 78);
    const std::array<const char*, 4> captions{"Top:", "Left:", "Right:", "Bottom:"};
    // A refused margin is named by its side.
    const std::array<const char*, 4> names{"Top Margin", "Left Margin", "Right Margin", "Bottom Margin"};
    // Two columns by two rows: Top and Left on the first row, Right and Bottom on the second.
    for (std::size_t i = 0; i < 4; ++i) {
        const int column = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        auto* label = new QLabel(QString::fromLatin1(captions[i]), margins);
        label->setGeometry(8 + column * 90, 24 + row * 26, column == 0 ? 38 : 48, 22);
        txtMargin[i] = new QLineEdit(margins);
        txtMargin[i]->setGeometry(column == 0 ? 46 : 146, 24 + row * 26, 40, 22);
        txtMargin[i]->setAccessibleName(QString::fromLatin1(names[i]));
        txtMargin[i]->installEventFilter(this);
    }
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), Picture2);
    orientation->setGeometry(8, 90, Picture2->width() - 16, 70);
    optOrientation[0] = new QRadioButton(QStringLiteral("Landscape"), orientation);
    optOrientation[0]->setGeometry(8, 20, 84, 20);
    optOrientation[1] = new QRadioButton(QStringLiteral("Portrait"), orientation);
    optOrientation[1]->setGeometry(8, 42, 84, 20);
    imgLandscape = new QLabel(orientation);
    imgLandscape->setPixmap(pageIcon(true));
    imgPortrait = new QLabel(orientation);
    imgPortrait->setPixmap(pageIcon(false));
    auto* printerCaption = new QLabel(QStringLiteral("Current Printer:"), Picture2);
    printerCaption->setGeometry(8, 166, Picture2->width() - 16, 18);
    labSelectedPrinter = new QLabel(Picture2);
    labSelectedPrinter->setGeometry(8, 184, Picture2->width() - 16, 18);
    btnPageSetupOK = new QPushButton(QStringLiteral("&OK"), Picture2);
    btnPageSetupOK->setGeometry(Picture2->width() - 76, Picture2->height() - 32, 66, 24);

    // The window has no Close button of its own: Esc is its title bar's.
    MiscFunctions::EscapeCloses(this);
    connect(btnPageSetup, &QPushButton::clicked, this, [this] { btnPageSetup_Click(); });
    connect(btnPageSetupOK, &QPushButton::clicked, this, [this] { btnPageSetupOK_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnPrintToFile, &QPushButton::clicked, this, [this] { btnPrintToFile_Click(); });
    // toggled fires for the button being turned off as well. Acting only on the one turned on runs
    // the handler once per change.
    for (int i = 0; i < 2; ++i)
        connect(optOrientation[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optOrientation_Click(i);
        });

    // Runs last, after the signals are connected, so checking the stored orientation also updates
    // the icons.
    Form_Load();
}

void frmPrintChart::Form_Load()
{
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
    // Any earlier panel drag state is replaced with a fresh one.
    panelDragState() = PanelDragState{};
    labSelectedPrinter->setText(platform::qt::toQString(printer().DeviceName()));
    for (std::size_t i = 0; i < 4; ++i) {
        // Only the number at the start of a stored value counts, and it is shown with two
        // decimals, so 2.5 shows as 2.50.
        const double cm = platform::text::leadingNumber(MainIni::ReadINI(kMarginKeys[i], kMarginDefaults[i]));
        txtMargin[i]->setText(platform::qt::toQString(platform::formatNumber(cm, "0.00")));
    }
    const int index = MainIni::ReadINI(kOrientationKey, "0", 1, 0, 1) == "1" ? 1 : 0;
    optOrientation[static_cast<std::size_t>(index)]->setChecked(true);
    optOrientation_Click(index);
}

void frmPrintChart::Form_Unload()
{
    // Closing is never refused: a margin that is no number keeps the one
    // stored before, which the next opening shows.
    for (std::size_t i = 0; i < 4; ++i)
        if (MiscFunctions::BoxNumber(txtMargin[i]))
            MainIni::WriteINI(kMarginKeys[i], platform::qt::fromQString(txtMargin[i]->text()));
    // 0 stores landscape and 1 portrait, matching what Form_Load reads.
    MainIni::WriteINI(kOrientationKey, optOrientation[0]->isChecked() ? "0" : "1");
}

void frmPrintChart::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmPrintChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Before ShowChart there is no painter, so there is nothing to redraw.
    if (m_draw)
        redrawPicture();
}

bool frmPrintChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture2)
        return DragPanel(Picture2, event) || QWidget::eventFilter(watched, event);
    for (QLineEdit* box : txtMargin)
        if (watched == box) {
            // The select-all is queued, so it happens after the box's own handling of the focus
            // change.
            if (event->type() == QEvent::FocusIn)
                QMetaObject::invokeMethod(box, [box] { MiscFunctions::SelectAllText(box); }, Qt::QueuedConnection);
            else if (event->type() == QEvent::KeyPress)
                return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
        }
    return QWidget::eventFilter(watched, event);
}

void frmPrintChart::ShowChart(const ChartPainter& draw, const std::string& title, const std::string& values)
{
    m_draw = draw;
    txtChartTitle->setText(platform::qt::toQString(title));
    txtChartTitle->setCursorPosition(0);
    // The values label stays hidden; its text reaches only the printout and the saved caption.
    labChartValues->setText(platform::qt::toQString(values));
    redrawPicture();
}

void frmPrintChart::redrawPicture()
{
    // The picture fills the window less 300 twips across and less 500 twips below its top edge,
    // and is never smaller than 1 by 1 pixel.
    const QSize size(std::max(width() - px(300), 1), std::max(height() - Picture1->y() - px(500), 1));
    Picture1->resize(size);
    // A fresh white image is made each time, so the painter always draws on a blank page at the
    // new size.
    m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    if (m_draw) {
        QPainter painter(&m_picture);
        m_draw(painter, size);
    }
    Picture1->update();
}

QImage frmPrintChart::captionedPicture() const
{
    // The trimmed title and the values are separated by ten spaces.
    const QString caption = QStringLiteral("TQ-Tarnwick, ") +
                            platform::qt::toQString(platform::text::trim(platform::qt::fromQString(txtChartTitle->text()))) +
                            QStringLiteral("          ") + labChartValues->text();
    // The caption is drawn on a copy, so the preview on screen stays without one.
    QImage picture = m_picture.copy();
    QPainter painter(&picture);
    painter.setFont(Picture1->font());
    painter.setPen(Picture1->palette().color(QPalette::WindowText));
    // The baseline is placed at 5 plus the font's ascent, which puts the top of the text 5 pixels
    // down.
    painter.drawText(QPoint(10, 5 + painter.fontMetrics().ascent()), caption);
    return picture;
}

void frmPrintChart::btnPageSetup_Click()
{
    // The panel is centred across the picture and level with its top. Print stays off until OK
    // closes the panel.
    Picture2->move((Picture1->width() - Picture2->width()) / 2, Picture1->y());
    Picture2->show();
    Picture2->raise();
    btnPrint->setEnabled(false);
}

void frmPrintChart::btnPageSetupOK_Click()
{
    // A margin that is not a number keeps the panel open.
    if (MiscFunctions::RefuseNonNumber(txtMargin))
        return;
    Picture2->hide();
    btnPrint->setEnabled(true);
}

void frmPrintChart::optOrientation_Click(int index)
{
    // The landscape and portrait icons sit at different heights beside their buttons, while
    // imgOrient at the top shows the current choice.
    if (index == 0) {
        imgPortrait->hide();
        imgLandscape->move(kOrientationIconLeft, px(300));
        imgLandscape->show();
        imgOrient->setPixmap(pageIcon(true));
    } else {
        imgLandscape->hide();
        imgPortrait->move(kOrientationIconLeft, px(240));
        imgPortrait->show();
        imgOrient->setPixmap(pageIcon(false));
    }
}

void frmPrintChart::btnPrint_Click()
{
    int32_t horizontal = 0;
    int32_t vertical = 0;
    PrintPreview::GetPrinterResolution(horizontal, vertical);
    // A quality code (negative) is no resolution: use the vertical one.
    if (horizontal <= 0)
        horizontal = std::max(vertical, 0);
    // Margins in centimetres: Print waits for the page set-up's OK, which
    // lets no margin through that is no number.
    const ChartMargins m =
        ChartPrintMargins(CheckedBoxNumber(txtMargin[0]), CheckedBoxNumber(txtMargin[1]),
                          CheckedBoxNumber(txtMargin[2]), CheckedBoxNumber(txtMargin[3]), horizontal, vertical);
    PrinterObject& p = printer();
    p.SetLandscape(optOrientation[0]->isChecked());
    // At least two inches must remain across and down inside the margins, in printer units: at 600
    // dpi that is 1200 units each way.
    if (p.ScaleWidth() - m.Left - m.Right < 2.0 * horizontal || p.ScaleHeight() - m.Top - m.Bottom < 2.0 * vertical) {
        platform::Beep();
        platform::MsgBox("The margins are set to large.", platform::MB_Critical, "Margin Error");
        return;
    }
    // Printing starts at the corner where the top and left margins meet.
    p.CurrentX = m.Left;
    p.CurrentY = m.Top;
    p.SetFontName("MS SANS SERIF");
    p.SetFontSize(10);
    p.SetFontBold(true);
    p.SetFontItalic(false);
    // A title too long for the page goes on over more lines.
    const std::string title = platform::text::trim(platform::qt::fromQString(txtChartTitle->text())) + "       " +
                              platform::text::trim(platform::qt::fromQString(labChartValues->text()));
    // Each wrapped line starts again at the left margin. The picture's top is then taken from
    // CurrentY after the last line.
    for (const std::string& line : p.WrapText(title, p.ScaleWidth() - m.Left - m.Right)) {
        p.CurrentX = m.Left;
        p.Print(line, true);
    }
    const double top = p.CurrentY;
    // The picture is stretched over the space between the side margins, and between the title and
    // the bottom margin.
    p.PaintPicture(m_picture, m.Left, top, p.ScaleWidth() - m.Left - m.Right, p.ScaleHeight() - top - m.Bottom);
    if (!p.EndDoc()) {
        platform::Beep();
        platform::MsgBox("An error " + std::to_string(kPrintErrorNumber) + " has occurred while printing.",
                         platform::MB_Critical, "Printer Error");
    }
}

void frmPrintChart::btnPrintToFile_Click()
{
    platform::FileDialogRequest request;
    request.title = "Save as File";
    request.filter = "JPEG File (*.JPG)|*.JPG;*.JPEG|Bitmap File (*.BMP)|*.BMP";
    request.initialFolder = programState().ProgramFolder;
    request.fileName = "*.JPG";
    request.mustExist = false;
    request.confirmOverwrite = true;
    // writtenAs gives the dialog the path that the rule makes of each name chosen.
    request.writtenAs = [](const std::string& chosen) { return ChartPictureTarget(chosen).Path; };
    const std::optional<std::string> chosen = platform::dialogs().saveFile(request);
    if (!chosen || chosen->empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The caption goes on the saved picture only: a printout prints the
    // title itself, and would otherwise show it twice.
    const QImage picture = captionedPicture();
    // The rule only tells the kind of picture and a name it refuses: the
    // file written is the one the dialog answered.
    const PictureTarget target = ChartPictureTarget(*chosen);
    // A name the rule refuses saves nothing and is reported like a failed write.
    const bool saved = !target.Path.empty() &&
                       (target.Bitmap ? saveBitmap(picture, *chosen) : saveJpeg(picture, *chosen));
    // The wait cursor is restored before any message box appears.
    QApplication::restoreOverrideCursor();
    if (!saved) {
        platform::Beep();
        platform::MsgBox("The chart picture could not be saved to " + *chosen + ".", platform::MB_Critical,
                         "Save as File");
    }
}

void DrawChartOnPrintForm(const ChartPainter& draw, const std::string& title, const std::string& values)
{
    // The pointer persists between calls. QPointer turns null once the window deletes itself on
    // closing, and the next call then builds a new window.
    static QPointer<frmPrintChart> window;
    if (!window)
        window = new frmPrintChart;
    // The window is shown maximised before ShowChart, which sizes the picture from the window's
    // current size.
    window->showMaximized();
    window->raise();
    window->ShowChart(draw, title, values);
    // Lets pending show, resize and paint events run before returning.
    QCoreApplication::processEvents();
}

} // namespace print
