/*
 * The chart window: a Qt widget that holds the display-area picture boxes (the panes, the time
 * strip and the information panel area), the splitter bars, the pane buttons, the lamps and the
 * read-out labels. Geometry is worked out in twips and converted to pixels at placement. The
 * constructor builds the controls, fills the state from the shared screen table's settings, and
 * wires host callbacks into the operations and zoom helpers. ArrangeDisplayAreas asks ArrangePanes
 * for a layout and applies it, SetDAWidth opens and sizes the information panel, and splitter
 * drops return through DragBar_Drop. Closing or destroying the window runs Form_Unload once, which
 * frees its slot in the shared table.
 */
#include <chart/windows/frmDisplayScreen.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/InformationPanel.h>

#include <chartdialogs/frmChangeScale.h>

#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <indicators/IndicatorFiles.h>

#include <indicatorsettings/SettingsStore.h>

#include <tqhistory/tqhistory.h>

#include <platform/longop.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace chart;

namespace {

// Pixel width of a pane button picture; buttonPicture makes it two pixels shorter than it is wide,
// so 16 by 14.
constexpr int kPaneButtonPixels = 16;
// The ToolMode value that ArmZoom writes and zoomArmed tests, both through the shared program
// state.
constexpr int16_t kZoomInTool = 4;
// Side of the square lamp pixmap, in pixels.
constexpr int kLampPixels = 11;
// Name of the dynamic property that records whether a lamp is lit, which lampLit reads back
// because the pixmap alone cannot be queried.
constexpr const char* kLitProperty = "lit";

// Rounds to the nearest pixel rather than truncating: at 15 twips per pixel, 1300 twips gives
// 86.67 and becomes 87.
int px(double twips)
{
    return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel));
}

// The inverse conversion, used to hand widget sizes and mouse positions to twip-based code.
double twips(int pixels)
{
    return platform::twipsFromPixels(pixels);
}

// Converts each field on its own, so the right edge can differ by a pixel from px(Left + Width).
QRect pixelRect(const TwipsRect& r)
{
    return QRect(px(r.Left), px(r.Top), px(r.Width), px(r.Height));
}

// Auto-fill is switched on so that the palette's Window colour is actually painted behind the
// widget.
void setBackground(QWidget* widget, uint32_t rgb)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::qt::colourFromRgb(rgb));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Changes only the text colour. The label's background keeps whatever its parent shows.
void setTextColour(QLabel* label, uint32_t rgb)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::qt::colourFromRgb(rgb));
    label->setPalette(palette);
}

// A lamp of the time strip: a round light, lit in its colour or dark grey.
QPixmap lampPicture(bool lit, QColor colour)
{
    QPixmap picture(kLampPixels, kLampPixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(lit ? colour : QColor(150, 150, 150));
    // The half-pixel inset and the one-pixel-smaller circle keep the antialiased outline inside
    // the pixmap's edges.
    painter.drawEllipse(QRectF(0.5, 0.5, kLampPixels - 1, kLampPixels - 1));
    return picture;
}

// The small buttons at the top right of a pane: close (a cross), minimise
// (a bar) and the volume zoom (a plus).
enum class ButtonFace { Close, Minimise, Zoom, Step, StepBack, Restore };

// White top and left edges with dark bottom and right edges give a raised bevel. The glyph is then
// drawn with a two-pixel black pen, except for Restore, which uses one pixel.
QPixmap buttonPicture(ButtonFace face)
{
    QPixmap picture(kPaneButtonPixels, kPaneButtonPixels - 2);
    picture.fill(QColor(212, 208, 200));
    QPainter painter(&picture);
    const int w = picture.width();
    const int h = picture.height();
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(0, 0, 0, h - 1);
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(w - 1, 0, w - 1, h - 1);
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.setPen(QPen(Qt::black, 2));
    switch (face) {
    case ButtonFace::Close:
        painter.drawLine(4, 3, w - 5, h - 4);
        painter.drawLine(4, h - 4, w - 5, 3);
        break;
    case ButtonFace::Minimise:
        painter.drawLine(4, h - 4, w - 5, h - 4);
        break;
    case ButtonFace::Zoom:
        painter.drawLine(w / 2, 3, w / 2, h - 4);
        painter.drawLine(4, h / 2, w - 5, h / 2);
        break;
    // A small window outline whose doubled top line stands for a title bar.
    case ButtonFace::Restore:
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(4, 3, w - 9, h - 7);
        painter.drawLine(4, 4, w - 5, 4);
        break;
    // Step is a right-pointing chevron and StepBack its mirror. They are used for the two
    // tick-chart step images.
    case ButtonFace::Step:
        painter.drawLine(5, 3, w - 6, h / 2);
        painter.drawLine(w - 6, h / 2, 5, h - 4);
        break;
    case ButtonFace::StepBack:
        painter.drawLine(w - 6, 3, 5, h / 2);
        painter.drawLine(5, h / 2, w - 6, h - 4);
        break;
    }
    return picture;
}

// The label is resized to the picture so that the placement code can use its width() before it is
// ever shown.
QLabel* pictureLabel(QWidget* parent, const QPixmap& picture)
{
    auto* label = new QLabel(parent);
    label->setPixmap(picture);
    label->resize(picture.size());
    return label;
}

// adjustSize gives the label its text's width at once; placement code right-aligns labels by their
// width.
QLabel* textLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setFont(defaultChartFont());
    label->adjustSize();
    return label;
}

// "HH:MM AMPM" of a date serial's time of day.
std::string timeOfDayText(double serial)
{
    // Takes the day fraction in whole minutes. The modulo turns a fraction that rounds up to 1440
    // back into 0, which is midnight. For example, a fraction of .75 gives 1080 minutes, hour 18,
    // PM, hour 6, so "06:00 PM". Hour 0 is shown as 12 AM.
    const int minutes = static_cast<int>(std::lround((serial - std::floor(serial)) * 24 * 60)) % (24 * 60);
    int hour = minutes / 60;
    const bool pm = hour >= 12;
    hour %= 12;
    if (hour == 0)
        hour = 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d %s", hour, minutes % 60, pm ? "PM" : "AM");
    return text;
}

} // namespace

namespace chart {

// Mouse tracking lets moves without a button held reach mouseMoveEvent, which reports them so the
// window knows which splitter is under the pointer.
SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setCursor(Qt::SizeVerCursor);
}

void SplitterBar::paintEvent(QPaintEvent* /*event*/)
{
    // Four 15-twip bands: the active border colour, white, the active border
    // colour again and black.
    QPainter painter(this);
    // The border colour is the window colour darkened by 15%. Each band is a quarter of the
    // height, at least one pixel, and the last band takes the remainder: at a height of 5, three
    // bands of 1 and a last band of 2.
    const QColor border = palette().color(QPalette::Active, QPalette::Window).darker(115);
    const QColor bands[] = {border, Qt::white, border, Qt::black};
    const int band = std::max(1, height() / 4);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(0, i * band, width(), i == 3 ? height() - 3 * band : band), bands[i]);
}

// Reports MouseMove first, so the window records this bar as the dragged splitter before the drag
// begins. The bar itself stays put; a grey outline sibling, created on the first press, is placed
// over it and follows the pointer instead.
void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (MouseMove)
        MouseMove();
    m_dragging = true;
    if (!m_outline) {
        m_outline = new QWidget(parentWidget());
        setBackground(m_outline, Rgb::Grey);
    }
    m_outline->setGeometry(geometry());
    m_outline->show();
    m_outline->raise();
}

// While no drag is in progress, a move only reports the hover. During a drag the outline keeps its
// x and is centred vertically on the pointer.
void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        if (MouseMove)
            MouseMove();
        return;
    }
    const QPoint at = mapToParent(event->position().toPoint());
    m_outline->move(x(), at.y() - height() / 2);
}

// Hides the outline and hands the global release point to the window, which works out which
// display area it fell in.
void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_outline)
        m_outline->hide();
    if (Dropped)
        Dropped(mapToGlobal(event->position().toPoint()));
}

// The information panel's width bar: a bevelled strip on the panel's left
// edge. A press starts a drag (the window hides the cue card and marks the
// drag); the release drops it where the mouse is.
class PanelWidthBar : public QWidget {
public:
    // Marked opaque because paintEvent fills the whole rectangle.
    explicit PanelWidthBar(QWidget* parent) : QWidget(parent)
    {
        setCursor(Qt::SizeHorCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Called on a left press. The window uses it to hide the cue card and mark a panel-width drag.
    std::function<void()> Pressed;
    // Called with the global point of a left release.
    std::function<void(QPoint globalPosition)> Dropped;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(224, 224, 224));
        const QColor border = palette().color(QPalette::Active, QPalette::Mid);
        const QColor lines[] = {border, Qt::white, border, QColor(128, 128, 128)};
        // Four one-pixel vertical lines at x 0 to 3 form the bevel, over the light grey fill.
        for (int x = 0; x < 4; ++x) {
            painter.setPen(lines[x]);
            painter.drawLine(x, 0, x, height());
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && Pressed)
            Pressed();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && Dropped)
            Dropped(mapToGlobal(event->position().toPoint()));
    }
};

} // namespace chart

// Controls are built first, because the steps below set colours, fonts and visibility on the
// labels and areas that buildControls creates.
frmDisplayScreen::frmDisplayScreen(QWidget* parent)
    : QWidget(parent), m_operations(m_state, *this, displayScreens().Settings)
{
    auto& table = displayScreens();
    const ChartWindowSettings& settings = table.Settings;
    setWindowTitle(QStringLiteral("ChartScreen"));
    setFont(defaultChartFont());
    setMinimumSize(1, 1);
    buildControls();

    m_state.BlankCoverShown = true;
    m_state.SymbolComments.clear();
    m_state.ActiveFileType = 0;
    // A width share of exactly 1.0 means the information panel is closed; redrawState and
    // InformationPanelVisible both test for that value.
    m_state.ChartWidthShare = 1.0f;
    m_state.IndicationArrow = -1;
    m_state.TradeArrowsShown = true;
    m_state.eMiniOverlayDisplayed = false;
    m_state.XJOOverlayDisplayed = false;
    m_state.ShowAlarmArrows = settings.DisplayAlarmsOnChart;
    m_state.VolumePaneHidden = settings.OpenWithoutVolume;
    // Forwards to the main window's indicator menu when one is linked, and reports success in
    // either case.
    m_activeHost.AddIndicator = [](int16_t id) {
        if (mainWindowLink().CallIndicatorMenu)
            mainWindowLink().CallIndicatorMenu(id);
        return true;
    };
    // Re-records the drawn-line, arrow and text layers of every area up to the volume pane without
    // updating the screen after each one (the false arguments), then shows them all with one
    // update across every layer.
    m_activeHost.RepaintObjects = [this] {
        for (int area = 0; area <= DisplayAreaId::Volume; ++area) {
            m_objectsSide.RePaintLines(area, LayerId::DrawnLines, false);
            m_objectsSide.RepaintArrows(area, LayerId::Arrows, false, 0);
            m_objectsSide.RepaintMiscLayer(area, LayerId::Texts, false);
        }
        UpdateDisplayAreas(0, DisplayAreaId::Volume, 0, kLayersPerArea - 1);
    };
    // A chart emptied for a reload keeps no pane its indicators had.
    m_activeHost.ResetPanes = [this] {
        // Drops the recordings of every area up to the time strip. The pane layout passed is 1
        // while the volume pane is hidden and 2 otherwise.
        DeleteAllMetaFiles(0, DisplayAreaId::TimeAxis);
        hideStudyPanes(m_state.VolumePaneHidden ? 1 : 2);
    };
    m_activeHost.ApplyStoredScale = [this] { m_zoom.ChangeScaleSettings(true); };
    m_activeHost.CurrentScreen = [] { return displayScreens().CurrentScreen; };
    m_zoomHost.EnableZoomTools = [](bool enabled) {
        if (displayScreens().Host.EnableZoomTools)
            displayScreens().Host.EnableZoomTools(enabled);
    };
    m_zoomHost.InformationPanelVisible = [this] { return m_state.ChartWidthShare != 1.0f; };
    m_zoomHost.PopulateDA5 = [this](uint8_t what) { PopulateDA5(what); };
    // A MaxPrice of -1 is how the request tells the caller that the dialog was cancelled.
    m_zoomHost.ShowScaleDialog = [this](ChartScaleRequest& request) {
        frmChangeScale dialog(request, this);
        // Closed by its title bar, the dialog counts as cancelled.
        if (dialog.exec() != QDialog::Accepted)
            request.MaxPrice = -1;
    };

    // A new window starts with every lamp dark and the memo caption disabled.
    LabMemo->setEnabled(false);
    SwitchMemoLight(false);
    SwitchAlarmLight(false);
    SwitchDivLight(false);
    picFloatMsg->hide();

    // Keeps only the low 24 bits of the stored colour, discarding any high byte, before it is used
    // as an RGB value.
    const uint32_t background = settings.Drawing.BackgroundColour & 0xFFFFFF;
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        DisplayArea[static_cast<std::size_t>(area)]->setBackColor(background);
    DisplayArea[DisplayAreaId::InfoPanel]->setBackColor(background);
    setBackground(PicBlankScreen, background);
    // The readout strip lies over the top of the price pane, where the
    // dividend labels and the tops of drawn lines are: it shows the pane
    // through it rather than blanking a band of it.
    picDisplayValues->setAutoFillBackground(false);
    // Slot 0 is never written. The colour is recorded only for a current screen numbered 1 or
    // higher that falls inside the slot table.
    if (table.CurrentScreen >= 1 && static_cast<std::size_t>(table.CurrentScreen) < table.ScreenSlots.size())
        table.ScreenSlots[static_cast<std::size_t>(table.CurrentScreen)].PaneBackColour =
            ToolBarFunctions::PaletteColour(static_cast<int32_t>(background));
    // On a black or navy background the dividend caption is turned white so that it stays
    // readable.
    if (background == Rgb::Black || background == Rgb::Navy)
        setTextColour(labDiv, Rgb::White);
    const ChartSettings colours = CurrentChartSettings(settings);
    // The read-out colours come from entries 42 to 45 of the chart colour settings; the update
    // time stamp shares entry 45 with the chart values.
    setTextColour(labXValue, colours.colour(42));
    setTextColour(labYValue, colours.colour(43));
    setTextColour(labRecordNumber, colours.colour(44));
    setTextColour(labChartValues, colours.colour(45));
    setTextColour(labTimeStamp, colours.colour(45));

    // Only the three pointer read-outs take the larger 10-point font; the chart-values line keeps
    // the default font.
    QFont readout = defaultChartFont();
    readout.setPointSize(settings.DataWindowLarge ? 10 : 8);
    labXValue->setFont(readout);
    labYValue->setFont(readout);
    labRecordNumber->setFont(readout);

    if (auto* main = mainWindowLink().mdiMainStartup)
        setWindowIcon(main->windowIcon());

    // The shares are price, two study panes and volume. Without volume the price pane takes
    // everything and the first splitter is hidden; otherwise the split is 80/20 between price and
    // volume.
    if (m_state.VolumePaneHidden) {
        m_state.PaneShares = {1, 0, 0, 0};
        DragBar[0]->hide();
    } else {
        m_state.PaneShares = {0.8f, 0, 0, 0.2f};
    }

    // Only a numbered screen gets a layout, a Tag, a header and the update stamp. Splitters 1 and
    // 2 are hidden because the study panes start out empty.
    if (table.CurrentScreen != 0) {
        ArrangeDisplayAreas();
        DragBar[1]->hide();
        DragBar[2]->hide();
        for (PictureBox* box : DisplayArea)
            box->setProperty("Tag", QString::number(table.CurrentScreen));
        m_state.Header.ScreenNumber = table.CurrentScreen;
        m_state.Header.ChartType = platform::toInt16(programState().DefaultChartType);
        // The ini value is read as its leading number; zero or less hides the stamp, otherwise it
        // reads "(Update HH:MM AM)".
        table.LastUpdateTime = platform::text::leadingNumber(MainIni::ReadINI("Last Update Time", "0"));
        if (table.LastUpdateTime > 0) {
            labTimeStamp->setText(
                platform::qt::toQString("(Update " + timeOfDayText(table.LastUpdateTime) + ")"));
            labTimeStamp->adjustSize();
            labTimeStamp->show();
        } else {
            labTimeStamp->hide();
        }
    }
    connectTools();
    // Both factories are optional. If none is set, or it returns null, m_panel stays null and
    // every panel call in this window is skipped. The panel's widget is moved into the information
    // panel area and made to fill it.
    if (const auto& make = table.InformationPanels; make && (m_panel = make(*this))) {
        QWidget* panel = m_panel->widget();
        panel->setParent(DisplayArea[DisplayAreaId::InfoPanel]);
        panel->setGeometry(DisplayArea[DisplayAreaId::InfoPanel]->rect());
        panel->show();
    }
}

frmDisplayScreen::~frmDisplayScreen()
{
    // A window destroyed without closing still gives its number back.
    if (!m_unloaded)
        Form_Unload();
}

// The information panel area is a child of the hidden VertDisplayArea container, while every other
// area is a child of the window. m_areas is given the same pointers so it can repaint them.
void frmDisplayScreen::buildControls()
{
    VertDisplayArea = new QWidget(this);
    VertDisplayArea->hide();
    for (int area = 0; area < kDisplayAreas; ++area) {
        auto* box = new PictureBox(area == DisplayAreaId::InfoPanel ? VertDisplayArea : this);
        DisplayArea[static_cast<std::size_t>(area)] = box;
        m_areas.DisplayArea[static_cast<std::size_t>(area)] = box;
    }
    m_areas.VertDisplayArea = VertDisplayArea;
    auto* widthBar = new PanelWidthBar(VertDisplayArea);
    // The flag set here makes HandleDisplayAreaDrop read the next drop as a new panel width rather
    // than a splitter move.
    widthBar->Pressed = [this] {
        if (m_panel)
            m_panel->hideCueCard();
        m_state.PanelWidthDragging = true;
    };
    // The drop is routed through DragBar_Drop, which finds the area under the point. The flag is
    // cleared afterwards in any case, including a drop outside every area.
    widthBar->Dropped = [this](QPoint at) {
        DragBar_Drop(m_state.DraggedSplitter, at);
        m_state.PanelWidthDragging = false;
    };
    DragBarVert = widthBar;
    m_areas.Window = this;
    // The redraw callback is re-evaluated on each replay, so repaints after a resize use the
    // current suspend, style-sheet and panel flags.
    m_areas.replayOnResize(m_state.Layers, [this] { return redrawState(); });

    for (int k = 0; k < kSplitterCount; ++k) {
        auto* bar = new SplitterBar(this);
        // Each bar's callbacks capture its own index k, which becomes the dragged splitter.
        bar->MouseMove = [this, k] { DragBar_MouseMove(k); };
        bar->Dropped = [this, k](QPoint at) { DragBar_Drop(k, at); };
        DragBar[static_cast<std::size_t>(k)] = bar;
    }

    PictureBox* price = DisplayArea[DisplayAreaId::Price];
    // The read-out strip is a child of the price pane. These x positions are only starting points;
    // PlaceReadouts moves the labels to fit their text.
    picDisplayValues = new QWidget(price);
    labXValue = textLabel(picDisplayValues, {});
    labYValue = textLabel(picDisplayValues, {});
    labRecordNumber = textLabel(picDisplayValues, {});
    labChartValues = textLabel(picDisplayValues, {});
    labTimeStamp = textLabel(picDisplayValues, {});
    labYValue->move(px(1300), 0);
    labRecordNumber->move(px(2600), 0);
    labTimeStamp->move(px(9000), 0);
    labTimeStamp->hide();

    // Only panes 1 to 3 get close and minimise buttons, so element 0 of each button array stays
    // unused. The restore buttons live in the price pane and stay hidden until showRestoreButton
    // places them.
    for (int pane = 1; pane <= 3; ++pane) {
        btnCloseDisplay[static_cast<std::size_t>(pane)] =
            pictureLabel(DisplayArea[static_cast<std::size_t>(pane)], buttonPicture(ButtonFace::Close));
        btnMinimizeDisplay[static_cast<std::size_t>(pane)] =
            pictureLabel(DisplayArea[static_cast<std::size_t>(pane)], buttonPicture(ButtonFace::Minimise));
    }
    btnVolumeZoom = pictureLabel(DisplayArea[DisplayAreaId::Volume], buttonPicture(ButtonFace::Zoom));
    for (int pane = 1; pane <= 3; ++pane) {
        QLabel* restore = pictureLabel(price, buttonPicture(ButtonFace::Restore));
        restore->hide();
        btnMaximizeDisplay[static_cast<std::size_t>(pane)] = restore;
    }
    // The filter is what turns a mouse release on any of these labels into a click; see
    // eventFilter.
    for (auto* buttons : {&btnCloseDisplay, &btnMinimizeDisplay, &btnMaximizeDisplay})
        for (int pane = 1; pane <= 3; ++pane)
            (*buttons)[static_cast<std::size_t>(pane)]->installEventFilter(this);
    btnVolumeZoom->installEventFilter(this);

    labOptimisation = textLabel(price, QStringLiteral("Optimiser values will be used for selected indicators"));
    labOptimisation->hide();
    picFloatMsg = new QWidget(price);

    PictureBox* strip = DisplayArea[DisplayAreaId::TimeAxis];
    imgDiv = pictureLabel(strip, lampPicture(false, Qt::green));
    labDiv = textLabel(strip, QStringLiteral("Dividend"));
    imgAlarm = pictureLabel(strip, lampPicture(false, Qt::red));
    labAlarm = textLabel(strip, QStringLiteral("Alarm"));
    imgMemo = pictureLabel(strip, lampPicture(false, Qt::yellow));
    LabMemo = textLabel(strip, QStringLiteral("Memo"));
    imgMemo->installEventFilter(this);
    LabMemo->installEventFilter(this);
    for (QLabel* lamp : {imgDiv, labDiv, imgAlarm, labAlarm})
        lamp->installEventFilter(this);
    for (auto& image : imgTICChartStep) {
        // The element's address picks the face: the first image steps back and the second steps
        // forward.
        image = pictureLabel(strip, buttonPicture(&image == &imgTICChartStep[0] ? ButtonFace::StepBack : ButtonFace::Step));
        image->hide();
        image->installEventFilter(this);
    }

    // Being created last, the cover starts above the window's other children. Form_Activate also
    // raises it explicitly.
    PicBlankScreen = new QWidget(this);
}

// Built fresh on each call so that every repaint sees the current flags and background colour.
RedrawState frmDisplayScreen::redrawState() const
{
    RedrawState state;
    state.SuspendRedraw = m_state.SuspendRedraw;
    state.StyleSheetLoading = m_state.StyleSheetLoading;
    state.InfoPanelClosed = m_state.ChartWidthShare == 1.0f;
    state.BackgroundColour = displayScreens().Settings.Drawing.BackgroundColour & 0xFFFFFF;
    return state;
}

// The reset-only flag is not passed on.
void frmDisplayScreen::ZoomDisplay(bool zoomIn, int16_t& startZoomIn, int16_t& endZoomIn, bool /*resetDisplayOnly*/)
{
    m_zoom.ZoomDisplay(zoomIn, startZoomIn, endZoomIn);
}

void frmDisplayScreen::ZoomIn(int16_t firstBar, int16_t lastBar)
{
    // The bar numbers are this function's own copies, so anything the zoom helper writes back
    // through them is not seen by the caller.
    m_zoom.ZoomDisplay(true, firstBar, lastBar);
}

void frmDisplayScreen::ZoomOut()
{
    // A zoom out passes zeroed bar numbers.
    int16_t start = 0;
    int16_t end = 0;
    m_zoom.ZoomDisplay(false, start, end);
}

void frmDisplayScreen::ArmZoom()
{
    // The tool mode is program-wide, so zoomArmed in any window reports true once one window arms
    // it. Only this window gets the crosshair cursor.
    programState().ToolMode = kZoomInTool;
    setCursor(Qt::CrossCursor);
}

bool frmDisplayScreen::zoomArmed() const
{
    return programState().ToolMode == kZoomInTool;
}

// The factory is optional and may return null; either way the areas are then left unconnected.
// Each area's signals are forwarded with that area's index, and every lambda checks m_tools again
// at call time.
void frmDisplayScreen::connectTools()
{
    const auto& make = displayScreens().WindowTools;
    if (!make)
        return;
    m_tools = make(*this);
    if (!m_tools)
        return;
    for (int area = 0; area < kDisplayAreas; ++area) {
        PictureBox* box = DisplayArea[static_cast<std::size_t>(area)];
        connect(box, &PictureBox::MouseDown, this, [this, area](int button, int shift, double x, double y) {
            if (m_tools)
                m_tools->MouseDown(area, button, shift, x, y);
        });
        connect(box, &PictureBox::MouseMove, this, [this, area](int button, int shift, double x, double y) {
            if (m_tools)
                m_tools->MouseMove(area, button, shift, x, y);
        });
        connect(box, &PictureBox::MouseUp, this, [this, area](int button, int shift, double x, double y) {
            if (m_tools)
                m_tools->MouseUp(area, button, shift, x, y);
        });
        connect(box, &PictureBox::KeyUp, this, [this, area](int key, int shift) {
            if (m_tools)
                m_tools->KeyUp(area, key, shift);
        });
        connect(box, &PictureBox::GotFocus, this, [this, area] {
            if (m_tools)
                m_tools->GotFocus(area);
        });
    }
}

// The request comes from the shared program state, not from an argument.
int32_t frmDisplayScreen::LoadTheStock(uint8_t reload)
{
    return m_operations.LoadTheStock(reload, programState().ChartRequest);
}

LayerDC frmDisplayScreen::CreateNewMetaFile(int area, int layer)
{
    // The recording keeps a pointer to the settings it draws with.
    m_recordSettings = m_operations.drawingSettings();
    return m_state.Layers.CreateNewMetaFile(area, layer, m_operations.env(m_recordSettings, area));
}

void frmDisplayScreen::UpdateLayer(int area, int layer)
{
    m_areas.UpdateLayer(m_state.Layers, area, layer);
}

void frmDisplayScreen::UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer)
{
    m_areas.UpdateDisplayAreas(m_state.Layers, startArea, endArea, startLayer, endLayer, redrawState());
}

void frmDisplayScreen::DeleteAllMetaFiles(int startArea, int endArea)
{
    m_state.Layers.DeleteAllMetaFiles(startArea, endArea);
}

// Does nothing when both study panes already have zero share. Otherwise it sets the given layout,
// resets the shares to their defaults and lays the window out again.
void frmDisplayScreen::hideStudyPanes(uint8_t layout)
{
    if (m_state.PaneShares[DisplayAreaId::Indicator] == 0 && m_state.PaneShares[DisplayAreaId::Histogram] == 0)
        return;
    m_state.Header.PaneLayout = layout;
    m_operations.SetDefaultPaneShares();
    ArrangeDisplayAreas();
}

void frmDisplayScreen::ClearDisplayAreas()
{
    m_areas.ClearDisplayAreas();
}

void frmDisplayScreen::ArrangeDisplayAreas()
{
    // Written as a negated comparison so that a NaN share is caught along with zero and negative
    // ones.
    if (!(m_state.ChartWidthShare > 0))
        m_state.ChartWidthShare = 1.0f;
    const double width = twips(this->width());
    const double height = twips(this->height());
    m_arrangement = ArrangePanes(width, height, m_state.PaneShares, m_state.ChartWidthShare,
                                 displayScreens().Settings.DataWindowLarge, m_arrangement);
    PictureBox* strip = DisplayArea[DisplayAreaId::TimeAxis];
    // The lights stand at the right of the strip, which is narrower than the
    // window while the information panel is open. They move first: the
    // strip, played again at its new size, keeps its caption clear of them.
    const QRect stripRect = pixelRect(m_arrangement.TimeStrip);
    const int w = stripRect.width();
    const int top = px(290);
    // Every item first gets the common top while keeping its x. The chain below then places them
    // right to left from the strip's right edge: memo caption, memo lamp, alarm caption, alarm
    // lamp, dividend caption and dividend lamp, each at its own twip gap.
    for (QLabel* item : {imgDiv, labDiv, imgAlarm, labAlarm, imgMemo, LabMemo})
        item->move(item->x(), top);
    LabMemo->move(w - LabMemo->width() - px(280), top);
    imgMemo->move(LabMemo->x() - imgMemo->width() - px(25), top);
    labAlarm->move(imgMemo->x() - labAlarm->width() - px(100), top);
    imgAlarm->move(labAlarm->x() - imgAlarm->width() - px(75), top);
    labDiv->move(imgAlarm->x() - labDiv->width() - px(100), top);
    imgDiv->move(labDiv->x() - imgDiv->width() - px(10), top);
    strip->setGeometry(stripRect);
    strip->raise();
    // In a window shorter than the time strip, the layout stops here and the panes keep their last
    // geometry.
    if (height - kTimeStripHeight < 0)
        return;
    applyArrangement();
    PlacePaneButtons();
    picDisplayValues->setGeometry(pixelRect(m_arrangement.DisplayValues));
    PlaceReadouts();
    for (SplitterBar* bar : DragBar)
        bar->raise();
    // While the panel is open it is raised above the panes and splitters that were just placed.
    if (m_state.ChartWidthShare < 1.0f)
        VertDisplayArea->raise();

    // The tick-step buttons appear only when IntradayChart is exactly 1.
    showTickStepImages(m_state.Header.IntradayChart == 1);

    if (labOptimisation->isVisible()) {
        const PictureBox* price = DisplayArea[DisplayAreaId::Price];
        labOptimisation->move((price->width() - labOptimisation->width()) / 2,
                              price->height() - labOptimisation->height());
    }
    auto& table = displayScreens();
    // The minimum share is recomputed from the screen width, with 0 passed when no screen-size
    // callback is set.
    table.MinChartWidthShare = MinChartWidthShareFor(table.ScreenSizeTwips ? table.ScreenSizeTwips().width() : 0);
}

void frmDisplayScreen::PlaceReadouts()
{
    // Where each read-out stands when the one before it leaves room.
    const double scale = displayScreens().Settings.DataWindowLarge ? 1.2 : 1.0;
    constexpr int kGap = 8;
    // right is the first free x. An empty label takes up no room. Example: X at 0 and 80 px wide
    // gives right = 88; Y wants px(1300), about 87 px at 15 twips per pixel, so it is placed at
    // 88.
    int right = labXValue->text().isEmpty() ? labXValue->x() : labXValue->x() + labXValue->width() + kGap;
    for (const auto& [label, twips] : {std::pair{labYValue, 1300.0}, std::pair{labRecordNumber, 2600.0}}) {
        const int left = std::max(px(twips * scale), right);
        label->move(left, 0);
        if (!label->text().isEmpty())
            right = left + label->width() + kGap;
    }
    // The chart-values line starts at 3600 twips (scaled) or after the last read-out, whichever is
    // further right.
    fitReadout(std::max(px(3600 * scale), right));
}

// If the line does not fit in what is left of the first row, it moves down a row and starts at the
// left of the plot area. It is then wrapped at ", " boundaries to fit the remaining room.
void frmDisplayScreen::fitReadout(int firstLeft)
{
    const QString line = platform::qt::toQString(m_readoutLine);
    const QFontMetrics metrics(labChartValues->font());
    const QRect strip = pixelRect(m_arrangement.DisplayValues);
    const int rowHeight = strip.height();
    QPoint at(firstLeft, 0);
    if (metrics.horizontalAdvance(line) > strip.width() - at.x()) {
        // Below the pointer's values, clear of the price scale's labels at
        // the pane's left.
        const PictureBox* price = DisplayArea[DisplayAreaId::Price];
        // With the price scale on the right the plot starts at 0. Otherwise it starts at the same
        // fraction of the pane width that kPlotLeft is of kLogicalExtent.
        const int plotLeft = m_operations.drawingSettings().RightScale
                                 ? 0
                                 : static_cast<int>(std::lround(price->width() * chart::kPlotLeft / chart::kLogicalExtent));
        at = QPoint(std::max(plotLeft - strip.x(), 0), std::max(rowHeight, labYValue->sizeHint().height()));
    }
    const int room = strip.width() - at.x();
    QStringList lines;
    QString current;
    const QStringList parts = line.split(QStringLiteral(", "));
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString& part = parts[k];
        const QString joined = current.isEmpty() ? part : current + QStringLiteral(", ") + part;
        // A line that ends before the last part ends with its comma.
        const QString shown = k + 1 < parts.size() ? joined + QLatin1Char(',') : joined;
        // A part that on its own is wider than the room still goes on its own line unbroken.
        // Example: parts A, B and C with room only for "A, B," give "A, B," and "C".
        if (!current.isEmpty() && metrics.horizontalAdvance(shown) > room) {
            lines << current + QLatin1Char(',');
            current = part;
        } else {
            current = joined;
        }
    }
    lines << current;
    labChartValues->move(at);
    labChartValues->setText(lines.join(QLatin1Char('\n')));
    labChartValues->adjustSize();
    // The time stamp follows the chart values, 200 twips to their right, and the strip grows tall
    // enough to cover every wrapped line.
    labTimeStamp->move(labChartValues->x() + labChartValues->width() + px(200), labChartValues->y());
    picDisplayValues->resize(strip.width(), std::max(rowHeight, labChartValues->y() + labChartValues->height()));
}

// Sets the geometry and visibility of each pane from the stored arrangement. Splitters get
// geometry only; their visibility is left to showSplitters and the constructor.
void frmDisplayScreen::applyArrangement()
{
    for (int pane = 0; pane < kPaneCount; ++pane) {
        PictureBox* box = DisplayArea[static_cast<std::size_t>(pane)];
        box->setGeometry(pixelRect(m_arrangement.Panes[static_cast<std::size_t>(pane)]));
        box->setVisible(m_arrangement.PaneShown[static_cast<std::size_t>(pane)]);
    }
    for (int k = 0; k < kSplitterCount; ++k)
        DragBar[static_cast<std::size_t>(k)]->setGeometry(pixelRect(m_arrangement.Splitters[static_cast<std::size_t>(k)]));
}

void frmDisplayScreen::PlacePaneButtons()
{
    for (int pane = 1; pane <= 3; ++pane) {
        const auto i = static_cast<std::size_t>(pane);
        QLabel* close = btnCloseDisplay[i];
        QLabel* minimise = btnMinimizeDisplay[i];
        // Close sits 240 twips in from the pane's right edge and 10 down, minimise 10 twips to its
        // left, and the volume zoom 20 twips left of the volume pane's minimise button.
        close->move(DisplayArea[i]->width() - close->width() - px(240), px(10));
        minimise->move(close->x() - minimise->width() - px(10), px(10));
    }
    btnVolumeZoom->move(btnMinimizeDisplay[3]->x() - btnVolumeZoom->width() - px(20), px(10));
}

void frmDisplayScreen::RescaleDisplayArea(int16_t pane)
{
    m_operations.RescaleDisplayArea(pane);
}

// The share is raised to the table's minimum and then capped at 0.98. The caller's variable
// receives the clamped value, which also becomes the window's share.
void frmDisplayScreen::SetDAWidth(float& share)
{
    m_state.PanelWidthDragging = false;
    const float minimum = displayScreens().MinChartWidthShare;
    if (share < minimum)
        share = minimum;
    if (share > 0.98f)
        share = 0.98f;
    m_state.ChartWidthShare = share;
    ArrangeDisplayAreas();
    // The panes' width changed: the scale labels and the captions that keep
    // left of the pane buttons are placed again.
    if (!m_state.BlankCoverShown)
        RescaleDisplayArea(9);
    if (m_state.ChartWidthShare >= 1.0f) {
        VertDisplayArea->hide();
        UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
        return;
    }
    const PictureBox* price = DisplayArea[DisplayAreaId::Price];
    // The panel takes whatever the price pane leaves. Example: a window 800 px wide with a 600 px
    // price pane gives a 200 px panel. If nothing is left, the minimum share of the window width
    // is used instead.
    int panel = width() - price->width();
    if (panel <= 0)
        panel = px(twips(width()) * displayScreens().MinChartWidthShare);
    VertDisplayArea->setGeometry(price->width(), price->y(), panel, height());
    setBackground(VertDisplayArea, price->BackColor());
    VertDisplayArea->show();
    VertDisplayArea->raise();

    // The width bar is 60 twips wide on the panel's left edge. The area beside it gets the rest of
    // the width, at least one pixel more than the bar, and 97.5% of the height.
    DragBarVert->setGeometry(0, 0, px(60), VertDisplayArea->height());
    DragBarVert->raise();
    PictureBox* area = DisplayArea[DisplayAreaId::InfoPanel];
    int areaWidth = panel - DragBarVert->width();
    if (areaWidth <= 0)
        areaWidth = DragBarVert->width() + 1;
    area->setGeometry(DragBarVert->width(), 0, areaWidth,
                      static_cast<int>(std::lround(VertDisplayArea->height() * 0.975)));
    area->show();
    area->raise();
    if (m_panel) {
        const auto& table = displayScreens();
        m_panel->widget()->setGeometry(area->rect());
        // The panel lays out its pages for the screen height in twips, or 0 when there is no
        // screen-size callback.
        m_panel->layoutPages(table.ScreenSizeTwips ? table.ScreenSizeTwips().height() : 0);
    }
    UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
}

void frmDisplayScreen::showInformationPanel()
{
    PopulateStatsForm();
}

bool frmDisplayScreen::informationPanelOpen() const
{
    // Hidden by the window itself, not merely inside a hidden window.
    return !VertDisplayArea->isHidden();
}

// Opens the panel at the minimum chart share, which is the widest panel, and then fills it with
// page 0.
void frmDisplayScreen::PopulateStatsForm()
{
    float share = displayScreens().MinChartWidthShare;
    SetDAWidth(share);
    PopulateDA5(0);
}

void frmDisplayScreen::PopulateDA5(uint8_t what)
{
    if (m_panel)
        m_panel->populate(what);
    // Pending events are processed after filling so the panel can paint before the width check. A
    // panel that is still closed is then opened at the minimum share.
    platform::processEventsAndCheck(nullptr);
    if (!informationPanelOpen()) {
        float share = displayScreens().MinChartWidthShare;
        SetDAWidth(share);
    }
}

void frmDisplayScreen::ShowChartInfo(int16_t showWhat, bool isRecFile)
{
    // A closed panel is opened and filled first, so the page selection below lands on a populated
    // panel.
    if (!informationPanelOpen()) {
        float share = displayScreens().MinChartWidthShare;
        SetDAWidth(share);
        PopulateDA5(0);
        platform::processEventsAndCheck(nullptr);
    }
    if (m_panel)
        m_panel->selectPage(showWhat, isRecFile);
}

// Unsaved notes are offered for saving before the panel hides. Setting the share back to 1.0 gives
// the chart the whole width again.
void frmDisplayScreen::btnDA5Close_Click()
{
    if (m_panel && m_panel->notesChanged())
        m_panel->askSaveChartNotes();
    VertDisplayArea->hide();
    m_state.ChartWidthShare = 1.0f;
    ArrangeDisplayAreas();
    UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
}

// Does nothing while the panel is closed. Page 3 is the one that gets refreshed.
void frmDisplayScreen::RefreshIndicatorList()
{
    if (informationPanelOpen())
        PopulateDA5(3);
}

// Hovering over a bar is enough to make it the dragged splitter, and a press reports the same
// hover, so the index is always set before a drop.
void frmDisplayScreen::DragBar_MouseMove(int index)
{
    m_state.DraggedSplitter = static_cast<uint8_t>(index);
}

void frmDisplayScreen::DragBar_Drop(int index, QPoint globalPosition)
{
    m_state.DraggedSplitter = static_cast<uint8_t>(index);
    // Areas are tried in index order and the first visible one that contains the point takes the
    // drop. A drop outside every area is ignored.
    for (int area = 0; area < kDisplayAreas; ++area) {
        PictureBox* box = DisplayArea[static_cast<std::size_t>(area)];
        const QPoint local = box->mapFromGlobal(globalPosition);
        if (box->isVisible() && box->rect().contains(local)) {
            HandleDisplayAreaDrop(static_cast<int16_t>(area), twips(local.x()), twips(local.y()));
            return;
        }
    }
}

void frmDisplayScreen::HandleDisplayAreaDrop(int16_t index, double x, double y)
{
    // On the panel area, x is local to that area, so the price pane's width is added to it. The
    // point is then turned into a share of the window width. Example: a drop at 9000 twips in a
    // 12000-twip window gives 0.75. A zero-width window gives 1.0.
    if (m_state.PanelWidthDragging) {
        const double width = twips(this->width());
        const double from = index == DisplayAreaId::InfoPanel ? twips(DisplayArea[DisplayAreaId::Price]->width()) + x : x;
        float share = width > 0 ? static_cast<float>(from / width) : 1.0f;
        SetDAWidth(share);
        m_state.PanelWidthDragging = false;
        return;
    }
    MoveSplitter(index, y);
}

void frmDisplayScreen::MoveSplitter(int16_t pane, double y)
{
    // Works on copies and commits them only when chart::MoveSplitter accepts the move, so a
    // rejected drop leaves the layout and shares untouched.
    const int splitter = m_state.DraggedSplitter;
    PaneArrangement geometry = m_arrangement;
    PaneShareArray shares = m_state.PaneShares;
    if (!chart::MoveSplitter(geometry, shares, splitter, m_state.Header.PaneLayout, pane, y, twips(height())))
        return;
    m_arrangement = geometry;
    m_state.PaneShares = shares;
    applyArrangement();
    // The panes keep the visibility of the last full layout.
    DragBar[static_cast<std::size_t>(splitter)]->raise();
    if (m_state.ChartWidthShare < 1.0f)
        VertDisplayArea->raise();
    if (labOptimisation->isVisible()) {
        const PictureBox* price = DisplayArea[DisplayAreaId::Price];
        labOptimisation->move((price->width() - labOptimisation->width()) / 2,
                              price->height() - labOptimisation->height());
    }
    // Repaints every area up to the information panel, on layer 0 only.
    UpdateDisplayAreas(0, DisplayAreaId::InfoPanel, 0, 0);
}

void frmDisplayScreen::Form_Activate()
{
    auto& table = displayScreens();
    const ChartHeader& header = m_state.Header;
    // The tool mode is cleared only when activation moves here from a different screen, not when
    // the same window is reactivated.
    if (table.LastActivatedScreen != header.ScreenNumber && table.Host.ClearToolMode)
        table.Host.ClearToolMode(false);
    table.LastActivatedScreen = header.ScreenNumber;
    table.CurrentScreen = header.ScreenNumber;
    if (m_state.BlankCoverShown) {
        PicBlankScreen->setGeometry(rect());
        PicBlankScreen->raise();
        PicBlankScreen->show();
    }
    SetPeriodButtons(header.IntradayChart == 1 ? 1 : 0, 0);
    EnableActiveChartMenus(!IsSimulatedSymbol(m_state.LoadedSymbol));
    if (!m_state.BlankCoverShown && table.Host.UpdateTabListFromFmInx)
        table.Host.UpdateTabListFromFmInx();
    // Point-and-figure charts, and swing charts of swing type 1, have the chart tools disabled.
    const bool noTools = header.ChartType == ChartTypeId::PointAndFigure ||
                         (header.ChartType == ChartTypeId::Swing && header.SwingType == 1);
    EnableChartTools(!noTools, table.Settings.OverlayAllowed, header.OverlayShown != 0);
    // Zoom tools are switched back on only when this window is not zoomed.
    if (m_state.ZoomedDisplay == 0 && table.Host.EnableZoomTools)
        table.Host.EnableZoomTools(true);
    SetPeriodButtons(header.IntradayChart, header.Period);
    DataWindowFollowsActivation();
    if (m_markerHost.Activated)
        m_markerHost.Activated();
    // The table is told last, after the window's menus and tool bar state are set.
    table.windowActivated(header.ScreenNumber);
}

void frmDisplayScreen::Form_Resize()
{
    auto& table = displayScreens();
    // Skipped while Form_Unload holds the suspend flag and during a forced unload of every window.
    if (m_resizeSuspended || table.ForcedUnload)
        return;
    table.CurrentScreen = m_state.Header.ScreenNumber;
    // An open panel is resized through SetDAWidth, which clamps the current share again against
    // the newly computed minimum.
    if (informationPanelOpen()) {
        float share = m_state.ChartWidthShare;
        SetDAWidth(share);
    } else {
        ArrangeDisplayAreas();
    }
    if (!m_state.BlankCoverShown) {
        RescaleDisplayArea(9);
        UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    }
    if (m_state.BlankCoverShown)
        PicBlankScreen->setGeometry(rect());
}

void frmDisplayScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmDisplayScreen::closeEvent(QCloseEvent* event)
{
    // The unload runs only once even if close comes after a direct unload. The event is then
    // accepted in every case.
    if (!m_unloaded) {
        Form_QueryUnload(0);
        Form_Unload();
    }
    event->accept();
}

void frmDisplayScreen::Form_QueryUnload(int unloadMode)
{
    m_activeCharts.QueryUnload(unloadMode);
}

void frmDisplayScreen::Form_Unload()
{
    // Set first so that the destructor, and any close that follows, does not run the unload a
    // second time.
    m_unloaded = true;
    auto& table = displayScreens();
    if (m_panel && m_panel->notesChanged())
        m_panel->askSaveChartNotes();
    if (table.ForcedUnload)
        hide();
    // Resizes caused by hiding the window or activating another one are ignored until the teardown
    // is done.
    m_resizeSuspended = true;
    DataWindowForgetsChart();
    DeleteAllMetaFiles(0, DisplayAreaId::TimeAxis);

    const int16_t n = m_state.Header.ScreenNumber;
    // The slot is freed only if the table still holds this exact window under its number. Free =
    // -1 marks the slot as available.
    if (n >= 1 && static_cast<std::size_t>(n) < table.DisplayScreens.size() &&
        table.DisplayScreens[static_cast<std::size_t>(n)] == this) {
        table.DisplayScreens[static_cast<std::size_t>(n)] = nullptr;
        table.ScreenSlots[static_cast<std::size_t>(n)].Free = -1;
    }
    if (!table.ForcedUnload) {
        // When no numbered screen is left, an open history chart is closed and its position
        // reported, and this window and the chart menus are hidden. Otherwise the next screen is
        // activated, through its MDI area when it has one.
        table.CurrentScreen = table.FirstOpenDisplayScreen();
        if (table.CurrentScreen == 0) {
            if (table.Host.HistoryChartOpen && table.Host.HistoryChartOpen()) {
                int32_t left = 0;
                int32_t top = 0;
                CloseHistoryChart(&left, &top);
                if (table.Host.HistoryChartClosed)
                    table.Host.HistoryChartClosed(left, top);
            }
            hide();
            if (table.Host.ShowChartMenus)
                table.Host.ShowChartMenus(false);
        } else if (frmDisplayScreen* next = table.DisplayScreen(table.CurrentScreen)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(next->parentWidget()); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
            else
                next->setFocus();
        }
    }
    // The suspend is lifted before the status bar and the table are told that the window has
    // closed.
    m_resizeSuspended = false;
    if (table.Host.UpdateStatusBar)
        table.Host.UpdateStatusBar(0);
    table.windowClosed(n);
}

void frmDisplayScreen::setCaption(const std::string& caption)
{
    const QString text = platform::qt::toQString(caption);
    setWindowTitle(text);
    // The table is told too, under this window's screen number.
    displayScreens().windowCaptionChanged(m_state.Header.ScreenNumber, text);
}

void frmDisplayScreen::hideBlankCover()
{
    // Shrunk to 10 twips as well as hidden.
    PicBlankScreen->setGeometry(0, 0, px(10), px(10));
    PicBlankScreen->hide();
}

void frmDisplayScreen::showTickStepImages(bool show)
{
    if (show) {
        // The two images sit side by side, 150 twips in from the window's right edge and 5 down.
        // They are only moved when shown.
        const int left = width() - 2 * imgTICChartStep[0]->width() - px(150);
        imgTICChartStep[0]->move(left, px(5));
        imgTICChartStep[1]->move(left + imgTICChartStep[0]->width(), px(5));
    }
    for (QLabel* image : imgTICChartStep)
        image->setVisible(show);
}

void frmDisplayScreen::setLamp(QLabel* lamp, QLabel* label, bool on)
{
    // The colour is chosen by which lamp this is: alarm red, memo yellow and anything else green,
    // matching the colours given in buildControls.
    const QColor colour = lamp == imgAlarm ? QColor(Qt::red) : lamp == imgMemo ? QColor(Qt::yellow) : QColor(Qt::green);
    lamp->setPixmap(lampPicture(on, colour));
    lamp->setProperty(kLitProperty, on);
    label->setEnabled(on);
}

bool frmDisplayScreen::lampLit(const QLabel* lamp) const
{
    return lamp && lamp->property(kLitProperty).toBool();
}

void frmDisplayScreen::SwitchMemoLight(bool on)
{
    setLamp(imgMemo, LabMemo, on);
}

void frmDisplayScreen::SwitchAlarmLight(bool on)
{
    setLamp(imgAlarm, labAlarm, on);
}

void frmDisplayScreen::SwitchDivLight(bool on)
{
    // A dark dividend lamp takes no clicks; it lights only for a dividend
    // dated within the bars shown.
    setLamp(imgDiv, labDiv, false);
    imgDiv->setEnabled(false);
    const ChartHeader& h = m_state.Header;
    const int first = h.FirstVisibleBar;
    // The lamp stays dark unless the first visible bar is within 1 to barCount and the dividend
    // date is on or after that bar's date. A NaN date also fails the negated comparison.
    if (!on || first < 1 || first > m_state.barCount() || !(h.DividendDate >= m_state.PriceBars[std::size_t(first)].Date))
        return;
    setLamp(imgDiv, labDiv, true);
    imgDiv->setEnabled(true);
    if (programState().Settings.AutoDivDisplay && m_markerHost.DisplayDividendDates)
        m_markerHost.DisplayDividendDates(true, true);
}

void frmDisplayScreen::LoadAlarmArrows(int mode)
{
    if (m_markerHost.LoadAlarmArrows)
        m_markerHost.LoadAlarmArrows(mode);
}

void frmDisplayScreen::ToggleAlarms()
{
    if (m_markerHost.ToggleAlarms)
        m_markerHost.ToggleAlarms();
}

void frmDisplayScreen::PlotSeasonalChart()
{
    if (m_markerHost.PlotSeasonalChart)
        m_markerHost.PlotSeasonalChart();
}

void frmDisplayScreen::SetPeriodButtons(int16_t mode, float period)
{
    ToolBarFunctions::SetPeriodButtons(mode, period);
}

void frmDisplayScreen::EnableActiveChartMenus(bool enabled)
{
    if (const auto& host = displayScreens().Host; host.EnableActiveChartMenus)
        host.EnableActiveChartMenus(enabled);
}

void frmDisplayScreen::EnableChartTools(bool enabled, bool overlayAllowed, bool overlayShown)
{
    if (const auto& host = displayScreens().Host; host.EnableChartTools)
        host.EnableChartTools(enabled, overlayAllowed, overlayShown);
}

bool frmDisplayScreen::GetLastDividendDates(const std::string& code, int32_t& exDate, int32_t& payDate)
{
    const auto& services = displayScreens().Services;
    // A missing service counts as failure and leaves both dates untouched.
    return services.GetLastDividendDates && services.GetLastDividendDates(code, exDate, payDate);
}

int32_t frmDisplayScreen::LoadTICChart(std::vector<PriceBar>& bars, ChartHeader& header)
{
    const auto& services = displayScreens().Services;
    // A missing loader returns 0 and leaves both outputs untouched.
    return services.LoadTICChart ? services.LoadTICChart(bars, header) : 0;
}

void frmDisplayScreen::DrawIntradayTimeAxis(chart::LayerDC& dc)
{
    const auto& services = displayScreens().Services;
    if (services.DrawIntradayTimeAxis)
        services.DrawIntradayTimeAxis(dc, m_state.PriceBars, m_state.Header);
}

bool frmDisplayScreen::PrepareSimChartAlarm()
{
    const auto& services = displayScreens().Services;
    // A missing service counts as failure.
    return services.PrepareSimChartAlarm && services.PrepareSimChartAlarm();
}

void frmDisplayScreen::btnMinimizeDisplay_Click(int index)
{
    // The false flag is passed through unchanged to the layout helper, and all areas up to the
    // time strip are repainted.
    m_operations.RemovePaneFromLayout(index, false);
    UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
}

void frmDisplayScreen::btnMaximizeDisplay_Click(int index)
{
    m_operations.RestorePane(index);
    UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    // Only the restored pane's button is hidden; any others stay where showRestoreButton put them.
    btnMaximizeDisplay[static_cast<std::size_t>(index)]->hide();
}

bool frmDisplayScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases are handled. The pane buttons, volume zoom, memo lamp and step images act on
    // any mouse button.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int pane = 1; pane <= 3; ++pane) {
            const auto i = static_cast<std::size_t>(pane);
            if (watched == btnCloseDisplay[i]) {
                btnCloseDisplay_Click(pane);
                return true;
            }
            if (watched == btnMinimizeDisplay[i]) {
                btnMinimizeDisplay_Click(pane);
                return true;
            }
            if (watched == btnMaximizeDisplay[i]) {
                btnMaximizeDisplay_Click(pane);
                return true;
            }
        }
        if (watched == btnVolumeZoom) {
            btnVolumeZoom_Click();
            return true;
        }
        if (watched == imgMemo || watched == LabMemo) {
            ShowChartInfo(1, false);
            return true;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The host is given 1 for left, 2 for right and 4 for any other button.
        const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        // The alarm and dividend lamps are consumed only when the host has a handler set;
        // otherwise the release goes on to QWidget.
        if ((watched == imgAlarm || watched == labAlarm) && m_markerHost.AlarmLampReleased) {
            m_markerHost.AlarmLampReleased(button);
            return true;
        }
        if ((watched == imgDiv || watched == labDiv) && m_markerHost.DividendLampReleased) {
            m_markerHost.DividendLampReleased(button);
            return true;
        }
        for (int index = 0; index < 2; ++index)
            if (watched == imgTICChartStep[static_cast<std::size_t>(index)]) {
                imgTICChartStep_Click(index);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDisplayScreen::showSplitters(bool first, bool second, bool third)
{
    // Indices 0 to 2 match the order in which buildControls created the splitters.
    DragBar[0]->setVisible(first);
    DragBar[1]->setVisible(second);
    DragBar[2]->setVisible(third);
}

void frmDisplayScreen::showRestoreButton(int pane, int place)
{
    // Panes outside 1 to 3 are ignored, and a place of 0 or less hides the button.
    if (pane < 1 || pane > 3)
        return;
    QLabel* button = btnMaximizeDisplay[static_cast<std::size_t>(pane)];
    if (place <= 0) {
        button->hide();
        return;
    }
    // Side by side from the top-left corner of the price pane, in the order
    // the panes were minimised.
    const double w = button->width() * platform::kTwipsPerPixel;
    // With a 16-pixel button at 15 twips per pixel (w = 240), places 1, 2 and 3 put the left edge
    // at 20, 270 and 520 twips.
    const double left = place == 1 ? 20 : place == 2 ? w + 30 : 2 * w + 40;
    button->move(px(left), px(20));
    button->show();
    button->raise();
}

void frmDisplayScreen::showOptimiserLabel(bool show)
{
    labOptimisation->setVisible(show);
    if (show) {
        PictureBox* price = DisplayArea[DisplayAreaId::Price];
        // Sized to its text before centring, so it sits centred on the bottom edge of the price
        // pane.
        labOptimisation->adjustSize();
        labOptimisation->move((price->width() - labOptimisation->width()) / 2,
                              price->height() - labOptimisation->height());
        labOptimisation->raise();
    }
}

void frmDisplayScreen::RepaintArrowLayer(int area, bool updateNow)
{
    // The false flag and the trailing 0 are passed through unchanged.
    m_objectsSide.RepaintArrows(area, LayerId::Arrows, updateNow, 0);
}

void frmDisplayScreen::ClearToolMode()
{
    if (const auto& host = displayScreens().Host; host.ClearToolMode)
        host.ClearToolMode(false);
}

bool frmDisplayScreen::UseOptimiserValues()
{
    const auto& services = displayScreens().Services;
    // A missing service counts as not using optimiser values.
    return services.UseOptimiserValues && services.UseOptimiserValues();
}

bool frmDisplayScreen::ApplyOptimisedValues(int16_t id, const ChartHeader& header)
{
    const auto& services = displayScreens().Services;
    // A missing service counts as failure.
    return services.ApplyOptimisedValues && services.ApplyOptimisedValues(id, header);
}

void frmDisplayScreen::RestoreIndicatorValues(int16_t id)
{
    // Does nothing when no restore service is set.
    if (const auto& services = displayScreens().Services; services.RestoreIndicatorValues)
        services.RestoreIndicatorValues(id);
}

const indicators::IndicatorFiles* frmDisplayScreen::indicatorFiles()
{
    // The chart's own data folder and the program's subscription folder.
    m_indicatorFiles = indicators::tqMainIndicatorFiles(platform::paths::parent(m_state.LoadedFile),
                                                        platform::paths::join(programState().ProgramFolder, "Kestrel"));
    // The object is owned by the member and rebuilt on each call, so a pointer returned earlier no
    // longer refers to the current files once this is called again.
    return m_indicatorFiles.get();
}
