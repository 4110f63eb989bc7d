/*
 * Builds and runs the information panel beside a chart window: a title bar with width and close
 * hot spots, a painted four-tab strip, and four pages for chart statistics with an indicator cue
 * card, notes, a read-only company profile and a scrolling trade planner. InstallInformationPanels
 * registers a factory, so each display screen makes its own panel bound to that window. The
 * constructor builds every control once, layoutPages fits them to the panel, and populate fills
 * the grids from the window's chart state. Input on child widgets reaches the handlers through
 * eventFilter; tab clicks pick a page by x position in twips, and selectPage imitates such clicks.
 * Saving notes writes symbol comments, portfolio chart notes or a market report, chosen by the
 * notes heading, and then rewrites an .ACT active chart.
 */
#include <tradeplanner/TradePlanner.h>

#include "ChartInformation.h"

#include <chart/files/ActiveCharts.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/FolderFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <print/PanelDrag.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>

namespace tradeplanner {

namespace {

constexpr uint32_t kStripeColour = 13825528; // RGB 248, 245, 210
constexpr double kGridRowTwips = 240;
constexpr int kStatsRows = 50;
constexpr int kFundRows = 26;
constexpr int kIndRows = 33;
constexpr double kCueCardLeft = 80;
constexpr double kCueCardTop = 570;

// Converts twips to whole pixels with std::lround, so a quotient of 2.5 gives 3. All design
// geometry in this file is in twips and reaches Qt only through here.
int px(double twips)
{
    return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel));
}

// The inverse of px. Mouse positions and widget sizes are turned back into twips so they can be
// compared with the design values.
double twips(double pixels)
{
    return platform::twipsFromPixels(pixels);
}

// Each of the four values is rounded separately, so the right edge can differ by a pixel from
// px(left + width).
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// Every control shares this 8-point face, looked up through the platform's font family mapping.
// Headings use the bold form.
QFont panelFont(bool bold = false)
{
    QFont font(platform::qt::fontFamily("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// adjustSize sizes the label to its text before it is placed; the position is given in twips.
QLabel* label(QWidget* parent, const char* text, double left, double top, bool bold = false)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setFont(panelFont(bold));
    l->adjustSize();
    l->move(px(left), px(top));
    return l;
}

// A plain QWidget paints its Window palette colour only when autoFillBackground is on, so both
// steps are needed.
void setBackground(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A two-column, read-only table without headers. The minimum section size is lowered to 1 so the
// style's minimum cannot raise the converted kGridRowTwips row height. The row count is fixed
// here, and the populate methods write into these existing rows.
QTableWidget* grid(QWidget* parent, int rows)
{
    auto* g = new QTableWidget(rows, 2, parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setDefaultSectionSize(px(kGridRowTwips));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFont(panelFont());
    g->setWordWrap(false);
    return g;
}

// Replaces any item already in the cell, and with it any background set before. Striping must
// therefore follow the text.
void setCell(QTableWidget* g, int row, int column, const std::string& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(platform::qt::toQString(platform::text::trim(text)));
    item->setTextAlignment(alignment);
    g->setItem(row, column, item);
}

// Creates an empty item where the cell has none, so stripes also reach rows that hold no data.
void setCellBack(QTableWidget* g, int row, int column, uint32_t rgb)
{
    QTableWidgetItem* item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    item->setBackground(platform::qt::colourFromRgb(rgb));
}

// The two columns of the statistics and fundamentals grids: captions right,
// values left, 1700 twips each.
void setCaptionColumns(QTableWidget* g)
{
    g->setColumnWidth(0, px(1700));
    g->setColumnWidth(1, px(1700));
}

// A control keeps its design width where its page has room for it, and is
// narrowed to the page's right edge where it has not, so nothing is cut off
// on a narrow panel.
void fitWidth(QWidget* w, int designWidth)
{
    // Leaves a 4-pixel margin before the page's right edge; without a parent the design width is
    // used. Example: on a page 250 wide, a grid at x 8 with a design width of 243 gets 238. A
    // control is never narrower than 40.
    const QWidget* page = w->parentWidget();
    const int room = page ? page->width() - w->x() - 4 : designWidth;
    w->resize(std::max(std::min(designWidth, room), 40), w->height());
}

// The last column takes what is left of the grid's width beside the first
// and the scroll bar.
void fitLastColumn(QTableWidget* g, int designWidth)
{
    // Example: a grid 240 wide, a first column of 113, a scroll bar of 17 and a frame of 1 leave
    // 240 - 113 - 17 - 2 = 108. A design width of 113 becomes 108; the floor is 20.
    const int room = g->width() - g->columnWidth(0) - g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
                     2 * g->frameWidth();
    g->setColumnWidth(1, std::max(std::min(designWidth, room), 20));
}

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The tab strip: four tabs side by side, the chosen one raised.
class TabStrip : public QWidget {
public:
    explicit TabStrip(QWidget* parent) : QWidget(parent) { setFont(panelFont()); }
    // Index 0 to 3 of the tab drawn raised, set by picTabControl_MouseDown.
    int selected = 0;
    // Receives the press position in twips, so the panel chooses a tab by quarters of the width in
    // the same way selectPage does.
    std::function<void(double x)> Pressed;

protected:
    // Each tab is a quarter of the width. An unchosen tab starts 2 pixels lower and is 2 pixels
    // shorter, which makes the chosen one look raised. Pixels left over by the integer division
    // stay in the window colour.
    void paintEvent(QPaintEvent*) override
    {
        static const char* const names[] = {"Chart", "Notes", "Profile", "Planner"};
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const int w = width() / 4;
        for (int i = 0; i < 4; ++i) {
            const bool chosen = i == selected;
            QRect tab(i * w, chosen ? 0 : 2, w - 1, height() - (chosen ? 1 : 3));
            painter.fillRect(tab, chosen ? QColor(255, 255, 255) : QColor(212, 208, 200));
            painter.setPen(QColor(128, 128, 128));
            painter.drawRect(tab);
            QFont font = painter.font();
            font.setBold(chosen);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(tab, Qt::AlignCenter, QString::fromLatin1(names[i]));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (Pressed)
            Pressed(twips(event->position().x()));
    }
};

// A 29 by 13 pixel picture in the title bar colour, with two white arrowheads pointing outward.
// Coordinates here are pixels, not twips.
QPixmap widthPicture()
{
    QPixmap picture(29, 13);
    picture.fill(QColor(128, 128, 255));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(2, 6), QPoint(11, 1), QPoint(11, 11)}));
    painter.drawPolygon(QPolygon({QPoint(26, 6), QPoint(17, 1), QPoint(17, 11)}));
    return picture;
}

// A cross in a grey frame, used both for the panel's close spot and for the cue card's hide spot.
QPixmap closePicture()
{
    QPixmap picture(14, 13);
    picture.fill(QColor(212, 208, 200));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(3, 3, 10, 9);
    painter.drawLine(10, 3, 3, 9);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, 13, 12);
    return picture;
}

} // namespace

// Each call of the factory makes a new panel holding a reference to its window, so the window must
// outlive the panel.
void InstallInformationPanels()
{
    chart::displayScreens().InformationPanels = [](frmDisplayScreen& window) -> std::unique_ptr<chart::InformationPanel> {
        return std::make_unique<frmChartInfo>(window);
    };
}

// Every control is built at once with design geometry; layoutPages later fits it to the panel.
frmChartInfo::frmChartInfo(frmDisplayScreen& window) : m_window(window)
{
    setFont(panelFont());
    buildControls();
}

frmChartInfo::~frmChartInfo() = default;

void frmChartInfo::buildControls()
{
    setBackground(this, QColor(212, 208, 200));

    picDA5FormTitle = new QWidget(this);
    setBackground(picDA5FormTitle, QColor(128, 128, 255));
    imgDA5Width = new QLabel(picDA5FormTitle);
    imgDA5Width->setPixmap(widthPicture());
    place(imgDA5Width, 0, 30, 435, 195);
    imgDA5Width->setToolTip(QStringLiteral("Widen or narrow the panel"));
    // The title bar's hot spots are labels rather than buttons, so their presses and releases
    // reach the handlers through eventFilter.
    imgDA5Width->installEventFilter(this);
    Label2 = label(picDA5FormTitle, "Chart Infomation", 495, 30, true);
    QPalette white = Label2->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(white);
    btnDA5Close = new QLabel(picDA5FormTitle);
    btnDA5Close->setPixmap(closePicture());
    // Only the size is set here; layoutPages places the button against the title bar's width.
    btnDA5Close->resize(px(210), px(195));
    btnDA5Close->installEventFilter(this);

    auto* strip = new TabStrip(this);
    // A tab press is handled exactly as picTabControl_MouseDown would handle it.
    strip->Pressed = [this](double x) { picTabControl_MouseDown(x); };
    picTabControl = strip;
    place(picTabControl, 60, 360, 3210, 270);

    fmeChart = new QWidget(this);
    place(fmeChart, 60, 525, 3855, 9480);
    Label1[0] = label(fmeChart, "Chart Statistics", 75, 120, true);
    grdStats = grid(fmeChart, kStatsRows);
    place(grdStats, 120, 375, 3570, 4335);
    Label1[2] = label(fmeChart, "Fundamental Summary", 75, 4845, true);
    grdFundStats = grid(fmeChart, kFundRows);
    place(grdFundStats, 150, 5160, 3575, 1440);
    Label1[1] = label(fmeChart, "Displayed Indicators", 90, 6720, true);
    Line1 = new QWidget(fmeChart);
    setBackground(Line1, QColor(128, 128, 128));
    place(Line1, 90, 6945, 3600, 15);
    grdIndStats = grid(fmeChart, kIndRows);
    place(grdIndStats, 165, 7020, 3575, 2400);
    // The cue card lies over these two grids, so giving either of them focus or scrolling it hides
    // the card.
    for (QTableWidget* g : {grdStats, grdFundStats}) {
        g->installEventFilter(this);
        connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideCueCard(); });
    }
    // Mouse events in the cells go to the viewport, not to the table, so the filter is installed
    // there.
    grdIndStats->viewport()->installEventFilter(this);
    buildCueCard();

    fmeNotes = new QWidget(this);
    Label1[3] = label(fmeNotes, "Enter Text (Max 1000 char's)", 75, 150, true);
    btnClear = new QPushButton(QStringLiteral("&Clear"), fmeNotes);
    btnSave = new QPushButton(QStringLiteral("&Save"), fmeNotes);
    place(btnClear, 2175, 75, 780, 360);
    place(btnSave, 3015, 75, 780, 360);
    // The heading keeps left of the buttons, in a smaller font where it must.
    Label1[3]->resize(btnClear->x() - Label1[3]->x() - px(45), Label1[3]->height());
    ToolBarFunctions::ShrinkFontToFit(Label1[3]);
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClear_Click(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnsave_Click(); });
    txtMemo = new QPlainTextEdit(fmeNotes);
    txtMemo->setFont(panelFont());
    place(txtMemo, 60, 540, 3735, 5100);
    txtMemo->installEventFilter(this);

    fmeProfile = new QWidget(this);
    Label1[4] = label(fmeProfile, "Company Profile", 75, 150, true);
    txtProfile = new QPlainTextEdit(fmeProfile);
    txtProfile->setFont(panelFont());
    txtProfile->setReadOnly(true);
    place(txtProfile, 60, 510, 3645, 5100);

    fmeTradePlanner = new QScrollArea(this);
    fmeTradePlanner->setFrameShape(QFrame::NoFrame);
    fmeTradePlanner->setWidgetResizable(true);
    // The viewport does not fill its background, so the panel's own colour shows around the
    // planner.
    fmeTradePlanner->viewport()->setAutoFillBackground(false);
    planner = new frmTradePlanner(m_window, fmeTradePlanner);
    fmeTradePlanner->setWidget(planner);

    // Only the Chart page is visible until a tab is chosen.
    for (QWidget* frame : std::initializer_list<QWidget*>{fmeNotes, fmeProfile, fmeTradePlanner})
        frame->hide();
}

void frmChartInfo::buildCueCard()
{
    // The card is a child of the Chart page and stays hidden until an indicator marker is clicked.
    // Picture1 is its title bar and serves as the drag handle.
    picQCard = new QWidget(fmeChart);
    setBackground(picQCard, QColor(255, 255, 225));
    place(picQCard, kCueCardLeft, kCueCardTop, 3600, 5400);
    Picture1 = new QWidget(picQCard);
    setBackground(Picture1, QColor(0, 0, 128));
    place(Picture1, 0, 0, 3600, 300);
    Picture1->installEventFilter(this);
    auto* title = label(Picture1, "Indicator Cue Card Advisor", 345, 30, true);
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    // Presses on the title text fall through to Picture1, so dragging also works when the text is
    // grabbed.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgQCardHide = new QLabel(Picture1);
    imgQCardHide->setPixmap(closePicture());
    // Sits at the card's right edge: 3600 - 300 twips from its left.
    imgQCardHide->move(px(3600 - 300), px(45));
    imgQCardHide->installEventFilter(this);

    label(picQCard, "Name:", 90, 390, true);
    labQCardName = label(picQCard, "", 1230, 390);
    label(picQCard, "Abbreviation:", 90, 660, true);
    labQCardAbbreviation = label(picQCard, "", 1230, 660);
    label(picQCard, "Suggested Default Values:", 90, 930, true);
    // Three rows 270 twips apart, at tops of 1200, 1470 and 1740 twips.
    static const char* const periods[] = {"Daily:", "Weekly:", "Monthly:"};
    for (int i = 0; i < 3; ++i) {
        label(picQCard, periods[i], 300, 1200 + 270 * i);
        labQCardValues[static_cast<std::size_t>(i)] = label(picQCard, "", 1230, 1200 + 270 * i);
    }
    label(picQCard, "How to Trade:", 90, 2040, true);
    txtQCard = new QPlainTextEdit(picQCard);
    txtQCard->setFont(panelFont());
    txtQCard->setReadOnly(true);
    place(txtQCard, 90, 2310, 3420, 3000);
    // These labels were created with empty text, so their adjusted size would clip the values set
    // later. A fixed width of 2300 twips makes room for them.
    for (QLabel* l : {labQCardName, labQCardAbbreviation, labQCardValues[0], labQCardValues[1], labQCardValues[2]})
        l->resize(px(2300), l->height());
    picQCard->hide();
}

void frmChartInfo::layoutPages(double screenHeightTwips)
{
    const double panelWidth = twips(width());
    const double panelHeight = twips(height());
    picDA5FormTitle->setGeometry(0, 0, width(), px(285));
    // Raised so the title bar paints over any page that runs under it.
    picDA5FormTitle->raise();

    // The Chart page keeps its top. Its height is the panel's height below that top less 300
    // twips, or a fixed 5100 when that leaves 1000 or less. Example: a panel 9000 twips tall with
    // a top of 525 gives 8175. The width is capped at 3855 twips and at the panel width less 2
    // pixels, with a floor of 40.
    const double chartTop = twips(fmeChart->y());
    const double h = panelHeight - chartTop - 300;
    const double frameHeight = h > 1000 ? h : 5100;
    const QRect frame(fmeChart->x(), fmeChart->y(), std::min(px(3855), std::max(width() - fmeChart->x() - 2, 40)),
                      px(frameHeight));
    fmeChart->setGeometry(frame);
    // The Notes and Profile pages share the Chart page's rectangle.
    fmeNotes->setGeometry(frame);
    fmeProfile->setGeometry(frame);
    placePlanner();
    fitWidth(txtMemo, px(3735));
    fitWidth(txtProfile, px(3645));
    for (QTableWidget* g : {grdStats, grdFundStats, grdIndStats})
        fitWidth(g, px(3650));
    // Each text box reaches to 100 twips above the page's foot, under the same 1000 / 5100 rule.
    const double memo = frameHeight - twips(txtMemo->y()) - 100;
    txtMemo->resize(txtMemo->width(), px(memo > 1000 ? memo : 5100));
    const double profile = frameHeight - twips(txtProfile->y()) - 100;
    txtProfile->resize(txtProfile->width(), px(profile > 1000 ? profile : 5100));

    // On screens under 11000 twips tall, the fundamentals grid is hidden and the indicators grid
    // moves into its place under the relabelled second heading. m_smallScreen keeps
    // PopulateFundamentalStats from showing the grid again; the flag is only ever set here.
    if (screenHeightTwips < 11000) {
        m_smallScreen = true;
        grdFundStats->hide();
        Label1[2]->setText(QStringLiteral("Displayed Indicators"));
        Label1[2]->adjustSize();
        grdIndStats->move(grdIndStats->x(), grdFundStats->y());
        Label1[1]->hide();
        Line1->hide();
    }

    // Computed after the possible move, so the height uses the grid's new top.
    const double indicators = frameHeight - twips(grdIndStats->y()) - 100;
    grdIndStats->resize(grdIndStats->width(), px(indicators > 1000 ? indicators : 2400));

    // Right-aligned with a margin of 280 twips and raised above the title label.
    btnDA5Close->move(picDA5FormTitle->width() - btnDA5Close->width() - px(280), px(25));
    btnDA5Close->show();
    btnDA5Close->raise();
    (void)panelWidth;
}

void frmChartInfo::placePlanner()
{
    // The planner's rows of captions, boxes and units take the panel's whole
    // width. The page ends at the panel's foot, where a Chart page taller
    // than a very short panel runs on, so its scrolling reaches every row.
    const QRect frame = fmeChart->geometry();
    // Moves the right edge to the panel's width less 3. Example: with a frame right of 258 and a
    // panel width of 300, 39 is added, giving 297. The left, top and bottom stay as they are.
    QRect page = frame.adjusted(0, 0, std::max(width() - frame.right() - 3, 0), 0);
    page.setBottom(std::min(page.bottom(), height() - 1));
    fmeTradePlanner->setGeometry(page);
    // The planner is fitted first so that plannerScrollsDown measures it as it stands at this
    // height. It is fitted again once the top has moved.
    planner->fitHeight(fmeTradePlanner->maximumViewportSize().height());
    // The page's top runs under the tab strip, where the planner leaves it
    // empty; rows scrolled up there would be hidden by the tabs, and so
    // would the scroll bar's arrow. A page that scrolls starts below them.
    const int tabsFoot = picTabControl->geometry().bottom() + 1;
    if (page.top() < tabsFoot && plannerScrollsDown()) {
        page.setTop(std::min(tabsFoot, page.bottom()));
        fmeTradePlanner->setGeometry(page);
        planner->fitHeight(fmeTradePlanner->maximumViewportSize().height());
    }
}

bool frmChartInfo::plannerScrollsDown() const
{
    // As the view decides: the page is longer than the room, or wider, and
    // then longer than the room the bar across leaves.
    const QSize room = fmeTradePlanner->maximumViewportSize();
    const QSize need = planner->minimumSize();
    const int across = fmeTradePlanner->horizontalScrollBar()->sizeHint().height();
    // Example: room of 300 by 400, need of 320 by 390 and a bar 17 high. The page is too wide, and
    // 390 > 383, so the page scrolls down.
    return need.height() > room.height() || (need.width() > room.width() && need.height() > room.height() - across);
}

void frmChartInfo::populate(uint8_t what)
{
    // The values 1, 2 and 3 fill a single grid. Any other value fills all three, calling
    // platform::processEventsAndCheck between them.
    switch (what) {
    case 1:
        PopulateChartStats();
        break;
    case 2:
        PopulateFundamentalStats();
        break;
    case 3:
        PopulateIndicatorStats();
        break;
    default:
        PopulateChartStats();
        platform::processEventsAndCheck(nullptr);
        PopulateFundamentalStats();
        platform::processEventsAndCheck(nullptr);
        PopulateIndicatorStats();
        break;
    }
}

void frmChartInfo::PopulateChartStats()
{
    // The overlay's name fields come from the stored overlay, not from the window's own state.
    const chart::ChartState& s = m_window.state();
    const chart::StoredOverlay& stored = chart::storedOverlay();
    ChartInformation::OverlayName overlay;
    overlay.Stored = stored.OverlayStored;
    overlay.Symbol = stored.Header.Symbol;
    overlay.Name = stored.Header.Name;
    const auto rows = ChartInformation::ChartStatistics(s.Header, s.PriceBars, overlay);
    // The grid is hidden while it is filled and shown again at the end, so it repaints once.
    grdStats->hide();
    setCaptionColumns(grdStats);
    // The design width is the two columns plus 250 twips, which leaves room for the scroll bar.
    fitWidth(grdStats, grdStats->columnWidth(0) + grdStats->columnWidth(1) + px(250));
    fitLastColumn(grdStats, px(1700));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const auto& r = rows[static_cast<std::size_t>(row)];
        setCell(grdStats, row, 0, r.Caption, kRight);
        setCell(grdStats, row, 1, r.Value, kLeft);
        // Rows 0, 2, 4 and so on are striped. The striping follows setCell because setCell
        // replaces the cell's item.
        if (row % 2 == 0) {
            setCellBack(grdStats, row, 0, kStripeColour);
            setCellBack(grdStats, row, 1, kStripeColour);
        }
    }
    grdStats->show();
}

void frmChartInfo::PopulateIndicatorStats()
{
    const chart::ChartState& s = m_window.state();
    // Clears every item, together with its stored indicator id, so no stale marker stays
    // clickable. The grid is then lined up with grdStats' left edge and width.
    grdIndStats->clearContents();
    grdIndStats->setRowCount(kIndRows);
    grdIndStats->setGeometry(grdStats->x(), grdIndStats->y(), grdStats->width(), grdIndStats->height());
    // Column 0 is a narrow marker column. Column 1 gets the rest, its design width being the grid
    // less the marker column and 250 twips, at least 1.
    grdIndStats->setColumnWidth(0, px(250));
    fitLastColumn(grdIndStats, std::max(grdIndStats->width() - grdIndStats->columnWidth(0) - px(250), 1));
    const auto rows = ChartInformation::DisplayedIndicators(s.IndicatorSlots, s.IndColumn);
    // A chart with no indicator column shows kNoIndicatorsText in the first row and no markers.
    if (s.IndColumn <= 0) {
        setCell(grdIndStats, 0, 1, kNoIndicatorsText, kLeft);
    } else {
        for (int row = 0; row < static_cast<int>(rows.size()) && row < kIndRows; ++row) {
            const auto& r = rows[static_cast<std::size_t>(row)];
            setCell(grdIndStats, row, 0, "?", Qt::AlignCenter);
            setCell(grdIndStats, row, 1, r.Description, kLeft);
            QTableWidgetItem* marker = grdIndStats->item(row, 0);
            // grdIndStats_MouseUp reads this id to find the cue card. The marker cell is painted
            // in the indicator's own colour.
            marker->setData(Qt::UserRole, static_cast<int>(r.IndicatorId));
            marker->setFont(panelFont(true));
            marker->setForeground(Qt::white);
            marker->setBackground(platform::qt::colourFromRgb(static_cast<uint32_t>(r.MarkerColour)));
        }
    }
    // Stripes go only in the description column, on even rows 0 to 30, whether or not a row holds
    // data.
    for (int row = 0; row <= 30; row += 2)
        setCellBack(grdIndStats, row, 1, kStripeColour);
}

void frmChartInfo::PopulateFundamentalStats()
{
    const chart::ChartState& s = m_window.state();
    grdFundStats->hide();
    grdFundStats->clearContents();
    // Clears the span left by an earlier failure message in row 6.
    grdFundStats->clearSpans();
    setCaptionColumns(grdFundStats);
    grdFundStats->setGeometry(grdStats->x(), grdFundStats->y(), grdStats->width(), grdFundStats->height());
    fitLastColumn(grdFundStats, px(1700));
    // The six captions are shown even when no figures follow.
    for (int row = 0; row < 6; ++row)
        setCell(grdFundStats, row, 0, ChartInformation::kFundamentalCaptions[static_cast<std::size_t>(row)], kRight);

    // The price is the close of the last visible bar, clamped to the last bar that exists.
    // Example: LastVisibleBar 120 with 100 bars uses bars[99]. It is 0 when that index is below 1,
    // which includes an empty series (index -1).
    const int last = std::min<int>(s.Header.LastVisibleBar, static_cast<int>(s.PriceBars.size()) - 1);
    const float price = last >= 1 ? s.PriceBars[static_cast<std::size_t>(last)].Close : 0.0f;
    std::string failure;
    const auto summary = ChartInformation::ReadFundamentalSummary(s.Header.Symbol, programState().CurrentMarketCode,
                                                                  price, failure);
    // A failed read puts the failure text across both columns of row 6. A summary that is read but
    // not found leaves the values, the profile and the stripes untouched.
    if (!summary) {
        // The chart stays usable; the grid says why it has no figures.
        grdFundStats->setSpan(6, 0, 1, 2);
        setCell(grdFundStats, 6, 0, failure, kLeft);
    } else if (summary->Found) {
        for (int row = 0; row < 6; ++row)
            setCell(grdFundStats, row, 1, summary->Values[static_cast<std::size_t>(row)], kLeft);
        txtProfile->setPlainText(platform::qt::toQString(summary->Profile));
        for (int row = 0; row <= 24; row += 2) {
            setCellBack(grdFundStats, row, 0, kStripeColour);
            setCellBack(grdFundStats, row, 1, kStripeColour);
        }
    }
    // On small screens the grid stays hidden.
    if (!m_smallScreen)
        grdFundStats->show();
}

void frmChartInfo::hideCueCard()
{
    picQCard->hide();
}

// The card's position is kept in twips, so drag arithmetic does not pile up pixel rounding.
QPointF frmChartInfo::cueCardTwips() const
{
    return m_cueCard;
}

void frmChartInfo::moveCueCard(QPointF twipsAt)
{
    m_cueCard = twipsAt;
    picQCard->move(px(twipsAt.x()), px(twipsAt.y()));
}

void frmChartInfo::grdIndStats_MouseUp(int row, double x)
{
    // Only a click inside the marker column on a real row (rowAt gives -1 below the last row)
    // whose stored id is positive opens the card.
    if (row < 0 || x > twips(grdIndStats->columnWidth(0)))
        return;
    const QTableWidgetItem* marker = grdIndStats->item(row, 0);
    const int id = marker ? marker->data(Qt::UserRole).toInt() : 0;
    if (id <= 0)
        return;
    // The card always reopens at its default spot, wherever it was dragged before.
    moveCueCard(QPointF(kCueCardLeft, kCueCardTop));
    picQCard->show();
    picQCard->raise();
    std::string name;
    std::string abbreviation;
    std::string daily;
    std::string weekly;
    std::string monthly;
    const std::string advice = DataBaseDef::GetIndicatorCueCard(id, name, abbreviation, daily, weekly, monthly);
    auto setText = [](QLabel* l, const std::string& text) { l->setText(platform::qt::toQString(text)); };
    // With no advice text the card shows kNoCueCardText and empties every field, so nothing from a
    // previous indicator remains.
    if (!advice.empty()) {
        txtQCard->setPlainText(platform::qt::toQString(advice));
        setText(labQCardName, name);
        setText(labQCardAbbreviation, abbreviation);
        setText(labQCardValues[0], daily);
        setText(labQCardValues[1], weekly);
        setText(labQCardValues[2], monthly);
    } else {
        txtQCard->setPlainText(QString::fromLatin1(kNoCueCardText));
        for (QLabel* l : {labQCardName, labQCardAbbreviation, labQCardValues[0], labQCardValues[1], labQCardValues[2]})
            l->clear();
    }
}

void frmChartInfo::Picture1_MouseDown(double x, double y)
{
    // The drag state is shared through print::panelDragState with other draggable panels. -1 marks
    // a drag in progress, and a press during one is ignored. The start point is in twips, relative
    // to the handle.
    auto& drag = print::panelDragState();
    if (drag.Dragging)
        return;
    drag.Dragging = -1;
    drag.StartX = static_cast<float>(x);
    drag.StartY = static_cast<float>(y);
}

void frmChartInfo::Picture1_MouseMove(double x, double y)
{
    const auto& drag = print::panelDragState();
    if (!drag.Dragging)
        return;
    const QPointF at = cueCardTwips();
    // The handle moves with the card, so the pointer's offset from the grab point is the card's
    // movement. Example: a card at (80, 570) grabbed at (1000, 150) with the pointer now at (1200,
    // 100) moves to (280, 520). The clamps keep the left between -3135 and 3700 twips and the top
    // between 90 and 8200.
    const double left = std::clamp(static_cast<double>(std::lround(at.x() + x - drag.StartX)), -3135.0, 3700.0);
    const double top = std::clamp(static_cast<double>(std::lround(at.y() + y - drag.StartY)), 90.0, 8200.0);
    moveCueCard(QPointF(left, top));
}

void frmChartInfo::Picture1_MouseUp()
{
    print::panelDragState().Dragging = 0;
}

void frmChartInfo::imgDA5Width_MouseDown(double x)
{
    // A press on the left half passes the display screens' MinChartWidthShare to the window's
    // SetDAWidth; a press on the right half passes a fixed 0.955.
    float share = x < twips(imgDA5Width->width()) / 2 ? chart::displayScreens().MinChartWidthShare : 0.955f;
    m_window.SetDAWidth(share);
}

void frmChartInfo::picTabControl_MouseDown(double x)
{
    auto* strip = static_cast<TabStrip*>(picTabControl);
    const double wt = twips(picTabControl->width());
    picTabControl->raise();
    picQCard->hide();
    // Every page and the cue card are hidden first, so exactly one page shows afterwards.
    for (QWidget* frame : std::initializer_list<QWidget*>{fmeChart, fmeNotes, fmeProfile, fmeTradePlanner})
        frame->hide();
    // Example: a strip 3210 twips wide gives Chart below 802.5, Notes below 1605, Profile below
    // 2407.5 and Planner beyond.
    if (x < wt * 0.25) {
        m_page = 0;
        fmeChart->show();
    } else if (x < wt * 0.5) {
        m_page = 1;
        fmeNotes->setGeometry(fmeChart->geometry());
        fmeNotes->show();
        // Opening the Notes page reloads the box from the window's SymbolComments each time,
        // replacing whatever the box held.
        txtMemo->setPlainText(platform::qt::toQString(m_window.state().SymbolComments));
        txtMemo->setFocus();
    } else if (x < wt * 0.75) {
        m_page = 2;
        fmeProfile->setGeometry(fmeChart->geometry());
        fmeProfile->show();
    } else {
        m_page = 3;
        // The planner page runs under the tab strip, so the strip is raised again after the page
        // is shown.
        placePlanner();
        fmeTradePlanner->show();
        picTabControl->raise();
        planner->PreparePage();
    }
    strip->selected = m_page;
    strip->update();
}

void frmChartInfo::selectPage(int16_t page, bool isRecFile)
{
    const double wt = twips(picTabControl->width());
    switch (page) {
    case 0:
        // Each case aims 100 twips inside the wanted quarter, imitating a click there. Pages
        // outside 0 to 3 change nothing.
        picTabControl_MouseDown(100);
        break;
    case 1:
        picTabControl_MouseDown(wt * 0.5 - 100);
        break;
    case 2:
        picTabControl_MouseDown(wt * 0.5 + 100);
        break;
    case 3:
        picTabControl_MouseDown(wt - 100);
        break;
    default:
        break;
    }
    // This heading text is what marketReportMode later detects; it is not reset here.
    if (page == 1 && isRecFile) {
        Label1[3]->setText(QStringLiteral("Make Market Reports"));
        Label1[3]->adjustSize();
    }
}

bool frmChartInfo::marketReportMode() const
{
    // Market report mode is chosen by the notes heading alone, matching "MAKE" in any case.
    return Label1[3]->text().toUpper().contains(QStringLiteral("MAKE"));
}

void frmChartInfo::btnClear_Click()
{
    txtMemo->clear();
}

bool frmChartInfo::saveMarketReport()
{
    const chart::ChartState& s = m_window.state();
    const auto& state = programState();
    const auto answer = platform::InputBox(
        kMarketReportPrompt, kMarketReportTitle,
        ChartInformation::MarketReportFileName(state.ProgramFolder, state.TodaySerial, s.LoadedSymbol));
    // A cancelled or blank answer saves nothing and still returns true, so btnsave_Click treats it
    // as a success.
    const std::string given = answer ? platform::text::trim(*answer) : std::string();
    if (given.empty())
        return true;
    std::string folder;
    std::string name;
    if (!ChartInformation::SplitMarketReportPath(given, folder, name)) {
        platform::Beep();
        platform::MsgBox(kMarketReportNameMessage, platform::MB_Critical, kMarketReportTitle);
        return false;
    }
    if (!FolderFunctions::CreateFolderPath(folder)) {
        platform::Beep();
        platform::MsgBox(kPathErrorMessage, platform::MB_Critical, kPathErrorTitle);
        return false;
    }
    std::string path = platform::paths::join(folder, name);
    int16_t isRec = 1;
    int16_t holdWarning = 0;
    // The memo text is saved into the active chart as a report (isRec 1). The result is true only
    // for SaveOutcome::Saved.
    return m_window.activeCharts().SaveActiveChart(path, platform::text::trim(platform::qt::fromQString(
                                                             txtMemo->toPlainText())),
                                                   isRec, holdWarning) == chart::SaveOutcome::Saved;
}

bool frmChartInfo::saveNotes()
{
    chart::ChartState& s = m_window.state();
    const std::string text = platform::text::trim(platform::qt::fromQString(txtMemo->toPlainText()));
    const std::string source = platform::text::upper(platform::text::trim(s.SourceFile));
    // A trimmed source ending in .PAC, in any case, sends the notes into that portfolio chart
    // file; any other chart saves symbol comments into LoadedFile.
    const bool portfolioChart = source.size() >= 4 && source.ends_with(".PAC");
    const std::string target = portfolioChart ? platform::text::trim(s.SourceFile) : s.LoadedFile;
    // Cleared first, so a failure reports only an errno set by this save.
    errno = 0;
    const bool saved = portfolioChart ? ChartInformation::SavePortfolioChartNotes(target, text)
                                      : DataFileRoutines::SaveSymbolComments(target, text);
    if (!saved) {
        // A file that could not be written (marked read-only, a full disk)
        // says why; it is as it was.
        const int error = errno;
        const std::string reason = error != 0 ? ": " + platform::writeErrorText(target, error) : "";
        platform::Beep();
        platform::MsgBox(std::string(kNotesNotSavedMessage) + target + reason + ".", platform::MB_Critical,
                         kSaveNotesTitle);
        return false;
    }
    // Only symbol comments update the window's copy and its memo light.
    if (!portfolioChart) {
        s.SymbolComments = text;
        m_window.SwitchMemoLight(!s.SymbolComments.empty());
    }
    return true;
}

void frmChartInfo::btnsave_Click()
{
    chart::ChartState& s = m_window.state();
    const bool saved = marketReportMode() ? saveMarketReport() : saveNotes();
    const std::string source = platform::text::trim(s.SourceFile);
    // The rewrite happens whether or not the notes were saved. The active file type is restored
    // afterwards, even though the save is made as Ordinary.
    if (platform::text::upper(source).ends_with(".ACT")) {
        // The active chart is written again in place, as the kind it was
        // opened as, even after a market report made the window a report.
        const uint8_t kind = s.ActiveFileType;
        s.ActiveFileType = chart::ActiveKind::Ordinary;
        std::string path = source;
        int16_t isRec = 0;
        int16_t holdWarning = -1;
        m_window.activeCharts().SaveActiveChart(path, "", isRec, holdWarning);
        s.ActiveFileType = kind;
    }
    // NotesChanged stays set after a failure, so AskSaveChartNotes will ask again.
    if (saved)
        NotesChanged = false;
}

void frmChartInfo::AskSaveChartNotes()
{
    // Asks only when something has been typed since the last successful save. Yes takes the same
    // path as the Save button.
    if (!NotesChanged)
        return;
    if (platform::MsgBox(kSaveNotesQuestion, platform::MB_YesNo + platform::MB_Question, kSaveNotesTitle) ==
        platform::IDYES)
        btnsave_Click();
}

bool frmChartInfo::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
    // Only key presses that produce text count as changes, so arrow keys do not mark the notes
    // changed.
    if (watched == txtMemo && type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        NotesChanged = true;
    else if ((watched == grdStats || watched == grdFundStats) && type == QEvent::FocusIn)
        hideCueCard();
    else if (watched == grdIndStats->viewport() && type == QEvent::MouseButtonRelease)
        grdIndStats_MouseUp(grdIndStats->rowAt(mouse()->position().toPoint().y()), twips(mouse()->position().x()));
    else if (watched == imgQCardHide && type == QEvent::MouseButtonRelease)
        hideCueCard();
    else if (watched == Picture1 && type == QEvent::MouseButtonPress)
        Picture1_MouseDown(twips(mouse()->position().x()), twips(mouse()->position().y()));
    else if (watched == Picture1 && type == QEvent::MouseMove)
        Picture1_MouseMove(twips(mouse()->position().x()), twips(mouse()->position().y()));
    else if (watched == Picture1 && type == QEvent::MouseButtonRelease)
        Picture1_MouseUp();
    else if (watched == imgDA5Width && type == QEvent::MouseButtonPress)
        imgDA5Width_MouseDown(twips(mouse()->position().x()));
    else if (watched == btnDA5Close && type == QEvent::MouseButtonRelease)
        m_window.btnDA5Close_Click();
    // Every event is passed on, so the watched widgets still handle it themselves.
    return QWidget::eventFilter(watched, event);
}

} // namespace tradeplanner
