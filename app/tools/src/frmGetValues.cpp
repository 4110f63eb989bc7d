/*
 * Runs a small modal dialog that gathers a few figures for chart tools, with one layout ("page")
 * per tool taken from programState().DialogMode. ShowGetValues sets the mode, then builds the
 * window: the constructor calls buildControls, then setUpPage, then fits the title and the unit
 * labels. It then runs the window, or hands it to a script hook, and clears the mode again. Values
 * go in and out through one static array from DialogValues: setUpPage prefills the rows from it,
 * Plot writes the rows or the study settings back into it, and Close zeroes its first three
 * entries. On several pages the txtValue rows stay hidden and act as carriers that radio buttons
 * and side boxes fill, so Plot can read every page the same way.
 */
#include <tools/frmGetValues.h>
#include <tools/RubberBand.h>

#include <chart/drawing/Layers.h>
#include <chart/windows/DisplayScreens.h>

#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/dialogs.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace tools {

using MiscFunctions::CheckedBoxNumber;

namespace {

// A null format gives general formatting; otherwise the pattern is applied, e.g. 28 with "0.00"
// gives "28.00".
QString number(double value, const char* format)
{
    return platform::qt::toQString(format ? platform::formatNumber(value, format) : platform::generalNumber(value));
}

// Parallel to kHugValues: option i shows kHugCaptions[i] and writes kHugValues[i], so "Standard"
// writes "8". setUpPage maps a stored factor back to an index with the same five numbers.
constexpr const char* kHugCaptions[] = {"Tight", "Close", "Standard", "Medium", "Loose"};
constexpr const char* kHugValues[] = {"2", "5", "8", "12", "25"};
// The index of the chosen caption, 0 to 5, is what optArrType_Click writes into txtValue[2].
constexpr const char* kArrowCaptions[] = {"Enter Long Trade",  "Exit Long Trade",  "Enter Short Trade",
                                          "Exit Short Trade",  "Marker Arrow Up",  "Marker Arrow Down"};
// Parallel to kFslPercents: option i shows kFslCaptions[i] and stores kFslPercents[i].
constexpr const char* kFslCaptions[] = {"23.60%", "38.20%", "50.00%", "61.80%", "100%"};
constexpr float kFslPercents[] = {23.6f, 38.2f, 50, 61.8f, 100};

// These are the two pages whose results come from the study frames, not from the three txtValue
// rows.
bool studyPage(int page)
{
    return page == GetValuesPage::ElderImpulse || page == GetValuesPage::BergBlueBar;
}

// Reads the low byte as red, the next as green and the third as blue, and ignores the top byte, so
// 0x0000FF gives pure red.
QColor qtColour(uint32_t rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// The "rgb" property keeps the exact value for boxColour to read back. The Window palette colour
// only shows because colourBox turns on auto-fill.
void setBoxColour(QLabel* box, uint32_t colour)
{
    box->setProperty("rgb", colour);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, qtColour(colour));
    box->setPalette(palette);
}

// A box whose property was never set reads as 0, because an invalid QVariant converts to 0.
uint32_t boxColour(const QLabel* box)
{
    return box->property("rgb").toUInt();
}

// Positions are in pixels, not twips. The label is sized to its text before it is placed.
QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(x, y);
    return label;
}

// Each study box has a fixed size of 34 by 20 pixels, placed in pixels within its frame.
QLineEdit* studyBox(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setGeometry(x, y, 34, 20);
    return box;
}

// Caption i belongs to bit 1 << i of the stored Gann mask. buildGannFrame puts that bit on the
// checkbox, and Plot adds up the bits of the checked boxes.
constexpr const char* kGannCaptions[kGannRatioCount] = {"Ratio 1:2", "Ratio 1:3", "Ratio 1:4", "Ratio 1:8",
                                                        "Ratio 2:1", "Ratio 3:1", "Ratio 4:1", "Ratio 8:1"};
// The index is the candle style stored in CandleChartStyle, from 0 to 2.
constexpr const char* kCandleCaptions[] = {"Standard Candles", "Continuation Candles", "American Candles"};

// A small picture of a candle type: two candles, the second closing higher.
QPixmap candlePicture(int type)
{
    // The picture is 28 by 28 pixels, the same size as the Image1 labels that show it.
    QPixmap picture(28, 28);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const QColor green(0, 160, 0);
    const QColor red(220, 0, 0);
    // Draws a wick from top to bottom at the candle's centre (x + 4), then an 8-pixel-wide body
    // from bodyTop to bodyBottom, either filled or white.
    auto candle = [&](int x, int top, int bodyTop, int bodyBottom, int bottom, QColor colour, bool filled) {
        painter.setPen(colour);
        painter.drawLine(x + 4, top, x + 4, bottom);
        painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::white));
        painter.drawRect(x, bodyTop, 8, bodyBottom - bodyTop);
    };
    // Any type other than 1 or 2 draws the standard picture.
    switch (type) {
    case 1: // hollow when today closed above yesterday
        candle(3, 9, 12, 21, 26, red, true);
        candle(16, 2, 5, 14, 19, green, false);
        break;
    case 2: // hollow when the close is above the open, red below yesterday's close
        candle(3, 4, 7, 16, 21, green, true);
        candle(16, 7, 10, 18, 24, red, false);
        break;
    default:
        candle(3, 9, 12, 21, 26, red, true);
        candle(16, 2, 5, 14, 19, green, true);
        break;
    }
    return picture;
}

} // namespace

// leadingNumber takes the number at the start of the stored text; kDefaultGannRatios is used when
// nothing is stored. Bit i turns on kGannCaptions[i].
int ReadGannRatios()
{
    // Eight ratios, each with a bit of its own: up to 255.
    return int(platform::text::leadingNumber(
        MainIni::ReadINI("Gann Fan Index", std::to_string(kDefaultGannRatios), 1, 0, 255)));
}

// The text is shown in Label4. It keeps its \r\n line ends, and optCandlestick_Click removes the
// \r before display. Any type other than 1 or 2 gets the standard text.
const char* CandlestickCueCard(int type)
{
    switch (type) {
    case 1:
        return "This chart type is exactly the same as the Standard\r\n"
               "candlestick chart with regards to the colour of the\r\n"
               "candle, except, that it also shows the relationship\r\n"
               "between the closing price of today and yesterday.\r\n"
               "If today closes higher that yesterday then the body\r\n"
               "of the candle will be hollow. If today closes lower\r\n"
               "than yesterday the body will be filled.";
    case 2:
        return "This chart type is the opposite to the Standard\r\n"
               "candlestick chart because it uses hollow and filled\r\n"
               "candles to indicate the relationship between the open\r\n"
               "and closing prices and colours (red and green by\r\n"
               "default) to indicate the Close / Close relationship.\r\n"
               "If today's close is above today's open, then a hollow\r\n"
               "candlestick is drawn. If today's close is below\r\n"
               "Today's open, then a filled candlestick is drawn.\r\n"
               "With regards to the colours, if today's close is\r\n"
               "above yesterdays close then the candle will be green,\r\n"
               "otherwise a red candle is drawn.";
    default:
        return "The Standard Candlestick chart uses green and red\r\n"
               "candles to display the relationship between the opening\r\n"
               "and closing prices. If the closing price is greater\r\n"
               "than the opening price the candle will be displayed in\r\n"
               "green using a green filled body between the opening and\r\n"
               "closing price. If the closing price is less than the\r\n"
               "opening price the candle will be a full body red candle.";
    }
}

// A function-local static: every dialog and every caller share this one zero-initialised array,
// and it lives for the rest of the program.
DialogValueList& DialogValues()
{
    static DialogValueList values{};
    return values;
}

void EraseDialogValues()
{
    DialogValues().fill(0);
}

// When this is set, ShowGetValues passes the built window to it instead of calling exec, and still
// reads accepted() afterwards.
std::function<void(frmGetValues&)>& GetValuesScript()
{
    static std::function<void(frmGetValues&)> script;
    return script;
}

// By default the calendar's start and result are passed through program state. The result is reset
// to 0 first, so a calendar closed without a pick returns 0, which btnArrDate_Click treats as
// "keep the start date".
std::function<int32_t(int32_t)>& ArrowDatePicker()
{
    static std::function<int32_t(int32_t)> picker = [](int32_t start) {
        auto& state = programState();
        state.CalendarStartDate = start;
        state.CalendarResultDate = 0;
        frmCalendar calendar(mainWindowLink().mdiMainStartup);
        calendar.exec();
        return state.CalendarResultDate;
    };
    return picker;
}

// DialogMode must be set before the window is built, because the one-argument constructor reads
// the page from it.
bool ShowGetValues(int page)
{
    auto& state = programState();
    state.DialogMode = int16_t(page);
    bool accepted = false;
    {
        frmGetValues window(mainWindowLink().mdiMainStartup);
        if (GetValuesScript())
            GetValuesScript()(window);
        else
            window.exec();
        // accepted() is read while the window still exists, and the scope ends only after this.
        accepted = window.accepted();
    }
    state.DialogMode = 0;
    return accepted;
}

std::optional<std::vector<double>> ShowStudyValues(int page)
{
    if (!ShowGetValues(page))
        return std::nullopt;
    const DialogValueList& v = DialogValues();
    // The Blue Bar page's StudyValues holds three figures and two colours, which gives five. Every
    // other page copies the first seven entries of the shared array.
    const std::size_t count = page == GetValuesPage::BergBlueBar ? 5 : 7;
    return std::vector<double>(v.begin(), v.begin() + std::ptrdiff_t(count));
}

// Delegates with the page stored in DialogMode, so ShowGetValues must have set it.
frmGetValues::frmGetValues(QWidget* parent) : frmGetValues(programState().DialogMode, parent) {}

// The order matters: buildControls creates every widget that setUpPage configures. setUpPage may
// resize the window. The title, the units and the right-hand strip are laid out last, against the
// final width.
frmGetValues::frmGetValues(int page, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmGetValues");
    setFont(chart::defaultChartFont());
    m_page = page;
    setWindowTitle("Get Values");
    int32_t left = 0;
    int32_t top = 0;
    ToolBarFunctions::GetFloatWindowPosition(left, top);
    move(left, top);
    // Default size in twips. Pages with frames set their own size in setUpPage.
    setFixedSize(TwipsToPixels(3225), TwipsToPixels(1880));
    buildControls();
    setUpPage();
    // "Point and Figure Chart" and the like are longer than the window is
    // wide: the window grows rather than have its caption cut.
    platform::qt::widenToShowCaption(*this);
    // The title spans the window less 240 twips, and its font is then shrunk until the text fits.
    labTitle->resize(width() - TwipsToPixels(240), labTitle->height());
    ToolBarFunctions::ShrinkFontToFit(labTitle);
    fitUnits();
    imgRightHandEnd->move(width() - 4 - imgRightHandEnd->width(), 0);
    imgRightHandEnd->resize(imgRightHandEnd->width(), height());
}

frmGetValues::~frmGetValues()
{
    // Unload: the floating windows' shared place.
    programState().FloatAutoPlayLeft = x();
    programState().FloatAutoPlayTop = y();
}

// Creates the rows, buttons and the three fixed frames for every page at once. The frames start
// hidden and setUpPage shows the one its page uses. The study, candlestick and Gann frames are
// only built by setUpPage.
void frmGetValues::buildControls()
{
    labTitle = new QLabel("Available Tools", this);
    labTitle->setObjectName("labTitle");
    QFont bold = labTitle->font();
    bold.setBold(true);
    labTitle->setFont(bold);
    labTitle->setGeometry(TwipsToPixels(120), TwipsToPixels(60), TwipsToPixels(3000), TwipsToPixels(360));
    // These texts stay in the boxes only when no page matches, in setUpPage's default case.
    const char* designTexts[] = {"28.00", "50", "10"};
    for (int i = 0; i < 3; ++i) {
        auto* prompt = new QLabel(this);
        prompt->setObjectName(QString("Label1(%1)").arg(i));
        prompt->setWordWrap(true);
        // Row i sits 480 + 380 * i twips from the top, so the rows are at 480, 860 and 1240.
        prompt->setGeometry(TwipsToPixels(120), TwipsToPixels(480 + 380 * i), TwipsToPixels(1250), TwipsToPixels(330));
        Label1[std::size_t(i)] = prompt;
        auto* box = new QLineEdit(designTexts[i], this);
        box->setObjectName(QString("txtValue(%1)").arg(i));
        box->setGeometry(TwipsToPixels(1400), TwipsToPixels(480 + 380 * i), TwipsToPixels(600), TwipsToPixels(300));
        // The filter gives these boxes select-all on focus, reformatting on focus loss and key
        // filtering.
        box->installEventFilter(this);
        prompt->setBuddy(box);
        txtValue[std::size_t(i)] = box;
    }
    // Label1[3] and Label1[4] are the unit labels beside rows 0 and 1. row, hideRow and fitUnits
    // find them at index + 3, and row 2 has no unit.
    for (int i = 3; i < 5; ++i) {
        auto* unit = new QLabel(i == 3 ? "($)" : "(c)", this);
        unit->setObjectName(QString("Label1(%1)").arg(i));
        unit->setGeometry(TwipsToPixels(2030), TwipsToPixels(480 + 380 * (i - 3)), TwipsToPixels(330), TwipsToPixels(300));
        Label1[std::size_t(i)] = unit;
    }
    btnPlot = new QPushButton("Plot", this);
    btnPlot->setObjectName("btnPlot");
    btnPlot->setDefault(true);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    // Plot is placed at top 480 and Close at top 900, both with left 2400 twips.
    placeButtons(480, 2400, 900);
    connect(btnPlot, &QPushButton::clicked, this, [this] { btnPlot_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });

    // The decoration at the right edge is kept plain: a dark strip there
    // reads as a window drawn wrong.
    imgRightHandEnd = new QLabel(this);
    imgRightHandEnd->setObjectName("imgRightHandEnd");
    // Only the width of 3 matters here. The constructor moves it to the right edge and stretches
    // it to the final height.
    imgRightHandEnd->resize(3, height());

    fmeHug = new QFrame(this);
    fmeHug->setObjectName("fmeHug");
    fmeHug->setFrameShape(QFrame::StyledPanel);
    (new QLabel("H.U.G Factor", fmeHug))->move(6, 2);
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(kHugCaptions[i], fmeHug);
        option->setObjectName(QString("optHugValue(%1)").arg(i));
        // The factor options sit at y 20 to 100. The shift rows below start at y 128, and the
        // trend page hides them by testing y >= 128.
        option->move(8, 20 + 20 * i);
        connect(option, &QRadioButton::clicked, this, [this, i] { optHugValue_Click(i); });
        optHugValue[std::size_t(i)] = option;
    }
    // Each shift box starts at "2.50". Its focus-out handler mirrors the formatted number into
    // txtValue[1] or txtValue[2].
    auto noiseBox = [this](const char* name, const char* caption, int y) {
        auto* label = new QLabel(caption, fmeHug);
        label->move(8, y + 3);
        auto* box = new QLineEdit("2.50", fmeHug);
        label->setBuddy(box);
        box->setObjectName(name);
        box->setGeometry(70, y, 40, 20);
        box->installEventFilter(this);
        (new QLabel("%", fmeHug))->move(114, y + 3);
        return box;
    };
    txtNoiseUp = noiseBox("txtNoiseUp", "Shift Up", 128);
    txtNoiseDwn = noiseBox("txtNoiseDwn", "Shift Down", 152);
    fmeHug->hide();

    fmeArrowType = new QFrame(this);
    fmeArrowType->setObjectName("fmeArrowType");
    fmeArrowType->setFrameShape(QFrame::StyledPanel);
    (new QLabel("Arrow Type", fmeArrowType))->move(6, 2);
    (new QLabel("Date", fmeArrowType))->move(8, 22);
    // Shows the chosen date as text, while btnArrDate_Click puts the date as a number into
    // txtValue[0].
    labArrDate = new QLabel(fmeArrowType);
    labArrDate->setObjectName("labArrDate");
    labArrDate->setFrameShape(QFrame::Panel);
    labArrDate->setFrameShadow(QFrame::Sunken);
    labArrDate->setGeometry(40, 20, 74, 18);
    btnArrDate = new QPushButton("...", fmeArrowType);
    btnArrDate->setObjectName("btnArrDate");
    btnArrDate->setGeometry(116, 19, 12, 20);
    connect(btnArrDate, &QPushButton::clicked, this, [this] { btnArrDate_Click(); });
    auto* priceCaption = new QLabel("Price", fmeArrowType);
    priceCaption->move(8, 46);
    txtArrPrice = new QLineEdit("0", fmeArrowType);
    priceCaption->setBuddy(txtArrPrice);
    txtArrPrice->setObjectName("txtArrPrice");
    txtArrPrice->setGeometry(40, 44, 60, 20);
    // On focus loss its text is copied into txtValue[1], which becomes v[1] after Plot.
    txtArrPrice->installEventFilter(this);
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(kArrowCaptions[i], fmeArrowType);
        option->setObjectName(QString("optArrType(%1)").arg(i));
        option->move(8, 72 + 20 * i);
        connect(option, &QRadioButton::clicked, this, [this, i] { optArrType_Click(i); });
        optArrType[std::size_t(i)] = option;
    }
    // Type 0 is checked by default, which matches the "0" that hideAllRows leaves in txtValue[2].
    optArrType[0]->setChecked(true);
    fmeArrowType->hide();

    FmeFSL = new QFrame(this);
    FmeFSL->setObjectName("FmeFSL");
    FmeFSL->setFrameShape(QFrame::StyledPanel);
    (new QLabel("Fibonacci Stop Loss", FmeFSL))->move(6, 2);
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(kFslCaptions[i], FmeFSL);
        option->setObjectName(QString("optFSL(%1)").arg(i));
        option->move(8, 20 + 20 * i);
        connect(option, &QRadioButton::clicked, this, [this, i] { optFSL_Click(i); });
        optFSL[std::size_t(i)] = option;
    }
    FmeFSL->hide();
}

// Only rows 0 and 1 have a unit label, and an empty unit hides it. The unit given for row 2 is
// ignored.
void frmGetValues::row(int index, const QString& prompt, const QString& text, const QString& unit)
{
    Label1[std::size_t(index)]->setText(prompt);
    txtValue[std::size_t(index)]->setText(text);
    if (index < 2) {
        QLabel* unitLabel = Label1[std::size_t(index + 3)];
        unitLabel->setText(unit);
        unitLabel->setVisible(!unit.isEmpty());
    }
}

// With keepPrompt, the box goes and the prompt widens into a full-width line of instruction. The
// hidden box still exists, and Plot still reads it.
void frmGetValues::hideRow(int index, bool keepPrompt)
{
    txtValue[std::size_t(index)]->hide();
    if (index < 2)
        Label1[std::size_t(index + 3)]->hide();
    QLabel* prompt = Label1[std::size_t(index)];
    if (!keepPrompt) {
        prompt->hide();
        return;
    }
    // An instruction takes the width of the row.
    prompt->setGeometry(TwipsToPixels(120), prompt->y(), TwipsToPixels(2250), prompt->height());
}

// For each of rows 0 and 1 with a visible unit, widens the unit to its text and shrinks the box so
// the unit fits left of any visible button that overlaps the row's height. The box is never
// narrower than 300 twips. Example in pixels: box at x 93 and width 40, a button at x 160, unit 30
// wide and a gap of 2: boxRight = min(133, 128) = 128, so the box becomes 35 wide and the unit
// moves to x 130.
void frmGetValues::fitUnits()
{
    for (int i = 0; i < 2; ++i) {
        QLabel* unit = Label1[std::size_t(i + 3)];
        QLineEdit* box = txtValue[std::size_t(i)];
        if (unit->isHidden() || unit->text().isEmpty() || box->isHidden())
            continue;
        unit->resize(std::max(unit->width(), unit->sizeHint().width()), unit->height());
        int limit = width();
        for (const QPushButton* button : {btnPlot, btnClose})
            if (!button->isHidden() && button->y() < unit->y() + unit->height() &&
                button->y() + button->height() > unit->y())
                limit = std::min(limit, button->x());
        const int gap = TwipsToPixels(30);
        const int boxRight = std::min(box->x() + box->width(), limit - gap - unit->width());
        box->resize(std::max(boxRight - box->x(), TwipsToPixels(300)), box->height());
        unit->move(box->x() + box->width() + gap, unit->y());
    }
}

// Both buttons share one left edge and the 720 by 330 twip size. Only their tops differ, and all
// values are twips.
void frmGetValues::placeButtons(int okTop, int okLeft, int closeTop)
{
    btnPlot->setGeometry(TwipsToPixels(okLeft), TwipsToPixels(okTop), TwipsToPixels(720), TwipsToPixels(330));
    btnClose->setGeometry(TwipsToPixels(okLeft), TwipsToPixels(closeTop), TwipsToPixels(720), TwipsToPixels(330));
}

// The arguments are in twips, in the order top, left, width, height; the frame is also shown.
void frmGetValues::showFrame(QFrame* frame, int top, int left, int width, int height)
{
    frame->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
    frame->show();
}

// Each case sets the captions, fills the rows from the shared values, and for frame pages shows
// the frame and resizes the window and buttons. hideAllRows leaves "0" in every row, so Plot reads
// zeros unless a control of the page writes into the hidden boxes.
void frmGetValues::setUpPage()
{
    const DialogValueList& v = DialogValues();
    auto caption = [this](const char* window, const char* title) {
        setWindowTitle(window);
        labTitle->setText(title);
    };
    auto hideAllRows = [this] {
        for (int i = 0; i < 3; ++i) {
            hideRow(i, false);
            txtValue[std::size_t(i)]->setText("0");
        }
    };
    auto& settings = programState().Settings;
    switch (m_page) {
    case GetValuesPage::StrikeZone:
        caption("Strike Zone", "Enter Strike Zone Values");
        // For example, v = {28, 50, 10} shows "28.00", "50" and "10".
        row(0, "Strike Price", number(v[0], "0.00"), "$");
        row(1, "Step Size", number(v[1], "0"), "c");
        row(2, "Number Zones", number(v[2], "0"), {});
        break;
    case GetValuesPage::SupportPrice:
        caption("Support and Resistance", "Enter Support Price");
        row(0, "Support Price", number(v[0], "0.00"), "$");
        // Rows 1 and 2 only carry two lines of instruction; hideRow below drops their boxes.
        row(1, "Enter a price for the support", {}, {});
        row(2, "line and click the Plot button.", {}, {});
        hideRow(1, true);
        hideRow(2, true);
        break;
    case GetValuesPage::PointFigure: {
        caption("Point and Figure Chart", "Enter Point and Figure Values");
        btnPlot->setText("&Plot");
        // A zero in the shared array means no value was passed in, so the program's defaults are
        // shown.
        const double box = v[0] == 0 ? programState().DefaultPFBoxSize : v[0];
        const double reversal = v[1] == 0 ? programState().DefaultPFReversal : v[1];
        row(0, "Box Size", number(box, "0"), "cents");
        row(1, "Box Reversals", number(reversal, "0"), {});
        hideRow(2, false);
        break;
    }
    case GetValuesPage::TrendNoiseShift:
        caption("Trend Noise Percentage Shift", "Enter Trend Shift Values");
        btnPlot->setText("&Plot");
        row(0, "Upper Line Shift", number(v[0], "0.00"), "%");
        row(1, "Lower Line Shift", number(v[1], "0.00"), "%");
        hideRow(2, false);
        break;
    case GetValuesPage::ElliotFilter:
        caption("Elliot Wave Filter", "Enter Elliot Wave Filter Values");
        btnPlot->setText("&OK");
        row(0, "Filter Sensitivity", number(v[0], "0"), {});
        row(1, "Note: Valid filter sizes are", {}, {});
        row(2, "between 1 and 30.", {}, {});
        Label1[3]->hide();
        hideRow(1, true);
        hideRow(2, true);
        break;
    case GetValuesPage::AutoTrendHug:
    case GetValuesPage::AutoNoiseHug: {
        const bool noise = m_page == GetValuesPage::AutoNoiseHug;
        caption(noise ? "Auto Noise H.U.G Factors" : "Auto Trend Channel H.U.G Factors",
                noise ? "Enter Auto Noise Values" : "Enter Auto Trend Values");
        btnPlot->setText("&OK");
        // On the noise page the factor goes to txtValue[0], and the shift boxes are mirrored into
        // txtValue[1] and txtValue[2]. The trend page hides the shift rows, which buildControls
        // placed at y >= 128.
        hideAllRows();
        if (noise) {
            showFrame(fmeHug, 480, 300, 1890, 2700);
            setFixedSize(TwipsToPixels(3150), TwipsToPixels(3630));
            placeButtons(2400, 2220, 2700);
            txtNoiseUp->setText(number(v[1], "0.00"));
            txtNoiseDwn->setText(number(v[2], "0.00"));
            txtValue[1]->setText(txtNoiseUp->text());
            txtValue[2]->setText(txtNoiseDwn->text());
        } else {
            showFrame(fmeHug, 480, 345, 1480, 1995);
            setFixedSize(TwipsToPixels(2800), TwipsToPixels(2930));
            placeButtons(1760, 1900, 2060);
            for (QWidget* shift : fmeHug->findChildren<QWidget*>())
                if (shift->y() >= 128)
                    shift->hide();
        }
        // Maps 5, 8, 12 and 25 to options 1 to 4. Any other value, 2 included, selects option 0.
        // For example, v[0] = 7.6 rounds to 8 and checks "Standard". The click then writes "8"
        // into txtValue[0].
        const int factor = int(platform::roundHalfEven(v[0]));
        const int choice = factor == 5 ? 1 : factor == 8 ? 2 : factor == 12 ? 3 : factor == 25 ? 4 : 0;
        optHugValue[std::size_t(choice)]->setChecked(true);
        optHugValue_Click(choice);
        break;
    }
    case GetValuesPage::ArrowAtPrice:
        caption("Place Arrow at Price", "Enter Arrow Price");
        btnPlot->setText("&OK");
        hideAllRows();
        // Three results come from this frame: the date goes to txtValue[0], the price to
        // txtValue[1] and the type to txtValue[2].
        showFrame(fmeArrowType, 480, 250, 1950, 3300);
        setFixedSize(TwipsToPixels(3150), TwipsToPixels(4230));
        placeButtons(3000, 2250, 3300);
        break;
    case GetValuesPage::TimePosts: {
        caption("Time Post Bands", "Enter Time Post Values");
        btnPlot->setText("&OK");
        // Zero or negative values fall back to 21, 3 and 2.
        const double period = v[0] > 0 ? v[0] : 21;
        const double outer = v[1] > 0 ? v[1] : 3;
        const double inner = v[2] > 0 ? v[2] : 2;
        // v[3] only picks the unit shown: 5 gives "Weeks", above 20 gives "Months", anything else
        // gives "Days". For example, 22 shows "Months".
        const QString unit = v[3] == 5 ? "Weeks" : v[3] > 20 ? "Months" : "Days";
        row(0, "Time Period", number(period, nullptr), unit);
        row(1, "Outer Band", number(outer, nullptr), {});
        row(2, "Inner Band", number(inner, nullptr), {});
        break;
    }
    case GetValuesPage::FibStopLoss: {
        caption("Fibonacci Stop Loss Value", "Enter Fibonacci Stop Value");
        btnPlot->setText("&OK");
        hideAllRows();
        showFrame(FmeFSL, 480, 250, 1950, 1980);
        setFixedSize(TwipsToPixels(3150), TwipsToPixels(2930));
        placeButtons(1800, 2250, 2100);
        float& percent = settings.FibonacciStoploss;
        // Written as !(percent > 0), so zero, negative and NaN all become 38.2, which is stored
        // back into the settings.
        if (!(percent > 0))
            percent = 38.2f;
        const float p = percent;
        // Snaps the stored percent to the nearest band; 45 picks option 2 (50%). A value of 105 or
        // more falls back to option 1, and the click then stores 38.2.
        const int choice = p < 28 ? 0 : p < 40 ? 1 : p < 55 ? 2 : p < 65 ? 3 : p < 105 ? 4 : 1;
        optFSL[std::size_t(choice)]->setChecked(true);
        optFSL_Click(choice);
        break;
    }
    case GetValuesPage::TimeBands:
        caption("Time Bands", "Enter Critical Time Band Periods");
        btnPlot->setText("&OK");
        // Row 0 becomes an instruction. The outer and inner bands come from the settings, not from
        // the shared array.
        row(0, "Set values to zero(0) for no bands", {}, {});
        hideRow(0, true);
        row(1, "Outer Band", number(settings.TimeBandOuter, nullptr), {});
        row(2, "Inner Band", number(settings.TimeBandInner, nullptr), {});
        Label1[4]->hide();
        break;
    case GetValuesPage::CandlestickType: {
        caption("Candlestick Type", "Select Candlestick Type");
        btnPlot->setText("&OK");
        hideAllRows();
        // The frame is built only for this page, so Label4 stays null on other pages, and
        // optCandlestick_Click checks for that. Plot takes the hidden Close button's place.
        buildCandlestickFrame();
        setFixedSize(TwipsToPixels(4665), TwipsToPixels(4880));
        showFrame(fmeCandlestick, 480, 150, 4365, 4250);
        placeButtons(630, 3500, 630);
        btnClose->hide();
        btnPlot->raise();
        auto& style = programState().CandleChartStyle;
        // An out-of-range style is clamped to 0 and written back before the matching option is
        // checked.
        if (style < 0 || style > 2)
            style = 0;
        optCandlestick[std::size_t(style)]->setChecked(true);
        optCandlestick_Click(style);
        break;
    }
    case GetValuesPage::GannRatios: {
        caption("Gann Fan Ratios", "Enter Gann Fan Values");
        btnPlot->setText("&OK");
        hideAllRows();
        buildGannFrame();
        showFrame(fmeGannRatios, 480, 150, 1950, 3300);
        setFixedSize(TwipsToPixels(3150), TwipsToPixels(4230));
        placeButtons(3000, 2200, 3300);
        const int ratios = ReadGannRatios();
        for (int i = 0; i < kGannRatioCount; ++i)
            chkGannRatio[std::size_t(i)]->setChecked((ratios & (1 << i)) != 0);
        break;
    }
    case GetValuesPage::ElderImpulse:
    case GetValuesPage::BergBlueBar: {
        const bool elder = m_page == GetValuesPage::ElderImpulse;
        caption(elder ? "Elder Impulse System" : "Jim Berg's Blue Bar Volatility",
                elder ? "Setup the Elder Impulse System" : "Settings for the Blue Bar Volatility System");
        btnPlot->setText("&OK");
        hideAllRows();
        // The study boxes exist only after this call. StudyValues and colourBoxes pick their
        // arrays by m_page to match.
        buildStudyFrame(elder);
        QFrame* frame = elder ? FmeEIS : fmeBerg;
        showFrame(frame, 480, 250, 1950, elder ? 3225 : 2800);
        setFixedSize(TwipsToPixels(3150), TwipsToPixels(elder ? 4200 : 3800));
        const int okTop = elder ? 2900 : 2700;
        // Close sits one button height (330 twips) plus a 30-twip gap below Plot.
        placeButtons(okTop, 2280, okTop + 330 + 30);
        break;
    }
    case GetValuesPage::ReversalPoints:
        caption("The 7 Point Reversal Wave", "Number of Points");
        row(0, "Reversal Points", number(v[0], "0"), {});
        row(1, "eg: The plot will reverse", {}, {});
        row(2, "every 7 points.", {}, {});
        Label1[3]->hide();
        hideRow(1, true);
        hideRow(2, true);
        break;
    default:
        break; // no page: the design captions stay
    }
}

// On the Elder Impulse page the first box sits beside the moving-average caption and the rest form
// one line under the MACD caption; the colours come from ElderBarSettings[4 + i]. On the Blue Bar
// page a stored zero shows the default text or colour instead.
void frmGetValues::buildStudyFrame(bool elder)
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    const auto& tools = settingsStore().Tools;
    if (elder) {
        FmeEIS = frame;
        frame->setObjectName("FmeEIS");
        caption(frame, "Elder Impulse System", 6, 4);
        caption(frame, "Moving Avg...", 6, 30);
        caption(frame, "MACD Values...........", 6, 56);
        for (std::size_t i = 0; i < txtMA.size(); ++i) {
            // For example, i = 1, 2 and 3 are placed at x 6, 44 and 82, all at y 76.
            const int x = i == 0 ? 90 : 6 + 38 * int(i - 1);
            const int y = i == 0 ? 26 : 76;
            txtMA[i] = studyBox(frame, QString("txtMA(%1)").arg(i), QString::number(tools.ElderBarSettings[i]), x, y);
            // Their captions lead a line of dots; a refused figure is named plainly.
            txtMA[i]->setAccessibleName(i == 0 ? QString("Moving Average") : QString("MACD Value %1").arg(i));
        }
        caption(frame, "Trigger Colours.......", 6, 106);
        const char* labels[] = {"Positive Signal", "Negative Signal", "Neutral Signal"};
        for (std::size_t i = 0; i < PicEIS.size(); ++i) {
            const int y = 128 + 26 * int(i);
            PicEIS[i] = colourBox(frame, QString("PicEIS(%1)").arg(i), uint32_t(tools.ElderBarSettings[4 + i]));
            PicEIS[i]->move(6, y);
            caption(frame, labels[i], 34, y + 2);
        }
        return;
    }
    fmeBerg = frame;
    frame->setObjectName("fmeBerg");
    caption(frame, "Jim Berg System", 6, 4);
    const char* labels[] = {"Period", "ATR Value", "ATR Multi"};
    const char* defaults[] = {"20", "10", "2"};
    for (std::size_t i = 0; i < txtJB.size(); ++i) {
        const float value = tools.BergBarSettings[i];
        const int y = 26 + 26 * int(i);
        txtJB[i] = studyBox(frame, QString("txtJB(%1)").arg(i),
                            value != 0 ? platform::qt::toQString(platform::generalNumber(value)) : defaults[i], 6, y);
        caption(frame, labels[i], 46, y + 2)->setBuddy(txtJB[i]);
    }
    caption(frame, "Trigger Colours.......", 6, 106);
    const float entry = tools.BergBarSettings[3];
    const float exit = tools.BergBarSettings[4];
    // The float settings are converted to integers to give the colours. A zero setting takes the
    // fixed value given here.
    const uint32_t colours[] = {entry != 0 ? uint32_t(platform::toInt32(entry)) : 16711680u,
                                exit != 0 ? uint32_t(platform::toInt32(exit)) : 255u};
    const char* boxLabels[] = {"Entry Signal", "Exit Signal"};
    for (std::size_t i = 0; i < PicJB.size(); ++i) {
        const int y = 128 + 26 * int(i);
        PicJB[i] = colourBox(frame, QString("PicJB(%1)").arg(i), colours[i]);
        PicJB[i]->move(6, y);
        caption(frame, boxLabels[i], 34, y + 2);
    }
}

// One picture and one option per candle type, in the same index order as CandleChartStyle, with
// the cue-card text below.
void frmGetValues::buildCandlestickFrame()
{
    fmeCandlestick = new QFrame(this);
    fmeCandlestick->setObjectName("fmeCandlestick");
    fmeCandlestick->setFrameShape(QFrame::StyledPanel);
    caption(fmeCandlestick, "Candlestick Type", 6, 4);
    for (int i = 0; i < 3; ++i) {
        const int y = 20 + 30 * i;
        Image1[std::size_t(i)] = new QLabel(fmeCandlestick);
        Image1[std::size_t(i)]->setObjectName(QString("Image1(%1)").arg(i));
        Image1[std::size_t(i)]->setPixmap(candlePicture(i));
        Image1[std::size_t(i)]->setGeometry(8, y, 28, 28);
        auto* option = new QRadioButton(kCandleCaptions[i], fmeCandlestick);
        option->setObjectName(QString("optCandlestick(%1)").arg(i));
        option->adjustSize();
        option->move(44, y + 5);
        connect(option, &QRadioButton::clicked, this, [this, i] { optCandlestick_Click(i); });
        optCandlestick[std::size_t(i)] = option;
    }
    caption(fmeCandlestick, "Que Card Help:", 6, 112);
    Label4 = new QLabel(fmeCandlestick);
    Label4->setObjectName("Label4");
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4->setAutoFillBackground(true);
    Label4->setFrameShape(QFrame::Box);
    Label4->setMargin(3);
    QPalette white = Label4->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label4->setPalette(white);
    // Fills the rest of the frame: the frame size in pixels, less a 6-pixel margin on each side,
    // and the 128-pixel top, plus 6 at the bottom.
    Label4->setGeometry(6, 128, TwipsToPixels(4365) - 12, TwipsToPixels(4250) - 134);
}

void frmGetValues::buildGannFrame()
{
    fmeGannRatios = new QFrame(this);
    fmeGannRatios->setObjectName("fmeGannRatios");
    fmeGannRatios->setFrameShape(QFrame::StyledPanel);
    caption(fmeGannRatios, "Gann Ratio Sets", 6, 4);
    // Ratio 1:1 is a plain caption; it has no checkbox and no bit in the mask.
    caption(fmeGannRatios, "Ratio 1:1 Fixed", 26, 24);
    for (int i = 0; i < kGannRatioCount; ++i) {
        auto* box = new QCheckBox(kGannCaptions[i], fmeGannRatios);
        box->setObjectName(QString("chkGannRatio(%1)").arg(i));
        // Plot adds up these "tag" values, so the mask needs no second table.
        box->setProperty("tag", 1 << i);
        box->adjustSize();
        box->move(8, 44 + 20 * i);
        chkGannRatio[std::size_t(i)] = box;
    }
}

// Takes effect at once in both the program state and the display settings, without waiting for OK.
// An index outside 0 to 2 stores style 0.
void frmGetValues::optCandlestick_Click(int index)
{
    if (Label4)
        Label4->setText(QString(CandlestickCueCard(index)).remove('\r'));
    const auto style = int16_t(index >= 0 && index <= 2 ? index : 0);
    programState().CandleChartStyle = style;
    chart::displayScreens().Settings.Drawing.CandleChartStyle = style;
}

// The event filter catches a mouse release on the box and calls ColourBox_Click with its position
// in colourBoxes.
QLabel* frmGetValues::colourBox(QWidget* parent, const QString& name, uint32_t colour)
{
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    box->resize(24, 20);
    box->setCursor(Qt::PointingHandCursor);
    box->installEventFilter(this);
    setBoxColour(box, colour);
    return box;
}

// The order matches StudyValues and the index passed to ColourBox_Click. Pages without study
// frames get an empty list, so the filter ignores clicks on them.
std::vector<QLabel*> frmGetValues::colourBoxes() const
{
    if (m_page == GetValuesPage::BergBlueBar)
        return {PicJB.begin(), PicJB.end()};
    if (m_page == GetValuesPage::ElderImpulse)
        return {PicEIS.begin(), PicEIS.end()};
    return {};
}

// The figures come first, then the colours as doubles. ShowStudyValues and btnPlot_Click rely on
// this order.
std::vector<double> frmGetValues::StudyValues() const
{
    std::vector<double> values;
    if (m_page == GetValuesPage::BergBlueBar)
        for (const QLineEdit* box : txtJB)
            values.push_back(CheckedBoxNumber(box));
    else if (m_page == GetValuesPage::ElderImpulse)
        for (const QLineEdit* box : txtMA)
            values.push_back(CheckedBoxNumber(box));
    for (const QLabel* box : colourBoxes())
        values.push_back(double(boxColour(box)));
    return values;
}

// The colour dialog opens on the last colour chosen in this window. Cancelling leaves the box
// unchanged.
void frmGetValues::ColourBox_Click(int index)
{
    const auto boxes = colourBoxes();
    if (index < 0 || index >= int(boxes.size()))
        return;
    const auto chosen = platform::dialogs().chooseColour(m_lastColour, "Colour");
    if (!chosen)
        return;
    m_lastColour = *chosen;
    setBoxColour(boxes[std::size_t(index)], *chosen);
}

// Gathers every numeric box; boxes that were never built are null and are dropped. If
// RefuseNonNumber refuses one, the dialog stays open and nothing is written. Next the three rows
// are copied, study pages overwrite the start of the array, and some pages are checked or saved
// before the dialog is accepted.
void frmGetValues::btnPlot_Click()
{
    std::vector<QLineEdit*> boxes = {txtValue[0], txtValue[1], txtValue[2], txtNoiseUp, txtNoiseDwn, txtArrPrice};
    boxes.insert(boxes.end(), txtMA.begin(), txtMA.end());
    boxes.insert(boxes.end(), txtJB.begin(), txtJB.end());
    std::erase(boxes, nullptr);
    if (MiscFunctions::RefuseNonNumber(boxes))
        return;
    DialogValueList& v = DialogValues();
    for (int i = 0; i < 3; ++i)
        v[std::size_t(i)] = CheckedBoxNumber(txtValue[std::size_t(i)]);
    if (studyPage(m_page)) {
        const std::vector<double> values = StudyValues();
        // This overwrites v[0] onward with the figures and then the colours, for example five
        // values on the Blue Bar page.
        std::copy(values.begin(), values.end(), v.begin());
    }
    if (m_page == GetValuesPage::ArrowAtPrice) {
        // v[0] holds the date number written by btnArrDate_Click, and zero means none was picked.
        // Either refusal keeps the dialog open.
        if (v[0] == 0) {
            platform::MsgBox("A date must be entered.", platform::MB_Critical, "Date Error");
            return;
        }
        if (v[1] <= 0) {
            platform::MsgBox("A valid price must be entered.", platform::MB_Critical, "Price Error");
            return;
        }
    }
    // Row 0 only holds an instruction here, so v[0] is set to 1 regardless of its box.
    if (m_page == GetValuesPage::TimeBands)
        v[0] = 1;
    if (m_page == GetValuesPage::GannRatios) {
        // For example, with the boxes for bits 0 and 2 checked the sum is 1 + 4 = 5.
        int sum = 0;
        for (const QCheckBox* box : chkGannRatio)
            if (box->isChecked())
                sum += box->property("tag").toInt();
        MainIni::WriteINI("Gann Fan Index", std::to_string(sum));
    }
    // Set before accept so that a later close event does not zero the values just written.
    m_closedByButton = true;
    accept();
}

// Only the first three entries are cleared; study values beyond them remain.
void frmGetValues::btnClose_Click()
{
    DialogValueList& v = DialogValues();
    v[0] = v[1] = v[2] = 0;
    m_closedByButton = true;
    reject();
}

void frmGetValues::closeEvent(QCloseEvent* event)
{
    // The title bar's close is the Close button.
    if (!m_closedByButton) {
        DialogValueList& v = DialogValues();
        v[0] = v[1] = v[2] = 0;
        // The flag makes the zeroing happen once, and it never happens after Plot.
        m_closedByButton = true;
    }
    QDialog::closeEvent(event);
}

// Writes the factor into the hidden txtValue[0]; for example, option 3 writes "12", and Plot reads
// it as v[0].
void frmGetValues::optHugValue_Click(int index)
{
    if (index >= 0 && index < 5)
        txtValue[0]->setText(kHugValues[index]);
}

void frmGetValues::optArrType_Click(int index)
{
    // The arrow type reaches Plot as v[2], from 0 to 5.
    txtValue[2]->setText(QString::number(index));
}

// Stores the percent straight into the settings, which is where the page's real result lives. Row
// 0 gets "-1", so Plot leaves v[0] = -1.
void frmGetValues::optFSL_Click(int index)
{
    if (index < 0 || index >= 5)
        return;
    programState().Settings.FibonacciStoploss = kFslPercents[index];
    txtValue[0]->setText("-1");
}

void frmGetValues::btnArrDate_Click()
{
    // The current label text gives the picker its start date; an empty label starts from 0.
    std::string text = labArrDate->text().toStdString();
    std::string mask;
    int16_t separator = 0;
    const int32_t start = text.empty() ? 0 : DateFunctions::ParseDateText(text, mask, separator);
    // The window stays on top, so it is lowered while the calendar runs and raised again
    // afterwards.
    lower();
    const int32_t chosen = ArrowDatePicker() ? ArrowDatePicker()(start) : 0;
    raise();
    // A picker that returns 0 keeps the start date, so cancelling changes nothing.
    const int32_t date = chosen != 0 ? chosen : start;
    labArrDate->setText(
        platform::qt::toQString(CalendarFunctions::FormatDateWithPattern(date, programState().LongDateFormat)));
    txtValue[0]->setText(QString::number(date));
}

// A figure that is no number stays as typed, for Plot to name it.
void frmGetValues::txtValue_LostFocus(int index)
{
    // Row 0 is reformatted with up to three decimals whichever row lost focus. After that the row
    // itself is formatted: whole numbers on the three whole-number pages, up to three decimals on
    // the trend shift page.
    if (const auto first = MiscFunctions::BoxNumber(txtValue[0]))
        txtValue[0]->setText(number(*first, "0.00#"));
    QLineEdit* box = txtValue[std::size_t(index)];
    const auto value = MiscFunctions::BoxNumber(box);
    if (!value)
        return;
    if (m_page == GetValuesPage::PointFigure || m_page == GetValuesPage::TimePosts ||
        m_page == GetValuesPage::ReversalPoints)
        box->setText(number(*value, "0"));
    else if (m_page == GetValuesPage::TrendNoiseShift)
        box->setText(number(*value, "0.00#"));
}

// Formats the shift to two decimals and mirrors it into txtValue[1] for up or txtValue[2] for
// down. A non-number is left as typed, is not mirrored, and is refused by Plot.
void frmGetValues::txtNoise_LostFocus(bool up)
{
    QLineEdit* box = up ? txtNoiseUp : txtNoiseDwn;
    const auto noise = MiscFunctions::BoxNumber(box);
    if (!noise)
        return;
    box->setText(number(*noise, "0.00"));
    txtValue[up ? 1 : 2]->setText(box->text());
}

void frmGetValues::txtArrPrice_LostFocus()
{
    // Copies the raw text, even a non-number; Plot's check covers both txtArrPrice and
    // txtValue[1].
    txtValue[1]->setText(txtArrPrice->text());
}

// Row 0 takes decimals except on the Point and Figure, Time Posts and reversal pages. Rows 1 and 2
// take decimals only on the trend shift page, so every row on Time Posts takes whole numbers.
bool frmGetValues::decimalsIn(int rowIndex) const
{
    if (rowIndex == 0)
        return m_page != GetValuesPage::PointFigure && m_page != GetValuesPage::TimePosts &&
               m_page != GetValuesPage::ReversalPoints;
    return m_page == GetValuesPage::TrendNoiseShift;
}

bool frmGetValues::txtValue_KeyPress(int rowIndex, int16_t keyCode)
{
    // Converts the decimals rule into the 1 or 0 flag that NumericKeyFilter expects.
    return MiscFunctions::NumericKeyFilter(keyCode, decimalsIn(rowIndex) ? 1 : 0);
}

// A mouse release on a colour box is handled and consumed before anything else. For line edits,
// focus-in selects all text, focus-out is routed to the matching handler, and key presses go
// through the numeric filter. All other events pass on to QDialog.
bool frmGetValues::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto boxes = colourBoxes();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (watched == boxes[i]) {
                ColourBox_Click(int(i));
                return true;
            }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    const int rowIndex = box == txtValue[0] ? 0 : box == txtValue[1] ? 1 : box == txtValue[2] ? 2 : -1;
    switch (event->type()) {
    case QEvent::FocusIn:
        MiscFunctions::SelectAllText(box);
        break;
    case QEvent::FocusOut:
        if (rowIndex >= 0)
            txtValue_LostFocus(rowIndex);
        else if (box == txtNoiseUp || box == txtNoiseDwn)
            txtNoise_LostFocus(box == txtNoiseUp);
        else if (box == txtArrPrice)
            txtArrPrice_LostFocus();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Boxes outside the three rows, such as the shift and price boxes, always accept decimals.
        const bool decimals = rowIndex < 0 || decimalsIn(rowIndex);
        // Returning true swallows a key that the filter refuses.
        if (MiscFunctions::FilterNumericKey(this, key, decimals))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tools
