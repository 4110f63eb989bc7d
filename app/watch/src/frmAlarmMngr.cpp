/*
 * Alarm-management window: it lists stored price alarms and lets the user add, edit, delete,
 * re-sort, evaluate against the latest data and play the alarms as charts. It also keeps the SMS
 * bulletin send times and the style sheet used for chart play. ShowAlarmManager reuses the window
 * held by openAlarmManager, and NoteAlarmsAdded sets StockAddedToAlarm so that the next activation
 * or restore refreshes the list. m_rows holds the listed records and m_alarmCount how many grid
 * rows are real; handlers use 1-based row numbers, with grid row r showing m_rows[r-1]. Grid
 * clicks are converted to twips and told apart by coordinate ranges. An evaluation lets events
 * through, so m_evaluating refuses other commands and holds back closing until the run ends.
 */
#include <watch/frmAlarmMngr.h>

#include <watch/AlarmEvaluation.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DateFunctions.h>
#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/TextBoxFocus.h>
#include <common/ToolBarFunctions.h>
#include <common/WebFunctions.h>
#include <common/frmCalendar.h>

#include <tqmain/tqmain.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace Alarms::Internal {

namespace {

// Smallest width in pixels of each button on the bar; a wider caption widens all six buttons
// alike.
constexpr int kNarrowestButton = 87;
constexpr int kButtonCount = 6;
// Passed to HighlightButtonBar as its place count, one more than the buttons drawn.
constexpr int kButtonPlaces = 7;
constexpr int kBarHeight = 24;
constexpr const char* kDatabaseError = "DataBase Error";

// QPointer becomes null by itself when the window is deleted; the destructor and Form_Unload also
// clear it when it still points at their window.
QPointer<frmAlarmMngr>& openAlarmManager()
{
    static QPointer<frmAlarmMngr> window;
    return window;
}

// The list's direction flag lives as long as the program: a new window
// goes on from where the last one left it.
bool& sortAscendingFlag()
{
    static bool ascending = false;
    return ascending;
}

QString q(const std::string& text)
{
    return platform::qt::toQString(text);
}

std::string s(const QString& text)
{
    return platform::qt::fromQString(text);
}

// Reads only the leading number of the text, so the trailing space the price labels carry is
// ignored. Example: "45.20 " gives 45.2.
double numberOf(const QString& text)
{
    return platform::text::leadingNumber(s(text));
}

// The grid handlers and column definitions work in twips; px and twips convert in each direction
// and round to whole units.
int px(int twips)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(twips)));
}

int twips(double pixels)
{
    return static_cast<int>(std::lround(platform::twipsFromPixels(pixels)));
}

// Every error box here beeps first and offers only OK.
void critical(const std::string& text, const std::string& title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, title);
}

void databaseFailure(const std::string& error)
{
    critical("The alarm database could not be used: " + error, kDatabaseError);
}

// The check boxes of the SMS flags (14 by 12) and the bell of a met alarm
// (16 by 16).
QPixmap checkBoxPicture(bool ticked)
{
    QPixmap picture(14, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 0, 11, 11);
    if (ticked) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 128, 0), 2));
        // The green tick is drawn only for an included flag; otherwise the box stays empty.
        painter.drawPolyline(QPolygonF({QPointF(3.5, 5.5), QPointF(6, 8.5), QPointF(10.5, 2.5)}));
    }
    return picture;
}

QPixmap bellPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(128, 96, 0));
    painter.setBrush(QColor(255, 220, 0));
    QPainterPath bell;
    bell.moveTo(8, 1.5);
    bell.cubicTo(3.5, 1.5, 4, 8, 2, 12);
    bell.lineTo(14, 12);
    bell.cubicTo(12, 8, 12.5, 1.5, 8, 1.5);
    painter.drawPath(bell);
    painter.drawEllipse(QPointF(8, 13.5), 1.8, 1.8);
    return picture;
}

// A telephone showing an SMS message, for the two heading illustrations.
QPixmap phonePicture(const QStringList& lines)
{
    QPixmap picture(170, 200);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRoundedRect(QRectF(2, 2, 166, 196), 18, 18);
    painter.setBrush(QColor(200, 230, 200));
    const QRectF screen(14, 24, 142, 130);
    painter.drawRoundedRect(screen, 4, 4);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(screen.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     lines.join('\n'));
    painter.setBrush(QColor(150, 150, 160));
    painter.setPen(Qt::NoPen);
    // Three round keys in a row below the screen, 35 pixels apart.
    for (int k = 0; k < 3; ++k)
        painter.drawEllipse(QPointF(50 + 35 * k, 176), 8, 8);
    return picture;
}

// Draws the pictures of the flag and status columns in the middle of
// their cells.
class CentredPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // With the picture and text both centred, the flag boxes and the bell sit in the middle of
        // their cells.
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

// The editing panel: a frame drawn round its controls, dragged by the
// mouse inside the window.
class AlarmPanel : public QWidget {
public:
    explicit AlarmPanel(QWidget* parent) : QWidget(parent)
    {
        // The panel fills itself white, so the grid does not show through behind its controls and
        // drawn frame.
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }

    // Callbacks that buildPanel sets for dragging; any one left unset is skipped.
    std::function<void(QPoint)> pressed;
    std::function<void(QPoint)> moved;
    std::function<void()> released;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        chart::DrawRoundedBox(painter, 1, 48, width() - 2, height() - 2);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only the left button starts a drag, but move and release events reach the callbacks for
        // any button.
        if (event->button() == Qt::LeftButton && pressed)
            pressed(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (moved)
            moved(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (released)
            released();
    }
};

} // namespace Alarms::Internal

using namespace Alarms::Internal;
using Alarms::AlarmKind;
using Alarms::AlarmRecord;

frmAlarmMngr::frmAlarmMngr(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The window is deleted on close, so a later ShowAlarmManager builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmAlarmMngr");
    setWindowTitle("Alarm Management");
    // The calendar opens modally; btnDate1_Click calls this hook and then reads the chosen date
    // from the program state.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    // buildControls must come first: Form_Load fills the controls it creates.
    buildControls();
    Form_Load();
}

frmAlarmMngr::~frmAlarmMngr()
{
    // The shared pointer is cleared only when it still points here, and the listener is removed,
    // so nothing calls into a window that is gone.
    if (openAlarmManager() == this)
        openAlarmManager() = nullptr;
    Alarms::SetAlarmsAddedListener({});
}

bool frmAlarmMngr::sortAscending()
{
    return sortAscendingFlag();
}

frmAlarmMngr* frmAlarmMngr::openWindow()
{
    return openAlarmManager();
}

void frmAlarmMngr::buildControls()
{
    resize(800, 620);
    setMouseTracking(true);

    const QStringList captions{"Add Record", "Edit Record", "Delete Record", "Delete All", "Update Prices",
                               "Show Charts"};
    // The buttons are as wide as the longest caption needs.
    m_buttonWidth = kNarrowestButton;
    // The width is the widest caption plus 16 pixels, and never below kNarrowestButton;
    // picButtonBar_MouseDown divides x by this same width to find the button.
    for (const QString& caption : captions)
        m_buttonWidth = std::max(m_buttonWidth, fontMetrics().horizontalAdvance(caption) + 16);
    const int buttonWidth = m_buttonWidth;
    // Two pictures of the same strip are made: the plain one shown on the bar and a highlighted
    // one, picMouseOver, kept hidden for hovering.
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, buttonWidth, kBarHeight, false));
    picButtonBar->setFixedSize(buttonWidth * kButtonCount, kBarHeight);
    picButtonBar->setMouseTracking(true);
    // The bar's mouse events go to eventFilter, which passes them to the bar handlers.
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, buttonWidth, kBarHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    btnRefresh = new QPushButton("&Refresh", this);
    btnRefresh->setObjectName("btnRefresh");
    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefresh_Click(); });
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    grdAlarm = new QTableWidget(this);
    grdAlarm->setObjectName("grdAlarm");
    // Beyond the shown columns, columns 10 to 12 hold text that setFlagCell, grdAlarm_MouseDown
    // and bulletinRows read.
    grdAlarm->setColumnCount(Alarms::kListColumns);
    grdAlarm->verticalHeader()->hide();
    grdAlarm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAlarm->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAlarm->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAlarm->setWordWrap(false);
    grdAlarm->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The heading height is defined in twips and converted here; grdAlarm_MouseDown compares its
    // twips y against that same value.
    grdAlarm->horizontalHeader()->setFixedHeight(px(Alarms::kHeadingHeight));
    grdAlarm->horizontalHeader()->setDefaultAlignment(Qt::Alignment(QFlag(Qt::AlignCenter | Qt::TextWordWrap)));
    grdAlarm->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAlarm->horizontalHeader()->setHighlightSections(false);
    grdAlarm->verticalHeader()->setDefaultSectionSize(19);
    // Columns 0 and 1 show the two SMS flag boxes and column 9 the bell of a met alarm.
    for (int column : {0, 1, 9})
        grdAlarm->setItemDelegateForColumn(column, new CentredPictureDelegate(grdAlarm));
    // Both the cell area and the header report mouse events to eventFilter, so clicks on either
    // reach grdAlarm_MouseDown.
    grdAlarm->viewport()->installEventFilter(this);
    grdAlarm->horizontalHeader()->viewport()->installEventFilter(this);
    grdAlarm->viewport()->setMouseTracking(true);

    chkChartAlarmsOnly = new QCheckBox("Chart Alarm Instruments Only", this);
    chkChartAlarmsOnly->setObjectName("chkChartAlarmsOnly");
    Label4 = new QLabel("Attach Style Sheet", this);
    Label4->setObjectName("Label4");
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setObjectName("cmbStyleSheet");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    // The range is 0 to 1 until EvaluateAlarms sets it to the alarm count plus four for a run.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    btnConvert = new QPushButton("Convert Old Watch List", this);
    btnConvert->setObjectName("btnConvert");
    connect(btnConvert, &QPushButton::clicked, this, [this] { btnConvert_Click(); });

    Frame1 = new QGroupBox("Set Bulletin Time (AEST)", this);
    Frame1->setObjectName("Frame1");
    for (int k = 0; k < Alarms::kSendTimeCount; ++k) {
        auto* box = new QCheckBox(Alarms::SendTimeCaptions()[static_cast<std::size_t>(k)], Frame1);
        box->setObjectName(QString("chkBulletinTimes(%1)").arg(k));
        // The boxes sit in rows of four, 104 pixels apart across and 24 down. Example: box 5 goes
        // to (114, 48).
        box->move(10 + (k % 4) * 104, 24 + (k / 4) * 24);
        chkBulletinTimes[static_cast<std::size_t>(k)] = box;
    }
    btnSubmitBulletin = new QPushButton("Submit SMS Settings...", Frame1);
    btnSubmitBulletin->setObjectName("btnSubmitBulletin");
    connect(btnSubmitBulletin, &QPushButton::clicked, this, [this] { SubmitSmsBulletin(); });

    picBulletin = new QLabel(this);
    picBulletin->setObjectName("picBulletin");
    // Sample phone pictures, shown while the right button is held over the heading and hidden on
    // release.
    picBulletin->setPixmap(phonePicture({"11:00 AM", "BHP 45.20", "CBA 98.10", "NAB 30.55", "WBC 27.40"}));
    picBulletin->adjustSize();
    picBulletin->hide();
    picAlert = new QLabel(this);
    picAlert->setObjectName("picAlert");
    picAlert->setPixmap(phonePicture({"ALERT", "BHP has traded at or above your alarm price of $45.00"}));
    picAlert->adjustSize();
    picAlert->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Single-shot: Form_Load starts it once, so the first evaluation runs 500 ms after loading.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    buildPanel();
    // The layout runs after every control, the panel included, exists.
    layoutControls();
}

void frmAlarmMngr::buildPanel()
{
    auto* panel = new AlarmPanel(this);
    picAlarmDetails = panel;
    picAlarmDetails->setObjectName("picAlarmDetails");
    picAlarmDetails->resize(480, 340);
    // A press records where the pointer is on the panel; each move then shifts the panel by the
    // pointer's offset from that point. Example: a press at (20,10) and a move at (25,12) move the
    // panel by (5,2).
    panel->pressed = [this](QPoint at) {
        if (!m_panelDragging) {
            m_panelDragging = true;
            m_dragStart = at;
        }
    };
    panel->moved = [this](QPoint at) {
        if (m_panelDragging)
            picAlarmDetails->move(picAlarmDetails->pos() + at - m_dragStart);
    };
    panel->released = [this] { m_panelDragging = false; };

    auto label = [this](const QString& text, int x, int y, int width = -1) {
        auto* item = new QLabel(text, picAlarmDetails);
        item->move(x, y);
        if (width > 0)
            item->resize(width, item->sizeHint().height());
        return item;
    };
    // A value is a sunken, framed label 20 pixels high that acts as a read-only field.
    auto value = [this](const char* name, int x, int y, int width) {
        auto* item = new QLabel(picAlarmDetails);
        item->setObjectName(name);
        item->setGeometry(x, y, width, 20);
        item->setFrameShape(QFrame::StyledPanel);
        item->setFrameShadow(QFrame::Sunken);
        return item;
    };

    labTitle = label("Add Alarm Details", 14, 16);
    labTitle->setObjectName("labTitle");
    QFont bold = labTitle->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    labTitle->setFont(bold);
    labTitle->adjustSize();

    // Captions in the left column, values from x 150.
    constexpr int values = 150;
    label("Select Instrument", 16, 64);
    btnBrowse2 = new QPushButton("...", picAlarmDetails);
    btnBrowse2->setObjectName("btnBrowse2");
    btnBrowse2->setGeometry(values, 60, 30, 22);
    connect(btnBrowse2, &QPushButton::clicked, this, [this] { btnBrowse2_Click(); });
    labSelectedInstrument = value("labSelectedInstrument", 16, 88, 448);
    // "*.EOD" stands for no instrument chosen: NewAlarm and btnsave_Click look for the '*'.
    labSelectedInstrument->setText("*.EOD");

    label("Symbol", 16, 120);
    labSelectedSymbol = value("labSelectedSymbol", values, 118, 110);
    label("Company Name", 16, 146);
    labCompanyName = value("labCompanyName", values, 144, 314);
    label("Alarm Date", 16, 172);
    labRecordDate = value("labRecordDate", values, 170, 110);
    label("Latest Price", 16, 198);
    labLastPrice = value("labLastPrice", values, 196, 90);
    labLastPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* refCaption = label("Reference Price", 268, 198);
    txtRefPrice = new QLineEdit(picAlarmDetails);
    txtRefPrice->setObjectName("txtRefPrice");
    refCaption->setBuddy(txtRefPrice);
    txtRefPrice->setGeometry(384, 195, 80, 22);
    txtRefPrice->setAlignment(Qt::AlignRight);
    // eventFilter reformats the figure when the box loses focus and lets only numeric keys
    // through.
    txtRefPrice->installEventFilter(this);
    TextBoxFocus::SelectAllOnFocus(txtRefPrice);

    label("Give an alarm when", 16, 230);
    cmbAlarmType = new QComboBox(picAlarmDetails);
    cmbAlarmType->setObjectName("cmbAlarmType");
    cmbAlarmType->setGeometry(values, 226, 314, 24);
    // activated fires only on the user's choice, not on setCurrentIndex, so ClearAlarmPanel and
    // EditSelectedAlarm call applyPanelKind themselves.
    connect(cmbAlarmType, &QComboBox::activated, this, [this] { cmbAlarmType_Click(); });

    txtMoveAmount[0] = new QLineEdit(picAlarmDetails);
    txtMoveAmount[0]->setObjectName("txtMoveAmount(0)");
    // Its unit follows it; a refused figure is named as the alarm's amount.
    txtMoveAmount[0]->setAccessibleName("Alarm Amount");
    txtMoveAmount[0]->setGeometry(values, 260, 90, 22);
    txtMoveAmount[0]->setAlignment(Qt::AlignRight);
    txtMoveAmount[0]->installEventFilter(this);
    TextBoxFocus::SelectAllOnFocus(txtMoveAmount[0]);
    labAlarmUnit = label("", values + 98, 263, 200);
    labAlarmUnit->setObjectName("labAlarmUnit");
    // For a date alarm, the date label and its button take the amount box's place; applyPanelKind
    // swaps them in and out.
    labDate1 = value("labDate1", values, 260, 110);
    labDate1->hide();
    btnDate1 = new QPushButton("...", picAlarmDetails);
    btnDate1->setObjectName("btnDate1");
    btnDate1->resize(30, 22);
    btnDate1->hide();
    connect(btnDate1, &QPushButton::clicked, this, [this] { btnDate1_Click(); });

    label("Testing value", 16, 298);
    labResult = value("labResult", values, 296, 90);
    labResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnsave = new QPushButton("Save", picAlarmDetails);
    btnsave->setObjectName("btnsave");
    btnsave->setGeometry(290, 294, 80, 26);
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_Click(); });
    btnCancel = new QPushButton("Cancel", picAlarmDetails);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(384, 294, 80, 26);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);

    // The panel starts hidden; NewAlarm and EditSelectedAlarm show it through showPanel.
    picAlarmDetails->hide();
}

void frmAlarmMngr::layoutControls()
{
    const int margin = 8;
    picButtonBar->move(margin, margin);
    picMouseOver->move(margin, margin);
    btnRefresh->setGeometry(picButtonBar->geometry().right() + 12, margin, 90, kBarHeight);
    btnOK->setGeometry(width() - margin - 90, margin, 90, kBarHeight);

    // The bottom 112 pixels hold the settings area below the grid; the grid takes the rest of the
    // height and follows every resize.
    const int bottom = 112;
    const int top = margin + kBarHeight + 8;
    grdAlarm->setGeometry(margin, top, width() - 2 * margin, height() - top - bottom);

    const int below = grdAlarm->geometry().bottom() + 8;
    Frame1->setGeometry(width() - margin - 440, below, 440, 100);
    btnSubmitBulletin->setGeometry(Frame1->width() - 160, 68, 150, 24);
    chkChartAlarmsOnly->move(margin, below + 2);
    chkChartAlarmsOnly->adjustSize();
    Label4->move(margin, below + 32);
    Label4->adjustSize();
    cmbStyleSheet->setGeometry(margin + Label4->width() + 8, below + 28, 200, 24);
    btnConvert->setGeometry(margin, below + 60, 170, 24);
    // The progress bar runs along the bottom, from the left margin to the bulletin frame.
    ProgressBar1->setGeometry(margin, height() - margin - 14, Frame1->x() - 2 * margin, 14);
}

void frmAlarmMngr::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// ---- Loading, activation and closing -----------------------------------------

void frmAlarmMngr::Form_Load()
{
    auto& state = programState();
    if (mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
    m_highlightX = -1;
    m_panelMarket = "ASX";
    StockAddedToAlarm = false;
    m_minimised = false;
    // While m_loading is set, Form_Activate does nothing, so activations during loading start no
    // refresh.
    m_loading = true;
    m_panelDragging = false;
    openAlarmManager() = this;
    // Set here and cleared in Form_Unload and the destructor, so a listener exists only while the
    // window is open.
    Alarms::SetAlarmsAddedListener([] { Alarms::NoteAlarmsAdded(); });

    // Kinds are numbered from 1, so combo index = kind − 1; btnsave_Click stores currentIndex + 1.
    for (int kind = 1; kind <= Alarms::kKindCount; ++kind)
        cmbAlarmType->addItem(q(Alarms::KindCaption(kind)));
    cmbAlarmType->setCurrentIndex(0);
    ClearAlarmPanel();

    // If the store cannot be opened, the grid gets only its headings and stays empty.
    if (Alarms::OpenStore()) {
        m_order = Alarms::AlarmOrder::Symbol;
        m_orderAscending = true;
        FillAlarmList();
    } else {
        SetupAlarmGrid();
    }

    const auto boxes = Alarms::SendTimeBoxes(Alarms::ReadSmsTimes());
    for (int k = 0; k < Alarms::kSendTimeCount; ++k)
        chkBulletinTimes[static_cast<std::size_t>(k)]->setChecked(boxes[static_cast<std::size_t>(k)]);

    cmbStyleSheet->addItem("No Style Sheet Attached");
    // Style sheet names are 1-based. The loop stops at StyleSheetCount or at the end of the name
    // vector, whichever comes first, so combo index k shows name k after the "none" entry at 0.
    for (int k = 1; k <= state.StyleSheetCount && k < static_cast<int>(state.StyleSheetNames.size()); ++k)
        cmbStyleSheet->addItem(q(platform::text::trim(state.StyleSheetNames[static_cast<std::size_t>(k)])));
    if (state.StyleSheetCount <= 0)
        cmbStyleSheet->setCurrentIndex(0);
    else
        cmbStyleSheet->setCurrentIndex(state.StyleSheetPosition < cmbStyleSheet->count() ? state.StyleSheetPosition
                                                                                          : 1);

    const std::string oldDatabase = platform::paths::join({state.ProgramFolder, "Common", "Alarm.mdb"});
    btnConvert->setVisible(platform::fileExists(platform::paths::resolve(oldDatabase)));
    // Run at once on loading: it returns straight away when the old file is absent, and otherwise
    // converts without the user pressing the button.
    btnConvert_Click();

    m_loading = false;
    // The first evaluation runs once the window is up, rather than holding up its opening.
    Timer1->start(500);
}

void frmAlarmMngr::Form_Activate()
{
    // The window refreshes on activation only if alarms were added elsewhere since the last
    // refresh; the flag is cleared before the refresh so it runs once.
    if (m_loading || !StockAddedToAlarm)
        return;
    platform::Beep();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StockAddedToAlarm = false;
    btnRefresh_Click();
    QApplication::restoreOverrideCursor();
}

void frmAlarmMngr::Form_Resize()
{
    // A minimised window puts off the refresh; restoring it after an addition runs the refresh
    // then.
    if (isMinimized()) {
        m_minimised = true;
        return;
    }
    if (m_minimised && StockAddedToAlarm) {
        m_minimised = false;
        StockAddedToAlarm = false;
        btnRefresh_Click();
    }
}

void frmAlarmMngr::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmAlarmMngr::closeEvent(QCloseEvent* event)
{
    // A run that is letting events through finishes its batch first; the
    // window closes as soon as it has stopped.
    if (m_evaluating) {
        m_closeAfterEvaluation = true;
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmAlarmMngr::Form_Unload()
{
    Timer1->stop();
    Alarms::CloseStore();
    if (openAlarmManager() == this)
        openAlarmManager() = nullptr;
    Alarms::SetAlarmsAddedListener({});
    m_minimised = false;
    // The send-time boxes are saved as one mask, which Form_Load reads back through SendTimeBoxes.
    std::array<bool, Alarms::kSendTimeCount> boxes{};
    for (int k = 0; k < Alarms::kSendTimeCount; ++k)
        boxes[static_cast<std::size_t>(k)] = chkBulletinTimes[static_cast<std::size_t>(k)]->isChecked();
    Alarms::WriteSmsTimes(Alarms::SendTimeMask(boxes));
    auto& state = programState();
    state.StyleSheetPosition = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    // The chosen sheet also becomes the sheet for automatic play.
    state.AutoPlay.AutoPlayStyleSheet = state.StyleSheetPosition;
}

void frmAlarmMngr::btnOK_Click()
{
    auto& table = chart::displayScreens();
    // With a chart screen open, each screen's alarm light is turned off, then on again when its
    // symbol and market, trimmed and upper-cased, match any listed alarm.
    if (table.CurrentScreen != 0) {
        for (int16_t n : table.openScreens()) {
            frmDisplayScreen* window = table.DisplayScreen(n);
            if (!window)
                continue;
            window->SwitchAlarmLight(false);
            const auto& chartState = window->state();
            const std::string code = platform::text::upper(platform::text::trim(chartState.LoadedSymbol));
            const std::string market = platform::text::upper(platform::text::trim(chartState.Header.Market));
            for (int row = 1; row <= m_alarmCount; ++row) {
                const AlarmRecord& alarm = m_rows[static_cast<std::size_t>(row - 1)];
                if (platform::text::upper(platform::text::trim(alarm.Symbol)) == code &&
                    platform::text::upper(platform::text::trim(alarm.Market)) == market) {
                    window->SwitchAlarmLight(true);
                    break;
                }
            }
        }
    }
    close();
}

// ---- The list ------------------------------------------------------------------

void frmAlarmMngr::SetupAlarmGrid()
{
    // The count and the kept records are reset with the grid, so no handler sees rows from the
    // previous list.
    m_alarmCount = 0;
    m_rows.clear();
    grdAlarm->clearContents();
    grdAlarm->setRowCount(0);
    const auto& columns = Alarms::ListColumns();
    QStringList headings;
    for (int c = 0; c < Alarms::kListColumns; ++c) {
        const auto& column = columns[static_cast<std::size_t>(c)];
        headings << column.heading;
        grdAlarm->setColumnWidth(c, px(column.width));
        // Column widths come from the definitions in twips; a width of 0 hides the column.
        grdAlarm->setColumnHidden(c, column.width == 0);
    }
    grdAlarm->setHorizontalHeaderLabels(headings);
}

void frmAlarmMngr::setFlagCell(int row, int column, bool included)
{
    // row is 1-based. The text item at column + 10 must already exist; FillAlarmList creates every
    // cell before calling this.
    auto* item = grdAlarm->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        grdAlarm->setItem(row - 1, column, item);
    }
    item->setData(Qt::DecorationRole, checkBoxPicture(included));
    // "0" marks the flag as included and "1" as left out; grdAlarm_MouseDown reads this text to
    // toggle the flag.
    grdAlarm->item(row - 1, column + 10)->setText(included ? "0" : "1");
}

void frmAlarmMngr::FillAlarmList()
{
    // The grid is hidden while filling, so it is not repainted after every cell.
    grdAlarm->hide();
    SetupAlarmGrid();
    auto rows = Alarms::ListAlarms(m_order, m_orderAscending);
    // A failed or empty read leaves just the headings, with m_alarmCount at 0 and m_rows empty
    // from SetupAlarmGrid.
    if (!rows || rows->empty()) {
        grdAlarm->show();
        return;
    }
    m_rows = std::move(*rows);
    const int count = static_cast<int>(m_rows.size());
    // Empty rows are added below the alarms; m_alarmCount, not rowCount, tells how many rows are
    // real.
    grdAlarm->setRowCount(count + Alarms::kEmptyRowsBelow);
    const auto& columns = Alarms::ListColumns();
    // The bell picture is built once and reused by every fill.
    static const QPixmap bell = bellPicture();
    const std::string& dateFormat = programState().LongDateFormat;
    for (int i = 1; i <= count; ++i) {
        const AlarmRecord& alarm = m_rows[static_cast<std::size_t>(i - 1)];
        const Alarms::ListRow rendered = Alarms::RenderListRow(alarm, dateFormat);
        for (int c = 0; c < Alarms::kListColumns; ++c) {
            auto* item = new QTableWidgetItem(q(rendered.cells[static_cast<std::size_t>(c)]));
            switch (columns[static_cast<std::size_t>(c)].align) {
            case Alarms::CellAlign::Left: item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
            case Alarms::CellAlign::Right: item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
            case Alarms::CellAlign::Centre: item->setTextAlignment(Qt::AlignCenter); break;
            }
            grdAlarm->setItem(i - 1, c, item);
        }
        // The record's id is kept in column 0, and edit, delete and the SMS flags look the record
        // up by it.
        grdAlarm->item(i - 1, 0)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(alarm.Id));
        setFlagCell(i, 0, rendered.bulletinIncluded);
        setFlagCell(i, 1, rendered.alertsIncluded);
        if (rendered.met)
            grdAlarm->item(i - 1, 9)->setData(Qt::DecorationRole, bell);
        else if (rendered.noData)
            grdAlarm->item(i - 1, 9)->setText(Alarms::kNoDataText);
    }
    // A column is at least as wide as its longest text.
    const QFontMetrics metrics(grdAlarm->font());
    // Heading words are measured one at a time because headings wrap; 12 pixels of padding are
    // added, and a column never shrinks below its defined width.
    for (int c = 2; c <= 9; ++c) {
        int widest = 0;
        for (const QString& word : QString(columns[static_cast<std::size_t>(c)].heading).split(' '))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        for (int i = 0; i < count; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(grdAlarm->item(i, c)->text()));
        grdAlarm->setColumnWidth(c, std::max(px(columns[static_cast<std::size_t>(c)].width), widest + 12));
    }
    // The window grows, as far as the screen allows, to show every column
    // whole rather than the last one cut off under a scroll bar.
    int needed = 2 * grdAlarm->frameWidth() + grdAlarm->verticalScrollBar()->sizeHint().width();
    // The total counts the frame, the vertical scroll bar and every shown column.
    for (int c = 0; c < Alarms::kListColumns; ++c)
        needed += grdAlarm->isColumnHidden(c) ? 0 : grdAlarm->columnWidth(c);
    if (!isMaximized() && needed > grdAlarm->width()) {
        const QScreen* shown = screen();
        // room is the screen's free width less the window's frame, the widest the client area can
        // get. Example: grid 700, needed 760, window 800, room 1000: the window becomes 860. It
        // never shrinks here.
        const int room = shown ? shown->availableGeometry().width() - (frameGeometry().width() - width()) : width();
        resize(std::min(width() + needed - grdAlarm->width(), std::max(room, width())), height());
    }
    // The count is set only after the rows are filled, and the first alarm is made current.
    m_alarmCount = count;
    setCurrentRow(1);
    grdAlarm->show();
}

int frmAlarmMngr::columnLeftTwips(int column) const
{
    int left = 0;
    // The left edge sums the widths of the shown columns before it; columnAtTwips uses it to find
    // the column whose span holds x, or −1 past the last.
    for (int c = 0; c < column && c < Alarms::kListColumns; ++c)
        left += grdAlarm->isColumnHidden(c) ? 0 : twips(grdAlarm->columnWidth(c));
    return left;
}

int frmAlarmMngr::columnAtTwips(int x) const
{
    for (int c = 0; c < Alarms::kListColumns; ++c)
        if (!grdAlarm->isColumnHidden(c) && x >= columnLeftTwips(c) && x < columnLeftTwips(c + 1))
            return c;
    return -1;
}

int frmAlarmMngr::currentRow() const
{
    // Qt's −1 for no current row comes back as 0, which the row checks treat as no row.
    return grdAlarm->currentRow() + 1;
}

void frmAlarmMngr::setCurrentRow(int row)
{
    // Selecting column 2 keeps the current cell clear of the flag columns.
    grdAlarm->setCurrentCell(row - 1, 2);
}

void frmAlarmMngr::reopenList(Alarms::AlarmOrder order, bool ascending)
{
    // Only the order is kept here; the next ListAlarms or EvaluateAlarms call uses it.
    m_order = order;
    m_orderAscending = ascending;
}

void frmAlarmMngr::showEvaluationProgress(int done, int total)
{
    (void)total;
    ProgressBar1->setValue(std::min(done, ProgressBar1->maximum()));
}

void frmAlarmMngr::EvaluateAlarms()
{
    // There is nothing to do with no alarms. A run already going is not restarted, since its
    // callback lets events in and a click could re-enter here.
    if (m_alarmCount < 1 || m_evaluating)
        return;
    if (!DataBaseDef::sharedDatabases().AlarmDatabaseOpen) {
        // Reopening the store sets the order to company name, ascending.
        if (!Alarms::OpenStore())
            return;
        reopenList(Alarms::AlarmOrder::CompanyName, true);
    }
    m_evaluating = true;
    ProgressBar1->setRange(0, m_alarmCount + 4);
    // Each step shows progress and lets events through. The callback returns false once a close
    // has been asked for.
    auto report = Alarms::EvaluateAlarms(m_order, m_orderAscending, programState().TodaySerial,
                                         [this](int done, int total) {
                                             showEvaluationProgress(done, total);
                                             platform::processEventsAndCheck(nullptr);
                                             return !m_closeAfterEvaluation;
                                         });
    ProgressBar1->setValue(0);
    m_evaluating = false;
    if (!report)
        databaseFailure(report.error());
    if (m_closeAfterEvaluation) {
        m_closeAfterEvaluation = false;
        // The close is posted to run after this call returns, when closeEvent sees m_evaluating
        // false and accepts.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void frmAlarmMngr::RefreshAlarms()
{
    EvaluateAlarms();
    // There is no refill when the window is about to close.
    if (!m_closeAfterEvaluation)
        FillAlarmList();
}

bool frmAlarmMngr::refuseWhileEvaluating()
{
    // The refusal is only a beep; callers return when it is true.
    if (!m_evaluating)
        return false;
    platform::Beep();
    return true;
}

void frmAlarmMngr::btnRefresh_Click()
{
    if (refuseWhileEvaluating())
        return;
    if (!DataBaseDef::sharedDatabases().AlarmDatabaseOpen) {
        if (!Alarms::OpenStore())
            return;
        reopenList(Alarms::AlarmOrder::CompanyName, true);
        // On this reopen, the list is read only to learn how many alarms there are.
        auto rows = Alarms::ListAlarms(m_order, m_orderAscending);
        if (!rows || rows->empty())
            return;
        // Alarms a chart added may be the first ones: the run needs them
        // counted.
        m_alarmCount = std::max(m_alarmCount, static_cast<int>(rows->size()));
    }
    EvaluateAlarms();
    FillAlarmList();
}

void frmAlarmMngr::Timer1_Timer()
{
    Timer1->stop();
    RefreshAlarms();
}

void frmAlarmMngr::SetAlarmSmsFlag(int which, int row, int16_t value)
{
    // which is 0 for the bulletin flag and 1 for the alert flag; the record id comes from the
    // row's column 0.
    if (which != 0 && which != 1)
        return;
    auto* item = grdAlarm->item(row - 1, 0);
    if (!item)
        return;
    const int64_t id = item->data(Qt::UserRole).toLongLong();
    if (auto status = Alarms::SetSmsFlag(which, id, value); !status)
        databaseFailure(status.error());
}

void frmAlarmMngr::grdAlarm_MouseDown(int button, int x, int y)
{
    // x and y are twips on the grid's content, with y counted from the top of the header; dataRow
    // needs a point below the heading on one of the real alarms.
    const int row = currentRow();
    const bool dataRow = y >= Alarms::kHeadingHeight && row >= 1 && row <= m_alarmCount;
    // With the right button, x chooses the picture: below 285 the bulletin, between 285 and 580
    // the alert, and none at exactly 285 or at 580 and beyond. grdAlarm_MouseUp hides it on
    // release.
    if (button == 2 && y <= 660) {
        QLabel* picture = x < 285 ? picBulletin : x > 285 && x < 580 ? picAlert : nullptr;
        if (picture) {
            picture->move(grdAlarm->x(), grdAlarm->y() + px(Alarms::kHeadingHeight + 10));
            picture->show();
            picture->raise();
        }
        return;
    }
    // A left click in the first two flag columns toggles that flag; exactly x 300 matches neither.
    if (button == 1 && (x < 300 || (x > 300 && x < 600)) && dataRow) {
        const int which = x < 300 ? 0 : 1;
        // Example: text "0" means the flag was included, so the box is drawn empty, its text
        // becomes "1" and 1 is stored.
        const bool wasIncluded = grdAlarm->item(row - 1, 10 + which)->text() == "0";
        const int16_t value = wasIncluded ? 1 : 0;
        setFlagCell(row, which, !wasIncluded);
        SetAlarmSmsFlag(which, row, value);
        return;
    }
    if (x > 600 && y < Alarms::kHeadingHeight) {
        // The shared direction flips on each heading click right of 600, whatever column is hit,
        // and HeadingClickOn chooses the order from the column.
        bool& ascending = sortAscendingFlag();
        ascending = !ascending;
        const Alarms::HeadingClick click = Alarms::HeadingClickOn(columnAtTwips(x));
        if (click.action == Alarms::HeadingClick::Action::Beep) {
            platform::Beep();
            return;
        }
        if (click.action == Alarms::HeadingClick::Action::Ignore || refuseWhileEvaluating())
            return;
        if (!Alarms::OpenStore())
            return;
        reopenList(click.order, ascending);
        FillAlarmList();
    }
}

void frmAlarmMngr::grdAlarm_MouseUp(int button)
{
    if (button == 2) {
        picBulletin->hide();
        picAlert->hide();
    }
}

void frmAlarmMngr::grdAlarm_DblClick()
{
    if (refuseWhileEvaluating())
        return;
    // m_singleChart makes ShowAlarmCharts chart only the current row; it is cleared again
    // afterwards.
    m_singleChart = true;
    ShowAlarmCharts();
    m_singleChart = false;
}

void frmAlarmMngr::ShowAlarmCharts()
{
    const int row = currentRow();
    // A double click off a real alarm row charts nothing.
    if (m_singleChart && (row < 1 || row > m_alarmCount)) {
        m_singleChart = false;
        return;
    }
    std::vector<AlarmRecord> listed;
    if (m_singleChart)
        listed.push_back(m_rows[static_cast<std::size_t>(row - 1)]);
    else
        listed.assign(m_rows.begin(), m_rows.begin() + m_alarmCount);
    // The chart-alarms-only filter is used only when charting the whole list.
    auto charts = Alarms::AlarmCharts(listed, !m_singleChart && chkChartAlarmsOnly->isChecked());
    m_singleChart = false;
    if (!charts) {
        databaseFailure(charts.error());
        return;
    }
    if (charts->empty()) {
        critical("There are no alarms to chart", "No Alarms");
        return;
    }
    auto& state = programState();
    auto& play = state.AutoPlay;
    // Both lists start with one empty slot and grow together, so the data file and arrow set of a
    // chart share one index.
    play.AutoPlayList.assign(1, std::string());
    play.AlarmArrowBuffer.assign(1, AlarmArrowSet{});
    for (const auto& chart : *charts) {
        play.AutoPlayList.push_back(chart.DataFile);
        play.AlarmArrowBuffer.push_back(chart.Markers);
    }
    play.ListPlayActive = true;
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayAlarmList;
    // The style sheet is the one chosen at the moment of play.
    play.AutoPlayStyleSheet = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    ToolBarFunctions::PlayListFromWindow(this);
}

void frmAlarmMngr::picButtonBar_MouseMove(int x)
{
    ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(x), static_cast<int16_t>(m_buttonWidth),
                                         kButtonPlaces, m_highlightX);
}

void frmAlarmMngr::picButtonBar_MouseDown(int x)
{
    if (refuseWhileEvaluating())
        return;
    // The button number comes from x. Example: with buttons 100 wide, x 250 gives 3, Delete
    // Record.
    const int button = x / m_buttonWidth + 1;
    const bool rowChosen = m_alarmCount != 0 && currentRow() >= 1 && currentRow() <= m_alarmCount;
    switch (button) {
    case 1: NewAlarm(); break;
    case 2:
        if (rowChosen)
            EditSelectedAlarm();
        break;
    case 3:
        if (rowChosen)
            DeleteSelectedAlarm();
        break;
    case 4:
        if (m_alarmCount != 0) {
            platform::Beep();
            const int answer = platform::MsgBox("About to delete ALL the alarm records. Continue?",
                                                platform::MB_YesNo | platform::MB_Question |
                                                    platform::MB_DefaultButton2,
                                                "Delete Records");
            // Any answer but No goes on, and DeleteAllAlarms then asks a second time.
            if (answer != platform::IDNO)
                DeleteAllAlarms();
        }
        break;
    case 5:
        if (m_alarmCount != 0)
            RefreshAlarms();
        break;
    case 6:
        if (m_alarmCount != 0)
            ShowAlarmCharts();
        break;
    default: break;
    }
}

void frmAlarmMngr::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the window, off the bar, brings back the plain bar picture.
    ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    QWidget::mouseMoveEvent(event);
}

bool frmAlarmMngr::gridMouseEvent(QObject* watched, QEvent* event)
{
    const bool heading = watched == grdAlarm->horizontalHeader()->viewport();
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const int headingHeight = grdAlarm->horizontalHeader()->height();
    // x adds the horizontal scroll, so it counts across the whole grid. A cell's y adds the header
    // height, so cells and header share one origin at the header top. Example: header 40 px, click
    // at cell y 10: 50 px, then converted to twips.
    const int x = twips(at.x() + grdAlarm->horizontalScrollBar()->value());
    const int y = heading ? twips(at.y()) : twips(at.y() + headingHeight);
    const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!heading) {
            const QModelIndex index = grdAlarm->indexAt(at);
            // A press first makes the cell under the pointer current, so currentRow() in
            // grdAlarm_MouseDown is the row that was clicked.
            if (index.isValid())
                grdAlarm->setCurrentCell(index.row(), index.column());
        }
        grdAlarm_MouseDown(button, x, y);
        // Header presses and releases are consumed, so the header itself does not act on them;
        // cell events go on to the table.
        return heading;
    case QEvent::MouseButtonRelease: grdAlarm_MouseUp(button); return heading;
    case QEvent::MouseButtonDblClick:
        if (heading)
            return true;
        grdAlarm_DblClick();
        return true;
    case QEvent::MouseMove: ToolBarFunctions::RestoreButtonBar(this, m_highlightX); return false;
    default: return false;
    }
}

bool frmAlarmMngr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdAlarm->viewport() || watched == grdAlarm->horizontalHeader()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return gridMouseEvent(watched, event);
        default: break;
        }
    }
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseMove)
            picButtonBar_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        else if (event->type() == QEvent::MouseButtonPress)
            picButtonBar_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    }
    if (watched == txtRefPrice || watched == txtMoveAmount[0]) {
        switch (event->type()) {
        case QEvent::FocusOut:
            if (watched == txtRefPrice)
                txtRefPrice_LostFocus();
            else
                txtMoveAmount_LostFocus();
            break;
        case QEvent::KeyPress:
            // When FilterNumericKey returns true, the key is swallowed.
            if (MiscFunctions::FilterNumericKey(picAlarmDetails, static_cast<QKeyEvent*>(event), true))
                return true;
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The row operations --------------------------------------------------------

void frmAlarmMngr::btnsave_Click()
{
    if (refuseWhileEvaluating())
        return;
    if (!Alarms::OpenStore()) {
        critical("The alarm database can not be opened.", kDatabaseError);
        return;
    }
    const std::string path = s(labSelectedInstrument->text());
    const std::string code = platform::text::trim(s(labSelectedSymbol->text()));
    // A '*' in the path means no instrument was chosen.
    if (path.find('*') != std::string::npos || code.empty()) {
        critical("A valid instrument code has not been selected.", "Invalid Code");
        return;
    }
    // Nothing is stored while either box holds something that is not a number.
    if (MiscFunctions::RefuseNonNumber({txtMoveAmount[0], txtRefPrice}))
        return;
    const double figure = MiscFunctions::CheckedBoxNumber(txtMoveAmount[0]);
    if (figure == 0) {
        critical("The alarm amount can not be zero(0).", "Invalid Value");
        return;
    }
    // A negative price, percentage, distance, ratio or date meets or misses
    // every close alike.
    if (figure < 0) {
        critical("The alarm amount can not be negative.", "Invalid Value");
        return;
    }
    const double reference = MiscFunctions::CheckedBoxNumber(txtRefPrice);
    if (reference < 0) {
        critical("The reference price can not be negative.", "Invalid Value");
        return;
    }
    // An alarm whose data file is marked read-only is stored only when the
    // file holds the flag already: the call then writes nothing, and it
    // refuses a file that would have to change.
    if (const int refused = platform::writeRefusal(path);
        refused != 0 && DataFileRoutines::SetDataFileAlarmFlag(path, -1) == 0) {
        critical(Alarms::WatchListAddError(path, refused), Alarms::kPriceErrorTitle);
        return;
    }
    // The testing value is worked out again from the current boxes before it is stored.
    UpdateAlarmResult();

    AlarmRecord alarm;
    alarm.Id = m_editedId;
    alarm.Symbol = code;
    alarm.Market = m_panelMarket;
    alarm.CompanyName = platform::text::trim(s(labCompanyName->text()));
    alarm.Date = m_recordDate;
    alarm.RefPrice = reference;
    alarm.AlarmType = static_cast<int16_t>(cmbAlarmType->currentIndex() + 1);
    alarm.LastPrice = numberOf(labLastPrice->text());
    alarm.AlarmValue1 = figure;
    // A date alarm stores today as its result; the other kinds store the shown testing value.
    alarm.AlarmResult1 =
        alarm.kind() == AlarmKind::DateReached ? programState().TodaySerial : numberOf(labResult->text());
    if (alarm.kind() == AlarmKind::PERise || alarm.kind() == AlarmKind::PEFall) {
        // PE alarms store the instrument's EPS as their condition, read with the fundamental
        // database opened just for this.
        DataBaseDef::OpenFundamentalView(0, false, -2);
        alarm.AlarmCondition1 = DataBaseDef::GetEPS(alarm.Symbol, alarm.Market);
        DataBaseDef::CloseFundamentalDatabases();
    }
    alarm.AListString = Alarms::BulletinListEntry(alarm.AlarmType, alarm.Symbol, alarm.AlarmValue1);

    // The edited row may have been deleted meanwhile: it is then added anew.
    bool stored = false;
    if (m_editedId != 0) {
        auto updated = Alarms::UpdateAlarm(alarm);
        if (!updated) {
            databaseFailure(updated.error());
            return;
        }
        stored = *updated;
    }
    if (!stored) {
        auto added = Alarms::AddAlarm(alarm);
        if (!added) {
            databaseFailure(added.error());
            return;
        }
        // The window's own save needs no refresh on the next activation.
        StockAddedToAlarm = false;
    }
    // The data file is marked as having an alarm once the record is stored.
    DataFileRoutines::SetDataFileAlarmFlag(path, -1);

    ClearAlarmPanel();
    picAlarmDetails->hide();
    btnsave->setEnabled(false);
    btnBrowse2->setEnabled(true);
    ++m_alarmCount;

    // The list reopens in symbol order and is evaluated again before being refilled.
    reopenList(Alarms::AlarmOrder::Symbol, true);
    EvaluateAlarms();
    FillAlarmList();
}

void frmAlarmMngr::EditSelectedAlarm()
{
    const int row = currentRow();
    auto* item = row >= 1 ? grdAlarm->item(row - 1, 0) : nullptr;
    // The record is looked up by the id in column 0. If it is no longer there, the panel keeps
    // what it held and is still shown.
    if (item && Alarms::OpenStore()) {
        auto found = Alarms::LoadAlarm(item->data(Qt::UserRole).toLongLong());
        if (!found)
            databaseFailure(found.error());
        else if (*found) {
            const AlarmRecord& alarm = **found;
            const std::string& dateFormat = programState().LongDateFormat;
            const int32_t today = programState().TodaySerial;
            m_editedId = alarm.Id;
            m_panelMarket = alarm.Market;
            // The path is built from the market's data folder, the symbol and ".EOD", and the last
            // price is read from that file.
            const std::string file =
                DataFileRoutines::GetDataFolderPath(alarm.Market) + platform::text::trim(alarm.Symbol) + ".EOD";
            labSelectedInstrument->setText(q(file));
            labSelectedSymbol->setText(q(platform::text::trim(alarm.Symbol)));
            txtRefPrice->setText(q(platform::generalNumber(alarm.RefPrice)));
            labCompanyName->setText(q(platform::text::trim(alarm.CompanyName)));
            m_recordDate = alarm.Date > 0 ? alarm.Date : today;
            labRecordDate->setText(q(Alarms::LongDateText(m_recordDate, dateFormat)));
            // A type past the known kinds falls back to the first kind. applyPanelKind resets the
            // amount box, so the box is filled only after it.
            const int index = alarm.AlarmType <= Alarms::kKindCount ? alarm.AlarmType - 1 : 0;
            cmbAlarmType->setCurrentIndex(index);
            applyPanelKind(index);
            // The price the evaluation tests and the list shows: the close
            // over the file's display multiplier.
            labLastPrice->setText(q(Alarms::PriceText(DataFileRoutines::ReadLastClose(file)) + " "));
            if (alarm.kind() == AlarmKind::DateReached) {
                // For a date alarm, AlarmValue1 goes through DayOf; the amount box holds that day
                // number and the label shows it as a date.
                m_pickedDate = DateFunctions::DayOf(alarm.AlarmValue1);
                labDate1->setText(q(Alarms::LongDateText(m_pickedDate, dateFormat)));
                txtMoveAmount[0]->setText(QString::number(m_pickedDate));
                labResult->setText(q(Alarms::LongDateText(DateFunctions::DayOf(alarm.AlarmResult1), dateFormat)));
            } else {
                txtMoveAmount[0]->setText(q(Alarms::PriceText(alarm.AlarmValue1)));
                labResult->setText(q(Alarms::PriceText(alarm.AlarmResult1) + " "));
            }
        }
    }
    showPanel(true);
    btnsave->setEnabled(true);
    // Browsing stays off while editing, so the instrument cannot change; Save and Cancel turn it
    // back on.
    btnBrowse2->setEnabled(false);
}

void frmAlarmMngr::DeleteSelectedAlarm()
{
    const int row = currentRow();
    auto* item = row >= 1 ? grdAlarm->item(row - 1, 0) : nullptr;
    if (!item)
        return;
    // The code in column 3 is only used to name the alarm in the question.
    const std::string code = s(grdAlarm->item(row - 1, 3)->text());
    platform::Beep();
    if (platform::MsgBox("About to delete the alarms for " + code + ". Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Delete Record") == platform::IDNO)
        return;
    if (!Alarms::OpenStore())
        return;
    auto deleted = Alarms::DeleteAlarm(item->data(Qt::UserRole).toLongLong());
    if (!deleted)
        databaseFailure(deleted.error());
    else if (*deleted)
        --m_alarmCount;
    // The store is closed and reopened before the list is read again.
    Alarms::CloseStore();
    if (Alarms::OpenStore()) {
        reopenList(Alarms::AlarmOrder::Symbol, true);
        FillAlarmList();
    }
}

void frmAlarmMngr::DeleteAllAlarms()
{
    platform::Beep();
    if (platform::MsgBox("About to delete all the alarm records. Continue?", platform::MB_YesNo | platform::MB_Question,
                         "Delete All Records") == platform::IDNO)
        return;
    if (Alarms::OpenStore()) {
        auto deleted = Alarms::DeleteAllAlarms();
        if (!deleted)
            databaseFailure(deleted.error());
        // The grid goes back to bare headings with the count at zero.
        m_alarmCount = 0;
        Alarms::CloseStore();
    }
    SetupAlarmGrid();
}

void frmAlarmMngr::btnConvert_Click()
{
    const std::string common = platform::paths::join(programState().ProgramFolder, "Common");
    const std::string oldFile = platform::paths::resolve(platform::paths::join(common, "Alarm.mdb"));
    if (!platform::fileExists(oldFile))
        return;
    // Each step returns quietly on failure and leaves the old file in place, so the next load
    // tries again.
    if (!DataBaseDef::ConvertOldAlarmDatabase())
        return;
    if (!Alarms::OpenStore())
        return;
    reopenList(Alarms::AlarmOrder::Symbol, true);
    FillAlarmList();
    RefreshAlarms();
    // An earlier .Old file is removed first, so the rename has room.
    const std::string older = platform::paths::resolve(platform::paths::join(common, "Alarm.Old"));
    if (platform::fileExists(older))
        platform::removeFile(older);
    platform::renameFile(oldFile, platform::paths::join(common, "Alarm.Old"));
    btnConvert->hide();
    platform::MsgBox("The update has been successfull", platform::MB_OKOnly | platform::MB_Exclamation, "Watch List");
}

// ---- The editing panel -----------------------------------------------------------

void frmAlarmMngr::ClearAlarmPanel()
{
    const std::string& dateFormat = programState().LongDateFormat;
    const int32_t today = programState().TodaySerial;
    labSelectedSymbol->clear();
    labCompanyName->clear();
    txtRefPrice->setText("0.00");
    cmbAlarmType->setCurrentIndex(0);
    applyPanelKind(0);
    labLastPrice->setText("0.00 ");
    m_pickedDate = today;
    labDate1->setText(q(Alarms::LongDateText(today, dateFormat)));
    // The tag holds the calendar's start date for btnDate1_Click.
    labDate1->setProperty("tag", today);
    m_recordDate = today;
    labRecordDate->setText(q(Alarms::LongDateText(today, dateFormat)));
    labResult->setText("0.00 ");
    txtMoveAmount[0]->setText("0.00");
}

void frmAlarmMngr::showPanel(bool centreVertically)
{
    // The panel is centred across; vertically it is either centred or left where it was, and it
    // never goes above the top.
    const int left = (width() - picAlarmDetails->width()) / 2;
    const int top = centreVertically ? (height() - picAlarmDetails->height()) / 2 : picAlarmDetails->y();
    picAlarmDetails->move(left, std::max(0, top));
    picAlarmDetails->show();
    picAlarmDetails->raise();
    picAlarmDetails->update();
}

void frmAlarmMngr::NewAlarm()
{
    ClearAlarmPanel();
    // Id 0 tells btnsave_Click to add a record rather than update one.
    m_editedId = 0;
    btnBrowse2_Click();
    // A cancelled file dialog leaves the '*' text, so the panel is not shown.
    if (labSelectedInstrument->text().contains('*'))
        return;
    // A panel that has not been placed yet goes 20 pixels below the grid's top.
    if (picAlarmDetails->y() <= 0)
        picAlarmDetails->move(picAlarmDetails->x(), grdAlarm->y() + 20);
    showPanel(false);
    btnsave->setEnabled(true);
}

void frmAlarmMngr::btnBrowse2_Click()
{
    auto& state = programState();
    const std::string extension = state.DefaultDataExtension;
    platform::FileDialogRequest request;
    request.title = "Alarm File";
    request.fileName = "*." + extension;
    request.initialFolder = state.CurrentDataPath;
    request.filter = "Instrument Files (*." + extension + ")|*." + extension + "|";
    request.mustExist = true;
    const auto chosen = platform::dialogs().openFile(request);
    if (!chosen) {
        // Cancelling puts back the no-instrument text that Save looks for.
        labSelectedInstrument->setText("*.EOD");
        return;
    }
    const std::string path = *chosen;
    const std::string folder = platform::text::upper(platform::paths::parent(path));
    m_panelMarket = "ASX";
    const auto& table = state.DataFolders;
    // The market is the code of the data folder that holds the file, or ASX if none does. Joining
    // "x" and taking the parent puts each folder path in the same form as parent(path) before the
    // comparison.
    for (int row = 1; row <= table.Count; ++row) {
        const auto& entry = table.Rows[static_cast<std::size_t>(row)];
        if (platform::text::upper(platform::paths::parent(platform::paths::join(platform::text::trim(entry.Path), "x"))) ==
            folder) {
            m_panelMarket = platform::text::upper(platform::text::trim(entry.Code));
            break;
        }
    }
    labSelectedInstrument->setText(q(path));
    EodHeader header{};
    const int32_t records = ReadEODHeaderRecord(path.c_str(), &header);
    // With no records in the header, the symbol and name stay blank and Save refuses.
    if (records < 1)
        return;
    labSelectedSymbol->setText(q(platform::text::trim(std::string(header.Symbol, sizeof header.Symbol))));
    labCompanyName->setText(
        q(platform::text::trim(platform::text::fromCp1252(std::string_view(header.CompanyName, sizeof header.CompanyName)))));
    PriceBar last{};
    // The last price is read from the final record, whose number is the record count.
    if (ReadEODDataRecordByNumber(path.c_str(), records, &last, -1) == 0)
        return;
    labLastPrice->setText(q(Alarms::PriceText(DataFileRoutines::ScaledClose(header, last.Close))));
}

void frmAlarmMngr::applyPanelKind(int index)
{
    labDate1->hide();
    btnDate1->hide();
    labAlarmUnit->show();
    txtMoveAmount[0]->show();
    txtMoveAmount[0]->setText("0.00");
    // DateReached is a 1-based kind, so its combo index is one less.
    if (index != static_cast<int>(AlarmKind::DateReached) - 1) {
        labAlarmUnit->setText(q(Alarms::KindUnitText(index + 1)));
        return;
    }
    labAlarmUnit->hide();
    txtMoveAmount[0]->hide();
    labDate1->move(txtMoveAmount[0]->pos());
    // The button goes 50 twips right of the date label.
    btnDate1->move(labDate1->geometry().right() + 1 + px(50), labDate1->y());
    labDate1->show();
    btnDate1->show();
    m_pickedDate = programState().TodaySerial;
    txtMoveAmount[0]->setText(QString::number(m_pickedDate));
}

void frmAlarmMngr::cmbAlarmType_Click()
{
    applyPanelKind(cmbAlarmType->currentIndex());
}

void frmAlarmMngr::btnDate1_Click()
{
    auto& state = programState();
    const int32_t start = labDate1->property("tag").toInt();
    // The calendar starts from the tagged date and leaves its choice in CalendarResultDate, where
    // 0 means no date was chosen and the label shows the start date again.
    state.CalendarStartDate = start;
    if (ShowCalendar)
        ShowCalendar();
    const std::string& dateFormat = state.LongDateFormat;
    if (state.CalendarResultDate != 0) {
        m_pickedDate = state.CalendarResultDate;
        labDate1->setText(q(Alarms::LongDateText(m_pickedDate, dateFormat)));
        txtMoveAmount[0]->setText(QString::number(m_pickedDate));
    } else {
        labDate1->setText(q(Alarms::LongDateText(start, dateFormat)));
    }
}

void frmAlarmMngr::btnCancel_Click()
{
    picAlarmDetails->hide();
    btnBrowse2->setEnabled(true);
}

void frmAlarmMngr::UpdateAlarmResult()
{
    // Nothing is worked out from a figure that is no number.
    const auto figure = MiscFunctions::BoxNumber(txtMoveAmount[0]);
    if (!figure)
        return;
    const auto text = Alarms::TestingValueText(
        cmbAlarmType->currentIndex(), static_cast<float>(numberOf(labLastPrice->text())),
        static_cast<float>(*figure), s(txtMoveAmount[0]->text()),
        programState().TodaySerial, programState().LongDateFormat);
    // When TestingValueText gives nothing, the label keeps its old value.
    if (text)
        labResult->setText(q(*text));
}

void frmAlarmMngr::txtMoveAmount_LostFocus()
{
    // A figure that is no number stays as typed, for Save to name it.
    const auto figure = MiscFunctions::BoxNumber(txtMoveAmount[0]);
    if (!figure)
        return;
    // A date alarm keeps its day number as typed; other kinds are shown as a price.
    if (cmbAlarmType->currentIndex() != static_cast<int>(AlarmKind::DateReached) - 1)
        txtMoveAmount[0]->setText(q(Alarms::PriceText(*figure)));
    UpdateAlarmResult();
}

void frmAlarmMngr::txtRefPrice_LostFocus()
{
    if (const auto price = MiscFunctions::BoxNumber(txtRefPrice))
        txtRefPrice->setText(q(Alarms::PriceText(*price)));
}

// ---- The SMS bulletin ----------------------------------------------------------------

std::vector<Alarms::BulletinRow> frmAlarmMngr::bulletinRows() const
{
    std::vector<Alarms::BulletinRow> rows;
    // Each bulletin row takes the code from column 3 and the texts of columns 10 to 12; a missing
    // cell gives an empty string.
    for (int row = 1; row <= m_alarmCount; ++row) {
        auto text = [this, row](int column) {
            auto* item = grdAlarm->item(row - 1, column);
            return item ? s(item->text()) : std::string();
        };
        rows.push_back({text(3), text(10), text(11), text(12)});
    }
    return rows;
}

void frmAlarmMngr::SubmitSmsBulletin()
{
    const auto rows = bulletinRows();
    std::array<bool, Alarms::kSendTimeCount> boxes{};
    for (int k = 0; k < Alarms::kSendTimeCount; ++k)
        boxes[static_cast<std::size_t>(k)] = chkBulletinTimes[static_cast<std::size_t>(k)]->isChecked();
    const int mask = Alarms::SendTimeMask(boxes);
    // The lists alone first: the questions do not need the log-on.
    const auto lists = Alarms::BuildBulletinRequest(mask, rows, {}, {}, {});
    // When both lists are shorter than three characters, nothing usable was chosen, and sending
    // would turn every setting off.
    if (lists.CodeList.size() < 3 && lists.AlertList.size() < 3) {
        platform::Beep();
        if (platform::MsgBox("No allowable instruments have been selected. Submitting this bulletin will turn off all "
                             "settings. CONTINUE?",
                             platform::MB_YesNo | platform::MB_Question, "Selection") == platform::IDNO)
            return;
    }
    // With no send time ticked, the existing bulletins are cleared; the user is asked first.
    if (mask == 0 &&
        platform::MsgBox("No send times have been set this will clear any existing SMS Bulletins, Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Clear Bulletins") == platform::IDNO)
        return;
    std::string userName;
    std::string password;
    WebFunctions::ReadDownloaderLogon(userName, password);
    // The full request is built only here, with the stored log-on and the site's address.
    const auto request =
        Alarms::BuildBulletinRequest(mask, rows, userName, password, WebFunctions::GetURL(WebFunctions::kMakerSite));
    // The password's characters are overwritten once the request has been built.
    password.assign(password.size(), '\0');
    if (platform::MsgBox("You are about to access the Brindle Markets internet site. Click 'OK' to proceed or "
                         "'Cancel' to quit.",
                         platform::MB_OKCancel, "Brindle Markets") == platform::IDCANCEL)
        return;
    // The built address is opened, with the given message shown if that fails.
    WebFunctions::OpenURL(request.Address,
                          "There is a problem accessing SMS Alerts. Try logging onto the internet manually.");
}

// ---- Entry points -------------------------------------------------------------------

namespace Alarms {

frmAlarmMngr* ShowAlarmManager(QWidget* parent)
{
    // An open window is restored, raised and activated rather than a second one being made.
    if (frmAlarmMngr* window = frmAlarmMngr::openWindow()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    auto* window = new frmAlarmMngr(parent);
    window->show();
    return window;
}

void NoteAlarmsAdded()
{
    // With no window open, nothing is marked; a new window reads the store when it loads.
    if (frmAlarmMngr* window = frmAlarmMngr::openWindow())
        window->StockAddedToAlarm = true;
}

} // namespace Alarms
