/*
 * Draws a column of indicator rows and turns pointer moves and presses over them into indicator
 * commands, settings windows and tool tips. mouseMoveEvent converts the pointer position to twips,
 * RowAt maps it to a row, and picToolBar2_MouseMove moves the imgIndButton highlight there and
 * records HoveredIndicatorButton. mousePressEvent then acts on that recorded row through
 * imgIndButton_MouseDown. kRows supplies each row's settings id, menu command, short name and tip
 * template, which ButtonTip fills from the current indicator settings. A small panel above the
 * rows holds the clear and optimiser buttons.
 */
#include <shell/IndicatorToolBar.h>

#include <shell/IndicatorMenu.h>
#include <shell/MainCommands.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>

#include <signals/OptimisedValues.h>
#include <signals/frmFloatInd.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/twips.h>

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace IndicatorToolBar {

namespace {

// Tool-tip and picture of every row, top to bottom.
const std::array<Row, kRowCount> kRows = {{
    {37, "mnuIndATR(0)", "ATR", "Average True Range {1} Period"},
    {10, "mnuIndBB", "BB", "Bollinger Bands {1},{3},{4},{6}"},
    {50, "mnuIndCCI", "CCI", "Commodity Channel Index {1} Period"},
    {16, "", "DMI", "Directional Movement ADXR, ADX, DI+, DI-, DX"},
    {22, "mnuIndDMO", "DMO", "Diverging Momentum Osc {1} Period"},
    {84, "mnuIndDUI", "BMB", "Dunmore Big Money Barometer"},
    {83, "mnuIndDTI", "BMI", "Dunmore Big Money Index"},
    {35, "mnuIndGan", "GSW", "Gann Swing {1} Period"},
    {41, "mnuIndOther(0)", "LRI", "Linear Regression Indicator {1} Period, {6} HShift"},
    {6, "mnuIndMA1", "MA1", "{P}Moving Average {1} Period, {6} HShift"},
    {38, "mnuIndMA2", "MA2", "{P}Moving Average {1} Period, {6} HShift"},
    {39, "mnuIndMA3", "MA3", "{P}Moving Average {1} Period, {6} HShift"},
    {40, "mnuIndMA4", "MA4", "{P}Moving Average {1} Period, {6} HShift"},
    {7, "mnuIndMACD", "MACD", "MACD {1},{2},{3}"},
    {9, "mnuIndMACDH", "MCH", "MACD Histogram {1},{2},{3}"},
    {62, "mnuIndMax", "MAX", "{P}Moving Average Crossover {1},{3}, {6} HShift"},
    {24, "mnuIndMFI", "MFI", "Money Flow Index {1} Period"},
    {25, "mnuIndMMA", "MMA", ""},
    {27, "mnuIndMOM", "MOM", "Momentum Oscillator {1} Period"},
    {28, "mnuIndOBV", "OBV", "On Balance Volume"},
    {29, "mnuIndPO", "PO", "{P}Price Oscillator {1},{3} Period"},
    {30, "mnuIndPOH", "POH", "{P}Price Oscillator Histogram {1},{3} Period"},
    {31, "mnuIndPPV", "PPV", "Percentage Price and Volume"},
    {21, "mnuIndOther(2)", "SAR", "Parabolic Stop and Reverse {1},{2}"},
    {42, "mnuIndRIR", "RIR", "Range Indicator - Rising {1} Period"},
    {45, "mnuIndRIF", "RIF", "Range Indicator - Falling {1} Period"},
    {32, "mnuIndROC", "ROC", "Rate Of Change {1} Period"},
    {1, "mnuIndRSI", "RSI", "Relative Strength Index {1} Period"},
    {2, "mnuIndSTOF", "STF", "Fast Stochastic {1},{2},{3}"},
    {4, "mnuIndSTOS", "STS", "Slow Stochastic {1},{2},{3}"},
    {13, "mnuIndTB", "TB", "Trading Bands {1},{3},{4},{6}"},
    {23, "mnuIndMAV", "VMA", "Moving Average on Volume {1} Period, {6} HShift"},
    {69, "mnuIndVol", "VOL", "Volume or Right click to turn On/Off average volume display"},
    {36, "mnuIndWR", "%R", "Williams %R {1} Period"},
}};

// The ids whose rows may show the average type.
constexpr int16_t kAverageTypeIds[] = {6, 23, 29, 30, 38, 39, 40, 62, 64};

// One chooser entry: the menu command to run and the settings id to open for the matching answer.
struct DirectionalChoice {
    const char* command;
    int16_t id;
};
// Entry i serves answer i for running and answer 10 + i for settings; e.g. answer 1 runs
// "mnuIndADX" and answer 11 opens settings id 19.
constexpr DirectionalChoice kDirectionalChoices[] = {
    {"mnuIndADXR", 20}, {"mnuIndADX", 19}, {"mnuIndDMPlus", 16}, {"mnuIndDMMinus", 17}, {"mnuIndDX", 18},
};

// Gives the text that replaces "{P}" in a tip: empty for ids outside kAverageTypeIds, else chosen
// by Value2, so id 6 with Value2 2 gives "W_", and any value other than 1 or 2 gives "S_".
std::string averagePrefix(int16_t id, const IndicatorSetting& record)
{
    if (std::find(std::begin(kAverageTypeIds), std::end(kAverageTypeIds), id) == std::end(kAverageTypeIds))
        return {};
    if (record.Value2 == 1.0f)
        return "E_";
    if (record.Value2 == 2.0f)
        return "W_";
    return "S_";
}

// Twips to the nearest whole pixel.
int pixels(double twips)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(twips)));
}

// The top of the band of pointer positions that selects row n, which is
// centred on the row's top edge (twips).
double bandTop(int n)
{
    return kFirstRowTop + kRowHeight * n - kRowHeight / 2;
}

// A row's picture and its highlight lie over the band that selects the row,
// from its first pixel whose pointer position selects the row: the pointer
// is always over the picture it highlights, and every pixel of a picture
// selects it.
int rowTop(int n)
{
    return static_cast<int>(std::ceil(platform::pixelsFromTwips(bandTop(n))));
}

// The pictures' left edge (twips).
constexpr double kPictureLeft = 10;

// What a row's picture shows beside its text: the kind of drawing the
// indicator makes.
enum class Glyph { Overlay, Oscillator, Histogram, Volume };

// Keyed by row index, not by id, so a row moved within kRows needs its case moved too; unlisted
// rows draw the oscillator wave. E.g. row 14 (MCH) is a histogram and row 32 (VOL) volume bars.
Glyph glyphOf(int row)
{
    switch (row) {
    case 1: case 7: case 8: case 9: case 10: case 11: case 12: case 15: case 17: case 23: case 30:
        return Glyph::Overlay;
    case 5: case 14: case 21:
        return Glyph::Histogram;
    case 19: case 22: case 31: case 32:
        return Glyph::Volume;
    default:
        return Glyph::Oscillator;
    }
}

// Paints one row: a gradient face with a line along its bottom, an 8-pixel-wide glyph near the
// left edge, then the row's short name in a darker shade of the glyph's ink.
void drawRowPicture(QPainter& p, int row, const QRect& r)
{
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(0xF6, 0xF6, 0xF6));
    face.setColorAt(1, QColor(0xD8, 0xD8, 0xD8));
    p.fillRect(r, face);
    p.setPen(QColor(0xB0, 0xB0, 0xB0));
    p.drawLine(r.bottomLeft(), r.bottomRight());

    const Glyph glyph = glyphOf(row);
    // The glyph box starts 2 pixels in and ends 3 above the bottom, so its height follows the row
    // height.
    const QRectF g(r.left() + 2, r.top() + 2, 8, r.height() - 5);
    QColor ink;
    switch (glyph) {
    case Glyph::Overlay: {
        ink = QColor(0x20, 0x40, 0xC0);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        // Three bars at x offsets 1, 4 and 7; the middle one starts 2 pixels lower.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(g.left() + 1 + 3 * i, g.top() + 2 + i % 2 * 2), QPointF(g.left() + 1 + 3 * i, g.bottom()));
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(g.left(), g.bottom() - 2), QPointF(g.right(), g.top() + 1));
        break;
    }
    case Glyph::Oscillator: {
        ink = QColor(0x10, 0x70, 0x30);
        QPainterPath wave;
        wave.moveTo(g.left(), g.center().y());
        // Two cubic segments make one wave: up and back to the centre line, then down and back to
        // it at the right edge.
        wave.cubicTo(g.left() + 2.5, g.top() - 1, g.left() + 4, g.top() - 1, g.center().x(), g.center().y());
        wave.cubicTo(g.left() + 5.5, g.bottom() + 1, g.right() - 1, g.bottom() + 1, g.right(), g.center().y());
        p.setPen(QPen(ink, 1.2));
        p.drawPath(wave);
        break;
    }
    case Glyph::Histogram: {
        ink = QColor(0xB0, 0x20, 0x20);
        const double mid = g.center().y();
        // Since y grows downward, negative heights draw above the centre line and positive ones
        // below; e.g. -3 fills from mid-3 to mid.
        const double heights[] = {-3, -4.5, -2, 2, 3.5};
        for (int i = 0; i < 5; ++i)
            p.fillRect(QRectF(g.left() + 1.6 * i, std::min(mid, mid + heights[i]), 1.2, std::abs(heights[i])), ink);
        break;
    }
    case Glyph::Volume: {
        ink = QColor(0x80, 0x50, 0x10);
        // Bars stand on the box's bottom edge.
        const double heights[] = {3, 6, 4, 7};
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(g.left() + 2 * i, g.bottom() - heights[i], 1.4, heights[i]), ink);
        break;
    }
    }

    QFont font = p.font();
    const QString text = QString::fromUtf8(kRows[static_cast<std::size_t>(row)].shortName);
    // Four-character names such as "MACD" get the 8-pixel font so they fit; shorter ones get 9.
    font.setPixelSize(text.size() > 3 ? 8 : 9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink.darker(130));
    // The text starts 10 pixels in, past the glyph, and stops above the bottom line.
    p.drawText(QRect(r.left() + 10, r.top(), r.width() - 10, r.height() - 1), Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace

const std::array<Row, kRowCount>& Rows()
{
    return kRows;
}

// Zeroes all 51 slots, then copies the row ids, in row order, into the leading ones; kRows must
// not hold more than 51 rows.
void SetupIndicatorToolBar(std::array<int16_t, 51>& IndicatorButtonIds)
{
    IndicatorButtonIds.fill(0);
    for (std::size_t i = 0; i < kRows.size(); ++i)
        IndicatorButtonIds[i] = kRows[i].id;
}

// Rounding selects row n while y lies within about half a row height of row n's top edge;
// positions above the first row give negative numbers, which ButtonTip and imgIndButton_MouseDown
// reject.
int RowAt(double y)
{
    return static_cast<int>(platform::roundHalfEven((y - kFirstRowTop) / kRowHeight));
}

// Returns nothing when n is outside the rows. The settings are indexed by the row's id, not by n.
std::optional<std::string> ButtonTip(int n, const IndicatorSettingsArray& settings)
{
    if (n < 0 || n >= kRowCount)
        return std::nullopt;
    const Row& row = kRows[static_cast<std::size_t>(n)];
    const IndicatorSetting& record = settings[row.id];
    // Row id 25 has an empty template; its tip depends only on whether Value5 is nonzero.
    if (row.id == 25)
        return record.Value5 != 0 ? "Hull - Multi Moving Average" : "Guppy - Multi Moving Average";
    std::string tip;
    for (const char* c = row.tip; *c; ++c) {
        // A brace, one character and a closing brace form a placeholder; testing c[1] first stops
        // a '{' at the end from reading past the string. "{d}" takes the formatted
        // record.value(d), so "Average True Range {1} Period" shows value 1.
        if (c[0] == '{' && c[1] && c[2] == '}') {
            if (c[1] == 'P')
                tip += averagePrefix(row.id, record);
            else
                tip += platform::generalNumber(record.value(c[1] - '0'));
            // Skips the placeholder's character and the closing brace together with the loop's own
            // increment.
            c += 2;
            continue;
        }
        tip += *c;
    }
    return tip;
}

// Answers 0 to 4 give a command to run; any other answer gives null.
const char* DirectionalCommand(int answer)
{
    return answer >= 0 && answer < 5 ? kDirectionalChoices[answer].command : nullptr;
}

// Answers 10 to 14 give a settings id; any other gives 0, which openSettings answers with a beep.
int16_t DirectionalSettingsId(int answer)
{
    return answer >= 10 && answer < 15 ? kDirectionalChoices[answer - 10].id : 0;
}

ToolBar::ToolBar(MainCommands::CommandCollection& commands, IndicatorMenu::IndicatorCommands& indicators,
                 QWidget* parent)
    : QWidget(parent), m_commands(commands), m_indicators(indicators)
{
    setObjectName("picToolBar2");
    // Tracking delivers moves without a button held, so the highlight can follow the pointer.
    setMouseTracking(true);
    setAutoFillBackground(true);
    // No minimum height: a short main window (monitor mode takes half the
    // screen) clips the lower rows rather than growing past the screen.
    SetupIndicatorToolBar(IndicatorButtonIds);

    Picture2 = new QWidget(this);
    Picture2->setObjectName("Picture2");
    // The panel is rowTop(0) high, so it ends where the first row's picture starts.
    Picture2->setGeometry(0, 0, 42, rowTop(0));
    // The filters on the panel and both buttons let eventFilter reset the highlight when the
    // pointer goes there.
    Picture2->installEventFilter(this);
    btnHideLeftTB = new QPushButton("<", Picture2);
    btnHideLeftTB->setObjectName("btnHideLeftTB");
    btnHideLeftTB->setToolTip("Clear Indicator");
    btnHideLeftTB->setGeometry(1, 0, 19, rowTop(0) - 1);
    btnUseOptimiser = new QPushButton("O", Picture2);
    btnUseOptimiser->setObjectName("btnUseOptimiser");
    btnUseOptimiser->setToolTip("Optimiser values");
    btnUseOptimiser->setGeometry(21, 0, 19, rowTop(0) - 1);
    for (QPushButton* button : {btnHideLeftTB, btnUseOptimiser}) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
    connect(btnHideLeftTB, &QPushButton::clicked, this, [this] { btnHideLeftTB_Click(); });
    connect(btnUseOptimiser, &QPushButton::clicked, this, [this] { btnUseOptimiser_Click(); });

    // The highlight lets the mouse through: the tool bar tracks the pointer
    // and takes the press on it.
    imgIndButton = new QLabel(this);
    imgIndButton->setObjectName("imgIndButton");
    imgIndButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One row high; picToolBar2_MouseMove sets its position.
    imgIndButton->setGeometry(1, 0, 36, pixels(kRowHeight));
    hideHighlight();

    // Returns the answer the directional row acts on; it can be replaced with another chooser.
    ChooseDirectionalIndicator = [this] { return frmFloatInd::ChooseIndicator(this, imgIndButton); };
}

// Removes the box, parks the label at the top and hides it; mousePressEvent and event ignore a
// hidden highlight.
void ToolBar::hideHighlight()
{
    imgIndButton->setFrameShape(QFrame::NoFrame);
    imgIndButton->move(imgIndButton->x(), 0);
    imgIndButton->hide();
}

// Spans rowTop(row) to rowTop(row + 1), so neighbouring pictures meet with no gap or overlap; the
// width never drops below 1 pixel.
QRect ToolBar::RowPicture(int row) const
{
    const int left = pixels(kPictureLeft);
    return {left, rowTop(row), std::max(1, width() - 6), rowTop(row + 1) - rowTop(row)};
}

void ToolBar::picToolBar2_MouseMove(double x, double y)
{
    // Above the first row's picture lie the small buttons' panel.
    if (y < bandTop(0)) {
        hideHighlight();
        return;
    }
    const int n = RowAt(y);
    // The highlight follows the pointer over the pictures' whole width.
    if (x < platform::twipsFromPixels(RowPicture(0).right() + 1)) {
        if (n >= kRowCount) {
            hideHighlight();
        } else {
            imgIndButton->setGeometry(pixels(kPictureLeft), rowTop(n), imgIndButton->width(), imgIndButton->height());
            imgIndButton->setFrameShape(QFrame::Box);
            imgIndButton->show();
            HoveredIndicatorButton = n;
        }
    }
    ShowIndicatorButtonTip(n);
}

void ToolBar::ShowIndicatorButtonTip(int n)
{
    // An out-of-range row yields no tip, so the highlight keeps its previous one.
    if (const auto tip = ButtonTip(n, settingsStore().Indicators))
        imgIndButton->setToolTip(QString::fromStdString(*tip));
}

// Acts on the last hovered row. A left press runs an ordinary row's command; on the directional
// row it asks the chooser, whose answers 0 to 9 may run a command and answers from 10 open
// settings. A right press toggles average volume on the volume row and opens settings on any other
// row. Other buttons do nothing.
void ToolBar::imgIndButton_MouseDown(Qt::MouseButton button)
{
    const int row = HoveredIndicatorButton;
    if (row < 0 || row >= kRowCount)
        return;
    int answer = 0;
    if (button == Qt::LeftButton) {
        if (row != kDirectionalRow) {
            if (const auto* command = IndicatorMenu::FindMenuCommand(kRows[static_cast<std::size_t>(row)].command))
                m_indicators.Run(*command);
            return;
        }
        imgIndButton->setFrameShape(QFrame::NoFrame);
        // With no chooser the answer is -1, which runs nothing.
        answer = ChooseDirectionalIndicator ? ChooseDirectionalIndicator() : -1;
        if (answer <= 9) {
            if (const char* name = DirectionalCommand(answer))
                m_indicators.Run(*IndicatorMenu::FindMenuCommand(name));
            return;
        }
    } else if (button != Qt::RightButton) {
        return;
    }
    // The right button, or a chooser's settings answer.
    if (row == kVolumeRow) {
        // The flag is flipped in the program state and copied into the display screens' settings;
        // only the current screen, if any, is replotted.
        auto& show = programState().ShowAvgVolume;
        show = !show;
        chart::displayScreens().Settings.ShowAvgVolume = show;
        if (frmDisplayScreen* window = chart::displayScreens().currentScreen())
            window->ReplotVolume();
        return;
    }
    // On the directional row this is reached only with a chooser answer of 10 or more.
    openSettings(row == kDirectionalRow ? DirectionalSettingsId(answer) : kRows[static_cast<std::size_t>(row)].id);
}

void ToolBar::openSettings(int16_t id)
{
    if (id <= 0) {
        platform::Beep();
        return;
    }
    m_indicators.hooks.ShowIndicatorSettings(id);
}

void ToolBar::btnHideLeftTB_Click()
{
    m_commands.trigger("mnuCLear(2)");
}

void ToolBar::btnUseOptimiser_Click()
{
    // Each click flips the shared optimiser switch and tells the user which values are now in use.
    bool& use = TradingSignals::optimiserSwitches().UseOptimiserValues;
    use = !use;
    MessageCatalogue::DisplayMessage(use ? kOptimiserValuesMessage : kDefaultValuesMessage, platform::MB_Information);
}

// Moves the highlight to the top without a box; it does not hide it.
void ToolBar::Picture2_Click()
{
    imgIndButton->move(imgIndButton->x(), 0);
    imgIndButton->setFrameShape(QFrame::NoFrame);
}

void ToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int row = 0; row < kRowCount; ++row)
        drawRowPicture(p, row, RowPicture(row));
}

void ToolBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // picToolBar2_MouseMove works in twips, so pixel positions are converted first.
    picToolBar2_MouseMove(platform::twipsFromPixels(at.x()), platform::twipsFromPixels(at.y()));
}

void ToolBar::mousePressEvent(QMouseEvent* event)
{
    // Only a press inside the visible highlight acts; anywhere else it is ignored.
    if (imgIndButton->isVisible() && imgIndButton->geometry().contains(event->position().toPoint()))
        imgIndButton_MouseDown(event->button());
}

bool ToolBar::event(QEvent* event)
{
    // The tip is shown only while the pointer is on the visible highlight and hidden elsewhere;
    // the event is always taken as handled.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (imgIndButton->isVisible() && imgIndButton->geometry().contains(help->pos()))
            QToolTip::showText(help->globalPos(), imgIndButton->toolTip(), this, imgIndButton->geometry());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool ToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // Moving over or entering either small button, or releasing on the panel, resets the
    // highlight; the event still goes to the default handling.
    const bool smallButton = watched == btnHideLeftTB || watched == btnUseOptimiser;
    if (smallButton && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter))
        Picture2_Click();
    if (watched == Picture2 && event->type() == QEvent::MouseButtonRelease)
        Picture2_Click();
    return QWidget::eventFilter(watched, event);
}

} // namespace IndicatorToolBar
