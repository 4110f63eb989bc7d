/*
 * Runs the main portfolio window: it lists the .twp portfolio files of a folder, opens the chosen
 * one as the portfolio database, loads its holdings into the shared portfolioState and shows them
 * in a summary grid with totals and a pie chart. A tool strip drawn as one picture and a pop-up
 * report menu route mouse presses, through eventFilter, to the window's commands, and dialogs are
 * reached through std::function members set in the constructor. Two floating panels, the note pad
 * and the value analysis, disable the other controls while shown. Display options and the last
 * file name are read from the main INI at load and written back at close, and the one open window
 * is tracked through a static QPointer.
 */
#include <portfolio/frmPortfolioMainStartup.h>

#include "PortfolioWindowKit.h"

#include <portfolio/HoldingCharts.h>
#include <portfolio/PortfolioAnalysis.h>
#include <portfolio/PieCharts.h>
#include <portfolio/PortfolioPositions.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/SummaryReport.h>
#include <portfolio/TaxReports.h>
#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioBankAccount.h>
#include <portfolio/frmPortfolioNotes.h>
#include <portfolio/frmPortfolioSecurity.h>
#include <portfolio/frmPortfolioReporter.h>
#include <portfolio/frmPortfolioUpdate.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>
#include <chartdialogs/frmBrowse.h>
#include <print/PanelDrag.h>
#include <print/PrintPreview.h>

#include <indicatorsettings/SettingsStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/frmCalendar.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

using PortfolioStore::portfolioState;
using platform::text::trim;

namespace PortfolioWindowInternal {

namespace {

// Each strip button is 87 pixels wide, so a press at x belongs to button x / 87 + 1.
constexpr int kButtonWidth = 87;
constexpr int kBarHeight = 24;
constexpr int kButtonCount = 9;
// The tool bar's buttons, in the order of their commands.
const QStringList kButtonCaptions{"New Portfolio", "Add Position", "Reports",  "Update Prices", "Delete",
                                  "All Charts",    "Chart",        "View File", "Reporter"};
const char* const kButtonTips[kButtonCount] = {"Create a New Portfolio",
                                               "Add a New Position",
                                               "Portfolio Reports",
                                               "Update the Portfolio's Prices",
                                               "Delete the Selected Instrument",
                                               "Show the Charts of All Holdings",
                                               "Show the Chart of the Selected Holding",
                                               "Save the Holdings as a View File",
                                               "Report on All Portfolios"};
// The leading spaces indent each entry's text inside the report menu.
const char* const kReportCaptions[6] = {"     Tax Report",        "     Income Report",       "     Open Positions Report",
                                        "     Account Statement", "     Analytical Charts",   "     Cost Base Report"};
// Height in pixels of the area above the grid; the grid starts 4 pixels below it and the pie fits
// inside it.
constexpr int kTopAreaHeight = 200;
constexpr int kOpenFlag = 1;

QPointer<frmPortfolioMainStartup>& openPortfolioWindow()
{
    // A QPointer turns null by itself once the window is deleted, so a stale window is never
    // returned.
    static QPointer<frmPortfolioMainStartup> window;
    return window;
}

using PortfolioWindowKit::px;
using PortfolioWindowKit::q;
using PortfolioWindowKit::s;

int twips(double pixels)
{
    // Pixels to twips, rounded to the nearest whole twip.
    return static_cast<int>(std::lround(platform::twipsFromPixels(pixels)));
}

QColor colourOf(int32_t rgb)
{
    return platform::qt::colourFromRgb(static_cast<uint32_t>(rgb));
}

using PortfolioWindowKit::critical;
using PortfolioWindowKit::EntryNotStored;

// A main INI flag as the windows write it: "-1" set, "0" clear; set when
// it reads below 0.
bool iniFlag(const std::string& key)
{
    return platform::text::leadingNumber(MainIni::ReadINI(key, "0")) < 0;
}

void writeIniFlag(const std::string& key, bool set)
{
    MainIni::WriteINI(key, set ? "-1" : "0");
}

// The note marker of the notes column, 22 by 14 pixels.
QPixmap noteMarker()
{
    QPixmap picture(22, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 120, 0));
    painter.setBrush(QColor(255, 236, 120));
    painter.drawRect(QRectF(3.5, 1.5, 14, 11));
    painter.setPen(QColor(120, 100, 40));
    for (int y : {5, 8})
        painter.drawLine(QPointF(6, y + 0.5), QPointF(15, y + 0.5));
    return picture;
}

// The floating note pad.
using NotesPanel = PortfolioWindowKit::RoundedPanel;

// The number an error text begins with ("94: ..."), the read's own
// number.
std::string errorNumber(const std::string& error)
{
    const std::size_t colon = error.find(':');
    // Text with no colon comes back whole: "12: read failed" gives "12", "locked" gives "locked".
    return colon == std::string::npos ? error : error.substr(0, colon);
}

} // namespace

} // namespace PortfolioWindowInternal

using namespace PortfolioWindowInternal;

frmPortfolioMainStartup::frmPortfolioMainStartup(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmPortfolioMainStartup");
    // Dialogs are reached through these members, and each caller checks a member is set before
    // calling it.
    BrowseForFolder = [this](const std::string& start) { return FolderPicker::BrowseFolder(start, this); };
    ShowNoteWindow = [this](const std::string& code, const std::string& market, const std::string& note) {
        // Each dialog runs modally: exec returns when it closes, and the dialog object ends with
        // the lambda.
        frmPortfolioNotes window(this);
        window.Symbol = code;
        window.NotesMarket = market;
        window.labCompanyNotes->setText(q("Portfolio Notes For " + platform::text::upper(code)));
        window.txtPortfolioNotes->setPlainText(q(note));
        window.exec();
    };
    ShowSecurityWindow = [this] { SecurityWindow::Show(this); };
    ShowTransactionDialog = [this] { TransactionDialog::runner()(this); };
    ShowPriceUpdate = [this] {
        frmPortfolioUpdate window(this);
        window.exec();
    };
    ShowTaxReport = [this] {
        frmPortfolioTax window(this);
        window.exec();
    };
    ShowBankAccount = [this] {
        frmPortfolioBankAccount window(this);
        window.exec();
    };
    ShowReporter = [this] { frmPortfolioReporter::ShowReporter(this); };
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    ShowCostBase = [this] {
        frmPortfolioCostBase window(this);
        window.exec();
    };
    // Recorded before Form_Load, so openWindow already finds this window while it loads.
    openPortfolioWindow() = this;
    buildControls();
    Form_Load();
}

frmPortfolioMainStartup::~frmPortfolioMainStartup()
{
    // Cleared only while it still points here, so an entry taken by another window is left alone.
    if (openPortfolioWindow() == this)
        openPortfolioWindow() = nullptr;
}

frmPortfolioMainStartup* frmPortfolioMainStartup::openWindow()
{
    return openPortfolioWindow();
}

// ---- Controls --------------------------------------------------------------------

void frmPortfolioMainStartup::buildControls()
{
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    // The strip is drawn once with highlighting off and, for picMouseOver, once with it on; the
    // highlighted copy stays hidden.
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(kButtonCaptions, kButtonWidth, kBarHeight, false));
    picButtonBar->setFixedSize(kButtonWidth * kButtonCount, kBarHeight);
    picButtonBar->setMouseTracking(true);
    // Presses and moves on the strip go to eventFilter, which works out the button from the x
    // position.
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(kButtonCaptions, kButtonWidth, kBarHeight, true));
    picMouseOver->setFixedSize(picButtonBar->size());
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();
    setMouseTracking(true);

    Label1 = new QLabel("Current Portfolio -", this);
    labCurrentPortfolio = new QLabel(q(PortfolioStore::kNoPortfolioLabel), this);
    labCurrentPortfolio->setObjectName("labCurrentPortfolio");
    QFont bold = labCurrentPortfolio->font();
    bold.setBold(true);
    labCurrentPortfolio->setFont(bold);

    File1 = new QListWidget(this);
    File1->setObjectName("File1");
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });
    // Makes a push button that calls a member handler when clicked; an empty tip sets no tool tip.
    auto button = [this](QWidget* parent, const char* caption, const char* tip, void (frmPortfolioMainStartup::*handler)()) {
        auto* made = new QPushButton(caption, parent);
        if (*tip)
            made->setToolTip(tip);
        connect(made, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return made;
    };
    btnOpenPortfolio = button(this, "Open", "Open Portfolio", &frmPortfolioMainStartup::btnOpenPortfolio_Click);
    btnDeletePortfolio = button(this, "Delete", "Delete a Portfolio", &frmPortfolioMainStartup::btnDeletePortfolio_Click);
    btnBrowse = button(this, "...", "Browse", &frmPortfolioMainStartup::btnBrowse_Click);
    btnNotes = button(this, "Notes", "Portfolio Note Pad", &frmPortfolioMainStartup::ShowNotesPanel);

    Picture2 = new QFrame(this);
    Picture2->setFrameShape(QFrame::StyledPanel);
    Picture2->setAutoFillBackground(true);
    labPortfolioName = new QLabel("Portfolio Statistics", this);
    labPortfolioName->setFont(bold);
    const char* fixed[] = {"Number of units:-", "Total Outlay:-", "Total Value:-", "Potential Profit:-"};
    // Addresses of the total members, so the loop can create each label and store it in its own
    // member.
    QLabel** totals[] = {&labTotalUnits, &labTotalOutlay, &labTotallValue, &labProfit};
    const char* designCaptions[] = {"Total Units", "Total OutLay", "Total Value", "Profit "};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(fixed[i], Picture2);
        label->setGeometry(8, 10 + i * 24, 110, 20);
        *totals[i] = new QLabel(designCaptions[i], Picture2);
        (*totals[i])->setGeometry(120, 10 + i * 24, 100, 20);
        (*totals[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*totals[i])->setFont(bold);
    }
    labTotalUnits->setObjectName("labTotalUnits");
    labTotalOutlay->setObjectName("labTotalOutlay");
    labTotallValue->setObjectName("labTotallValue");
    labProfit->setObjectName("labProfit");

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labPieChart = new QLabel("Top 8 Instruments by Value", this);
    labPieChart->setFont(bold);

    grdSummary = new QTableWidget(this);
    grdSummary->setObjectName("grdSummary");
    grdSummary->setColumnCount(SummaryGrid::kColumnCount);
    grdSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSummary->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSummary->verticalHeader()->hide();
    grdSummary->verticalHeader()->setDefaultSectionSize(20);
    grdSummary->horizontalHeader()->setFixedHeight(px(SummaryGrid::kHeadingTwips));
    grdSummary->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    grdSummary->horizontalHeader()->setSectionsClickable(false);
    grdSummary->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both grid viewports are filtered so gridMouseEvent takes presses and double clicks before
    // the table itself does.
    grdSummary->viewport()->installEventFilter(this);
    grdSummary->viewport()->setMouseTracking(true);
    grdSummary->horizontalHeader()->viewport()->installEventFilter(this);

    FmeDisplayBy = new QGroupBox("Portfolio Display Options", this);
    auto* showBy = new QLabel("Show by", FmeDisplayBy);
    showBy->setGeometry(10, 24, 50, 20);
    chkShowByCode = new QCheckBox("Symbols", FmeDisplayBy);
    chkShowHoldingsOnly = new QCheckBox("Holdings Only", FmeDisplayBy);
    chkLatestAcquired = new QCheckBox("Acquired date", FmeDisplayBy);
    chkShowPercentageProfit = new QCheckBox("Profit as Percentage", FmeDisplayBy);
    chkShowHoldingCosts = new QCheckBox("Holding Cost", FmeDisplayBy);
    // The boxes sit side by side, each as wide as its text plus 32 pixels, 6 apart; the type and
    // style sheet pickers start after the last.
    int x = 62;
    for (QCheckBox* box : {chkShowByCode, chkShowHoldingsOnly, chkLatestAcquired, chkShowPercentageProfit,
                           chkShowHoldingCosts}) {
        const int width = box->fontMetrics().horizontalAdvance(box->text()) + 32;
        box->setGeometry(x, 24, width, 20);
        x += width + 6;
    }
    chkLatestAcquired->setMinimumWidth(chkLatestAcquired->width());
    connect(chkShowByCode, &QCheckBox::clicked, this, [this] { chkShowByCode_Click(); });
    connect(chkShowHoldingsOnly, &QCheckBox::clicked, this, [this] { chkShowHoldingsOnly_Click(); });
    connect(chkLatestAcquired, &QCheckBox::clicked, this, [this] { chkLatestAcquired_Click(); });
    connect(chkShowPercentageProfit, &QCheckBox::clicked, this, [this] { chkShowPercentageProfit_Click(); });
    connect(chkShowHoldingCosts, &QCheckBox::clicked, this, [this] { chkShowHoldingCosts_Click(); });
    cmbShowTypeOnly = new QComboBox(FmeDisplayBy);
    cmbShowTypeOnly->setGeometry(x + 4, 22, 130, 24);
    // activated fires only on a choice by the user, not when the list is set from code.
    connect(cmbShowTypeOnly, &QComboBox::activated, this, [this] { cmbShowTypeOnly_Click(); });
    labStyleSheet = new QLabel("Attach Style Sheet", FmeDisplayBy);
    labStyleSheet->setGeometry(x + 146, 24, 110, 20);
    cmbStyleSheet = new QComboBox(FmeDisplayBy);
    cmbStyleSheet->setGeometry(x + 258, 22, 170, 24);

    btnReturn = button(this, "Return", "Minimize Portfolio and Leave Open", &frmPortfolioMainStartup::btnReturn_Click);
    btnPrint = button(this, "Print", "Print the Summary Report", &frmPortfolioMainStartup::btnPrint_Click);
    btnResetActive = button(this, "Reset Charts", "Reset all Portfolio Active Charts",
                            &frmPortfolioMainStartup::btnResetActive_Click);

    picReports = new QFrame(this);
    picReports->setObjectName("picReports");
    picReports->setFrameShape(QFrame::Box);
    picReports->setAutoFillBackground(true);
    QPalette menu = picReports->palette();
    menu.setColor(QPalette::Window, QColor(236, 236, 236));
    picReports->setPalette(menu);
    // Six menu entries 22 pixels high; mouse tracking lets a move light an entry without a press.
    for (int i = 0; i < 6; ++i) {
        labReportType[i] = new QLabel(kReportCaptions[i], picReports);
        labReportType[i]->setObjectName(QString("labReportType(%1)").arg(i));
        labReportType[i]->setGeometry(1, 1 + i * 22, 198, 22);
        labReportType[i]->setMouseTracking(true);
        labReportType[i]->installEventFilter(this);
    }
    picReports->resize(200, 2 + 6 * 22);
    picReports->installEventFilter(this);
    picReports->hide();
    btnCancel = button(this, "Close", "Close Portfolio and Return to Main Screen", &frmPortfolioMainStartup::btnCancel_Click);

    auto* notes = new NotesPanel(this);
    picNotes = notes;
    picNotes->setObjectName("picNotes");
    picNotes->setFrameShape(QFrame::Box);
    picNotes->setStyleSheet("#picNotes { border: 1px solid rgb(160, 160, 160); background-color: white; }");
    picNotes->setAutoFillBackground(true);
    QPalette white = picNotes->palette();
    white.setColor(QPalette::Window, Qt::white);
    picNotes->setPalette(white);
    picNotes->resize(420, 330);
    auto* title = new QLabel("Portfolio Note Pad", picNotes);
    title->setFont(bold);
    title->setGeometry(14, 8, 300, 20);
    (new QLabel("These notes are specific to this portfolio only.", picNotes))->setGeometry(14, 28, 390, 18);
    (new QLabel("Enter Notes", picNotes))->setGeometry(14, 56, 200, 18);
    txtPortfolioNotes = new QPlainTextEdit(picNotes);
    txtPortfolioNotes->setObjectName("txtPortfolioNotes");
    txtPortfolioNotes->setGeometry(14, 76, 392, 206);
    txtPortfolioNotes->installEventFilter(this);
    btnSaveNotes = button(picNotes, "Save", "", &frmPortfolioMainStartup::btnSaveNotes_Click);
    btnSaveNotes->setGeometry(226, 292, 84, 26);
    btnCloseNotes = button(picNotes, "Close", "", &frmPortfolioMainStartup::btnCloseNotes_Click);
    btnCloseNotes->setGeometry(320, 292, 84, 26);
    picNotes->hide();

    picAnalyse = new NotesPanel(this);
    picAnalyse->setObjectName("picAnalyse");
    picAnalyse->setFrameShape(QFrame::Box);
    picAnalyse->setStyleSheet("#picAnalyse { border: 1px solid rgb(160, 160, 160); background-color: white; }");
    picAnalyse->setAutoFillBackground(true);
    picAnalyse->setPalette(white);
    picAnalyse->resize(440, 300);
    auto* analyseTitle = new QLabel("Analyse Portfolio by Profit", picAnalyse);
    analyseTitle->setFont(bold);
    analyseTitle->setGeometry(14, 8, 300, 20);
    auto* whatFrame = new QGroupBox("Chart What", picAnalyse);
    whatFrame->setGeometry(14, 58, 200, 110);
    optChartUnitValue = new QRadioButton("Dollar Value", whatFrame);
    optChartUnitValue->setGeometry(10, 22, 180, 22);
    optChartNetProceeds = new QRadioButton("Chart Cost Base ", whatFrame);
    optChartNetProceeds->setGeometry(10, 50, 180, 22);
    optChartProfit = new QRadioButton("Chart Potential Profit", whatFrame);
    optChartProfit->setGeometry(10, 78, 180, 22);
    // Potential profit is the default chart, and daily the default period.
    optChartProfit->setChecked(true);
    auto* periodFrame = new QGroupBox("Period", picAnalyse);
    periodFrame->setGeometry(226, 58, 200, 110);
    const char* periods[3] = {"Analyse Daily ", "Analyse Weekly", "Analyse Monthly"};
    for (int i = 0; i < 3; ++i) {
        optAnaPeriod[i] = new QRadioButton(periods[i], periodFrame);
        optAnaPeriod[i]->setGeometry(10, 22 + 28 * i, 180, 22);
        connect(optAnaPeriod[i], &QRadioButton::clicked, this, [this, i] { optAnaPeriod_Click(i); });
    }
    optAnaPeriod[0]->setChecked(true);
    (new QLabel("Start Date", picAnalyse))->setGeometry(14, 180, 80, 22);
    labStartDate = new QLabel(picAnalyse);
    labStartDate->setObjectName("labStartDate");
    labStartDate->setFrameShape(QFrame::Box);
    labStartDate->setAlignment(Qt::AlignCenter);
    labStartDate->setGeometry(96, 180, 150, 22);
    btnStartDate = button(picAnalyse, "...", "Choose the start date", &frmPortfolioMainStartup::btnStartDate_Click);
    btnStartDate->setGeometry(250, 180, 28, 22);
    chkAutoUpdate = new QCheckBox("Automatically Update Portfolio Prices", picAnalyse);
    chkAutoUpdate->setGeometry(14, 210, 300, 22);
    pbAnalyse = new QProgressBar(picAnalyse);
    pbAnalyse->setGeometry(14, 240, 412, 14);
    pbAnalyse->setTextVisible(false);
    btnAnalyse = button(picAnalyse, "Analyse", "", &frmPortfolioMainStartup::AnalysePortfolio);
    btnAnalyse->setGeometry(252, 264, 84, 26);
    btnCloseAnalyse = button(picAnalyse, "Close", "", &frmPortfolioMainStartup::btnCloseAnalyse_Click);
    btnCloseAnalyse->setGeometry(342, 264, 84, 26);
    picAnalyse->hide();
}

// ---- Loading and closing -------------------------------------------------------------

void frmPortfolioMainStartup::Form_Load()
{
    auto& state = programState();
    auto& portfolio = portfolioState();
    // Drag and pie colours are reset each time the window loads.
    print::panelDragState() = print::PanelDragState{};
    PortfolioPies::SetPieColours();

    // Loading stays true to the end, so option handlers reached while loading do not refill the
    // grid.
    Loading = true;
    ReloadOnly = false;
    m_sort = SummaryGrid::SortState{};

    cmbShowTypeOnly->clear();
    cmbShowTypeOnly->addItem(SummaryGrid::kAllSecurities);
    cmbShowTypeOnly->setCurrentIndex(0);
    picNotes->hide();
    picAnalyse->hide();
    chkAutoUpdate->setChecked(true);

    // The last update serial saved in the INI, today when none is saved; a stored value under
    // 30000 is replaced by today as well.
    const double lastUpdate =
        platform::text::leadingNumber(MainIni::ReadINI("Last Portfolio Update", std::to_string(state.TodaySerial)));
    portfolio.LastPortfolioUpdate = static_cast<int32_t>(platform::roundHalfEven(lastUpdate));
    if (portfolio.LastPortfolioUpdate < 30000)
        portfolio.LastPortfolioUpdate = state.TodaySerial;

    // SizingAtLoad makes resizeEvent skip layout for this first resize; the layout is done once,
    // explicitly, just after.
    SizingAtLoad = true;
    if (parentWidget())
        resize(parentWidget()->size());
    else
        resize(1100, 720);
    SizingAtLoad = false;
    if (parentWidget())
        move(parentWidget()->pos());
    setWindowTitle("TQ-Portfolio");
    ResizeSummaryGrid();

    // The report preview prints in the program's report font, at 8 or 10
    // points.
    auto& font = settingsStore().ReportFont;
    // Any size other than 8 becomes 10: a saved 9 or 12 prints at 10.
    if (font.Size != 8)
        font.Size = 10;
    auto& report = PrintPreview::report().Settings;
    report.HeadingFontName = report.BodyFontName = font.Name;
    report.HeadingFontSize = report.BodyFontSize = font.Size;
    report.HeadingFontBold = report.BodyFontBold = font.Bold;
    report.HeadingFontItalic = report.BodyFontItalic = font.Italic;

    // setChecked does not emit clicked, so no handler refills the grid while the saved flags are
    // put back.
    for (QCheckBox* box : {chkShowByCode, chkShowHoldingsOnly, chkLatestAcquired, chkShowPercentageProfit})
        box->setChecked(false);
    const std::pair<QCheckBox*, const char*> saved[] = {{chkShowByCode, "Show By Code"},
                                                        {chkShowHoldingsOnly, "Show Holdings"},
                                                        {chkLatestAcquired, "Show Acquired"},
                                                        {chkShowPercentageProfit, "Show Percent"},
                                                        {chkShowHoldingCosts, "Show Holding Costs"}};
    for (const auto& [box, key] : saved)
        if (iniFlag(key))
            box->setChecked(true);
    // ShowPercent mirrors the box; options() reads the member, not the box.
    ShowPercent = chkShowPercentageProfit->isChecked();

    std::string& path = PortfolioStore::CurrentPortfolioPath();
    // A path already current in this run wins over the file saved at the last close.
    if (path.empty())
        path = MainIni::ReadINI("Last Portfolio", "");

    m_listFolder = PortfolioStore::PortfolioFolder();
    refreshFileList();

    bool open = false;
    // With no path the first listed file opens, and so it does when the path has no file name;
    // otherwise the saved name must be found.
    if (path.empty() && File1->count() > 0) {
        File1->setCurrentRow(0);
        path = selectedFileName();
        open = true;
    } else if (File1->count() > 0) {
        const std::string name = platform::paths::fileName(path);
        if (name.empty()) {
            File1->setCurrentRow(0);
            open = true;
        } else {
            // The saved name is matched as a case-insensitive prefix of the listed names; no match
            // opens nothing.
            open = selectListEntry(name);
        }
    }
    if (open) {
        // Cleared first so only an error from this open stops the first row being selected.
        m_loadError.clear();
        btnOpenPortfolio_Click();
        if (m_loadError.empty() && portfolio.HoldingCount > 0)
            SelectSummaryRow(0);
    }

    cmbStyleSheet->clear();
    cmbStyleSheet->addItem("No Style Sheet Attached");
    // Names are used from index 1, so the combo index equals the sheet number and index 0 means
    // none; a count of 5 with 4 names gives 3 sheets.
    const int sheets = std::min<int>(state.StyleSheetCount, static_cast<int>(state.StyleSheetNames.size()) - 1);
    for (int i = 1; i <= sheets; ++i)
        cmbStyleSheet->addItem(q(trim(state.StyleSheetNames[static_cast<std::size_t>(i)])));
    if (sheets < 1) {
        cmbStyleSheet->setCurrentIndex(0);
    } else {
        // A saved position past the last sheet falls back to sheet 1.
        if (state.StyleSheetPosition > sheets)
            state.StyleSheetPosition = 1;
        cmbStyleSheet->setCurrentIndex(std::max<int>(0, state.StyleSheetPosition));
    }
    // Laid out again now that the portfolio and options are loaded.
    ResizeSummaryGrid();
    if (!m_view.slices.empty())
        drawPie();
    Loading = false;
}

void frmPortfolioMainStartup::reportLoadError(const std::string& error)
{
    // The full text stays in m_loadError; the message shows only its leading number.
    m_loadError = error;
    critical("There has been an error " + errorNumber(error) + " opening this portfolio.", "Portfolio Error");
}

void frmPortfolioMainStartup::Form_Unload()
{
    // Clears the parked flag and closes the portfolio database before the options, the selected
    // file and the style sheet are saved.
    setParked(false);
    DataBaseDef::ClosePortfolioDatabase();
    writeIniFlag("Show By Code", chkShowByCode->isChecked());
    writeIniFlag("Show Holdings", chkShowHoldingsOnly->isChecked());
    writeIniFlag("Show Acquired", chkLatestAcquired->isChecked());
    writeIniFlag("Show Percent", chkShowPercentageProfit->isChecked());
    writeIniFlag("Show Holding Costs", chkShowHoldingCosts->isChecked());
    // Only the file name is saved: Form_Load looks for it in the portfolio folder, so a file
    // opened from a browsed folder is not found there next time.
    MainIni::WriteINI("Last Portfolio", selectedFileName());
    programState().StyleSheetPosition = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
}

void frmPortfolioMainStartup::closeEvent(QCloseEvent* event)
{
    // With WA_DeleteOnClose set, a close that goes ahead deletes the window after this.
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmPortfolioMainStartup::btnCancel_Click()
{
    close();
}

void frmPortfolioMainStartup::btnReturn_Click()
{
    ToolBarFunctions::ParkFloatingWindow(this);
    // A parked window marks the portfolio as still open in the shared state.
    setParked(true);
}

void frmPortfolioMainStartup::setParked(bool parked)
{
    portfolioState().PortfolioWindowOpen = parked;
}

void frmPortfolioMainStartup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimizing counts as parking too.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        setParked(true);
}

// ---- Portfolio files --------------------------------------------------------------

void frmPortfolioMainStartup::refreshFileList()
{
    // The selection is kept across the refresh by name; Qt::MatchFixedString compares without
    // case.
    const std::string selected = selectedFileName();
    File1->clear();
    for (const auto& name : platform::paths::list(m_listFolder, "*.twp"))
        File1->addItem(q(name));
    if (!selected.empty()) {
        const auto found = File1->findItems(q(selected), Qt::MatchFixedString);
        if (!found.isEmpty())
            File1->setCurrentItem(found.front());
    }
}

bool frmPortfolioMainStartup::selectListEntry(const std::string& name)
{
    for (int i = 0; i < File1->count(); ++i) {
        if (platform::text::istartsWith(s(File1->item(i)->text()), name)) {
            File1->setCurrentRow(i);
            File1->scrollToItem(File1->item(i), QAbstractItemView::PositionAtTop);
            return true;
        }
    }
    return false;
}

std::string frmPortfolioMainStartup::selectedFileName() const
{
    const QListWidgetItem* item = File1->currentItem();
    // An item that is current but not selected gives no name, which callers take as nothing
    // chosen.
    return item && item->isSelected() ? s(item->text()) : std::string();
}

void frmPortfolioMainStartup::btnOpenPortfolio_Click()
{
    auto& portfolio = portfolioState();
    // ReloadOnly skips every file step and only reloads the holdings from the open database; it is
    // cleared here, so it lasts one call.
    if (ReloadOnly) {
        ReloadOnly = false;
    } else {
        if (selectedFileName().empty()) {
            platform::Beep();
            return;
        }
        std::string& current = PortfolioStore::CurrentPortfolioPath();
        if (!current.empty() && portfolio.PortfolioNameGiven)
            selectListEntry(platform::paths::fileName(current));
        const std::string path = platform::paths::join(m_listFolder, selectedFileName());
        // The template is refused before it becomes the current path, so the
        // open portfolio stays current.
        if (PortfolioStore::IsTemplatePath(path)) {
            critical("The master portfolio can not be accessed directly. You must create a new portfolio using the "
                     "create new button.",
                     "Invalid Portfolio");
            return;
        }
        // The path becomes current only after the template check; the name label is the file name
        // in capitals.
        current = path;
        portfolio.NameLabel = platform::text::upper(selectedFileName());
        labCurrentPortfolio->setText(q(portfolio.NameLabel));
        m_sort = SummaryGrid::SortState{};
        // The sort is reset and SortSummary(1) gives the order the database opens with.
        std::string order = SortSummary(1);
        if (!DataBaseDef::OpenPortfolioDatabase(current, order))
            return;
        std::string error;
        // Row totals are taken before the holdings are loaded from the summary; a failure in
        // either is reported and the grid is left as it was.
        if (!PortfolioStore::TakeTotalsOfRows(&error)) {
            reportLoadError(error);
            return;
        }
    }
    std::string error;
    if (!PortfolioStore::LoadHoldingsFromSummary(&error)) {
        reportLoadError(error);
        return;
    }
    // A good load refills the grid and selects the first holding's row.
    FillSummaryGrid();
    SelectSummaryRow(0);
}

void frmPortfolioMainStartup::CreatePortfolio()
{
    const auto created = PortfolioStore::CreatePortfolioFile();
    if (created.outcome != PortfolioStore::CreateOutcome::Created)
        return;
    PortfolioStore::CurrentPortfolioPath() = created.path;
    // The new file is always in the portfolio folder: show that folder so
    // the new portfolio can be selected and opened.
    m_listFolder = PortfolioStore::PortfolioFolder();
    refreshFileList();
    QApplication::processEvents();
    // The new portfolio opens only if its file name is found in the refreshed list.
    if (selectListEntry(platform::paths::fileName(created.path)))
        btnOpenPortfolio_Click();
}

void frmPortfolioMainStartup::btnDeletePortfolio_Click()
{
    const std::string name = selectedFileName();
    if (name.empty()) {
        platform::Beep();
        return;
    }
    const std::string path = platform::paths::join(m_listFolder, name);
    // Compared without case, so the open portfolio cannot be deleted under another spelling of its
    // path.
    if (platform::text::iequals(path, PortfolioStore::CurrentPortfolioPath())) {
        critical("The portfolio you are trying to delete is current open and can not be deleted.",
                 "Delete Portfolio Error");
        return;
    }
    platform::Beep();
    if (platform::MsgBox("About to delete " + path + " Do you wish to continue.",
                         platform::MB_YesNo | platform::MB_Question, "Delete Portfolio") != platform::IDYES)
        return;
    platform::removeFile(path);
    refreshFileList();
}

void frmPortfolioMainStartup::btnBrowse_Click()
{
    // A browse that gives nothing keeps the folder; the list is refreshed either way.
    const std::string folder = BrowseForFolder ? BrowseForFolder(trim(m_listFolder)) : std::string();
    if (!folder.empty())
        m_listFolder = folder;
    refreshFileList();
}

void frmPortfolioMainStartup::File1_DblClick()
{
    btnOpenPortfolio_Click();
}

void frmPortfolioMainStartup::picButtonBar_MouseDown(int x)
{
    // Button from x: x = 200 gives 200 / 87 + 1 = 3, Reports; a negative x gives 0, which runs
    // nothing.
    const int button = x >= 0 ? x / kButtonWidth + 1 : 0;
    // The menu is hidden first, so any strip press closes it and only Reports shows it again.
    picReports->hide();
    auto run = [](const std::function<void()>& command) {
        if (command)
            command();
    };
    switch (button) {
    case 1: CreatePortfolio(); break;
    case 2: btnEditPosition(); break;
    case 3:
        // 174 is two button widths, the left edge of the Reports button, so the menu drops just
        // below that button.
        picReports->move(picButtonBar->x() + 174, picButtonBar->y() + picButtonBar->height());
        picReports->show();
        picReports->raise();
        break;
    case 4: UpdatePricesAndReport(); break;
    case 5: DeleteSecurity(); break;
    case 6:
    // Button 6 charts every holding, button 7 only the selected one.
    case 7: ShowActiveCharts(button == 6 ? 0 : 1); break;
    case 8: SaveHoldingsViewFile(); break;
    case 9: run(ShowReporter); break;
    default: break;
    }
    // Commands that park the window leave it minimized; otherwise it is brought back in front.
    if (!isMinimized())
        raise();
}

void frmPortfolioMainStartup::picButtonBar_MouseMove(float x)
{
    ToolBarFunctions::HighlightButtonBar(this, x, kButtonWidth, kButtonCount, m_highlightedX);
}

void frmPortfolioMainStartup::Form_MouseMove()
{
    ToolBarFunctions::RestoreButtonBar(this, m_highlightedX);
}

void frmPortfolioMainStartup::Form_MouseDown()
{
    // Any press on the window itself closes the report menu.
    picReports->hide();
}

void frmPortfolioMainStartup::mouseMoveEvent(QMouseEvent* event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void frmPortfolioMainStartup::mousePressEvent(QMouseEvent* event)
{
    Form_MouseDown();
    QWidget::mousePressEvent(event);
}

void frmPortfolioMainStartup::labReportType_MouseMove(int index)
{
    // Only the entry under the pointer is lit, white on navy; the others go back to black on the
    // menu colour.
    for (int i = 0; i < 6; ++i) {
        const bool lit = i == index;
        labReportType[i]->setAutoFillBackground(lit);
        labReportType[i]->setStyleSheet(lit ? "background-color: rgb(0, 0, 128); color: rgb(255, 255, 255);"
                                            : "background: transparent; color: rgb(0, 0, 0);");
    }
}

void frmPortfolioMainStartup::labReportType_MouseDown(int index)
{
    auto run = [](const std::function<void()>& command) {
        if (command)
            command();
    };
    picReports->hide();
    switch (index) {
    case 0:
    case 1:
    case 2:
        // The first three entries open one tax window; ReportKind tells it which of tax, income or
        // open positions to show.
        portfolioState().ReportKind = static_cast<int16_t>(index);
        ShowTaxWindow();
        break;
    case 3: run(ShowBankAccount); break;
    case 4: ShowAnalysisPanel(); break;
    case 5: run(ShowCostBase); break;
    default: break;
    }
}

void frmPortfolioMainStartup::ShowTaxWindow()
{
    if (ShowTaxReport)
        ShowTaxReport();
}

void frmPortfolioMainStartup::UpdatePricesAndReport()
{
    // The value before the update is kept and the reopen refills m_view, so the difference is the
    // change: 10000.00 before and 10250.50 after shows $250.50.
    const platform::db::Currency before = m_view.totals.Value;
    if (ShowPriceUpdate)
        ShowPriceUpdate();
    ReloadOnly = false;
    // With no file selected the reopen beeps and returns, and the change shows as 0.00.
    btnOpenPortfolio_Click();
    QApplication::processEvents();
    const platform::db::Currency change = m_view.totals.Value - before;
    platform::MsgBox("The portfolio value has changed by $" + platform::formatNumber(change.toDouble(), "0.00") + ".",
                     platform::MB_OKOnly | platform::MB_Information, "Portfolio Change in Value");
}

// ---- Positions -----------------------------------------------------------------------

void frmPortfolioMainStartup::btnEditPosition()
{
    using namespace PortfolioRoutines;
    auto& handOver = transactionHandOver();
    // A mode set by a chart caller is kept; any other mode becomes a plain new position.
    if (handOver.TransactionDialogMode != kNewPositionFromChart)
        handOver.TransactionDialogMode = kNewPosition;
    ClearTransactionEntry();
    bool clash = false;
    // Runs on the dialog's OK: an entry the portfolio cannot take stays in
    // the dialog, as typed.
    const auto store = [&] {
        const TransactionEntry& entry = handOver.Entry;
        if (CheckDuplicateCode(entry.ASXCode, entry.Market, PositionText(entry.TradePosition),
                               SecurityTypeText(entry.SecurityType), DuplicateCheck::Blocking)) {
            clash = true;
            return true;
        }
        auto& portfolio = portfolioState();
        // A full portfolio refuses the entry, which keeps it in the dialog.
        if (portfolio.HoldingCount >= PortfolioStore::kMaxHoldings) {
            critical("The portfolio holds 512 instruments, the most it can hold.", "Portfolio Error");
            return false;
        }
        int16_t n = static_cast<int16_t>(portfolio.HoldingCount + 1);
        // Resized to n entries, so push_back puts the new holding at index n, its 1-based number.
        portfolio.HoldingSummaries.resize(static_cast<std::size_t>(n));
        portfolio.HoldingSummaries.push_back(PortfolioPositions::HoldingFromEntry(entry, n));
        portfolio.HoldingCount = n;
        // WriteDataToDB gives 0 for a duplicate or a failed write.
        const int32_t id = WriteDataToDB(n);
        if (id == 0) {
            // Nothing was stored: the holdings stay as the database has them.
            portfolio.HoldingSummaries.pop_back();
            portfolio.HoldingCount = static_cast<int16_t>(n - 1);
            return false;
        }
        portfolio.holding(n).Id = id;
        return true;
    };
    const bool stored = TransactionDialog::ShowAndStore(ShowTransactionDialog, store);
    // The mode is reset whatever the dialog did.
    handOver.TransactionDialogMode = kNoTransaction;
    // After a clash the grid is not refilled; the window is shown maximized instead.
    if (clash) {
        showMaximized();
        return;
    }
    if (stored)
        FillSummaryGrid();
}

int32_t frmPortfolioMainStartup::WriteDataToDB(int16_t& n)
{
    // Written through the portfolio as it is open: opening it again would
    // close it first, and a failure there would leave the window without it.
    const auto written =
        PortfolioPositions::WritePosition(DataBaseDef::sharedDatabases().PortfolioDatabase,
                                          portfolioState().holding(n), PortfolioRoutines::transactionHandOver().Entry);
    // A duplicate found by the write shows the same blocking message as the dialog's own check.
    if (written.duplicate) {
        PortfolioRoutines::ShowDuplicateCode(PortfolioRoutines::DuplicateCheck::Blocking);
        return 0;
    }
    if (!written.error.empty()) {
        EntryNotStored(written.error);
        return 0;
    }
    // The totals the write returns are copied into the holding before its new id is handed back.
    PortfolioTransactions::TakeTotals(written.totals, portfolioState().holding(n));
    return written.id;
}

void frmPortfolioMainStartup::DeleteSecurity()
{
    auto& portfolio = portfolioState();
    const int row = currentRow();
    if (row < 1 || row > portfolio.HoldingCount) {
        platform::Beep();
        return;
    }
    // Rows can be filtered or sorted, so the holding's number comes from column 0's UserRole data,
    // not from the row.
    const QTableWidgetItem* item = grdSummary->item(row - 1, 0);
    const int index = item ? item->data(Qt::UserRole).toInt() : 0;
    if (index < 1 || index > portfolio.HoldingCount) {
        platform::Beep();
        return;
    }
    portfolio.SelectedHoldingIndex = static_cast<int16_t>(index);
    // A copy, taken before the delete and the reload below.
    const PortfolioStore::HoldingSummary holding = portfolio.holding(index);
    if (platform::MsgBox("Are you sure you want to delete " + trim(holding.CompanyName) + ".",
                         platform::MB_YesNo | platform::MB_Question, "Delete Stock") != platform::IDYES)
        return;
    const std::string error =
        PortfolioPositions::DeleteHolding(DataBaseDef::sharedDatabases().PortfolioDatabase, holding);
    if (!error.empty()) {
        critical(error + " error while deleting this security.", "Portfolio Error");
        return;
    }
    // The type filter goes back to all securities under Loading, then the portfolio is reopened
    // from its file, refilling the grid.
    Loading = true;
    cmbShowTypeOnly->clear();
    cmbShowTypeOnly->addItem(SummaryGrid::kAllSecurities);
    cmbShowTypeOnly->setCurrentIndex(0);
    Loading = false;
    btnOpenPortfolio_Click();
}

// ---- The value analysis ------------------------------------------------------------------

void frmPortfolioMainStartup::ShowAnalysisPanel()
{
    const auto& state = programState();
    AnalysisStartDate = PortfolioAnalysis::DefaultStartDate(portfolioState().LastPortfolioUpdate,
                                                            state.DefaultBarCount, state.TodaySerial);
    labStartDate->setText(q(CalendarFunctions::FormatDateWithPattern(AnalysisStartDate, state.LongDateFormat)));
    // Centred across the window, a quarter of the way down.
    picAnalyse->move((width() - picAnalyse->width()) / 2, (height() - picAnalyse->height()) / 4);
    pbAnalyse->setValue(pbAnalyse->minimum());
    picAnalyse->show();
    picAnalyse->raise();
    // The other controls stay off until the panel is closed.
    setOptionsEnabled(false);
}

void frmPortfolioMainStartup::btnCloseAnalyse_Click()
{
    setOptionsEnabled(true);
    picAnalyse->hide();
}

void frmPortfolioMainStartup::optAnaPeriod_Click(int index)
{
    // An index outside 0 to 2 is clamped to the nearest period.
    optAnaPeriod[std::clamp(index, 0, 2)]->setChecked(true);
}

void frmPortfolioMainStartup::btnStartDate_Click()
{
    auto& state = programState();
    state.CalendarStartDate = AnalysisStartDate;
    // Reset to 0 so a calendar closed without a choice keeps the old start date.
    state.CalendarResultDate = 0;
    if (ShowCalendar)
        ShowCalendar();
    if (state.CalendarResultDate != 0)
        AnalysisStartDate = state.CalendarResultDate;
    labStartDate->setText(q(CalendarFunctions::FormatDateWithPattern(AnalysisStartDate, state.LongDateFormat)));
}

void frmPortfolioMainStartup::AnalysePortfolio()
{
    using namespace PortfolioAnalysis;
    const auto& state = programState();
    // Daily unless weekly or monthly is ticked.
    const int16_t sampling = optAnaPeriod[1]->isChecked() ? kWeekly : optAnaPeriod[2]->isChecked() ? kMonthly : kDaily;
    const int32_t end = portfolioState().LastPortfolioUpdate;
    if (const Refusal refused = CheckStartDate(AnalysisStartDate, end, sampling, state.LongDateFormat);
        !refused.message.empty()) {
        critical(refused.message, refused.title);
        return;
    }
    // The update window lives only in this block, so it is gone before the portfolio reopens with
    // the new prices; the box is then unticked so the next analysis does not update again.
    if (chkAutoUpdate->isChecked()) {
        {
            frmPortfolioUpdate update(this);
            update.AutoUpdate = true;
            update.labAutoUpdate_Change();
        }
        QApplication::processEvents();
        btnOpenPortfolio_Click();
        QApplication::processEvents();
        repaint();
        chkAutoUpdate->setChecked(false);
    }
    // A span under 10 days, ends included, is refused: start 45000 and end 45008 give 9.
    if (end - AnalysisStartDate + 1 < 10) {
        critical("Insufficient data to analyse.", "Data Error");
        return;
    }
    const auto& shared = DataBaseDef::sharedDatabases();
    // The bar stands at half way while the days are read, then drops back.
    pbAnalyse->setValue(pbAnalyse->maximum() / 2);
    const std::vector<Day> days =
        AnalyseDays(DataBaseDef::sharedDatabases().PortfolioDatabase, shared.SummarySelect, AnalysisStartDate, end, sampling);
    pbAnalyse->setValue(pbAnalyse->minimum());
    // Nothing is charted when no days came back and the portfolio has no holdings.
    if (days.empty() && portfolioState().HoldingCount == 0)
        return;
    // Dollar value or cost base when chosen, otherwise profit.
    const What what = optChartNetProceeds->isChecked() ? kCostBase : optChartUnitValue->isChecked() ? kDollarValue : kProfit;
    const Series series = SeriesOf(days, what);
    const auto count = static_cast<int32_t>(series.bars.size());
    ChartRequestRecord& request = programState().ChartRequest;
    request.Symbol = "Portfolio";
    request.Name = "Portfolio Chart";
    request.DataPath.clear();
    request.Market.clear();
    request.RecordCount = count;
    request.BarsToLoad = static_cast<float>(count);
    request.Period = 1;
    request.IndicatorString.clear();
    request.LoadMode = 4;
    // The right margin is FreeSpacePercent of the bar count: 10 percent of 250 bars gives 25.
    request.RightMarginBars = static_cast<float>(state.FreeSpacePercent) / 100.0f * static_cast<float>(count);
    // Only a profit chart carries the series offset, rounded half to even; every other chart
    // passes 0.
    request.SuppliedValue = what == kProfit ? static_cast<int32_t>(platform::roundHalfEven(series.offset)) : 0;
    request.ExpiryDate = 0;
    request.StrikePrice = 0;
    request.SecurityType = 0;
    request.SecuritySubType = 0;
    request.GICSIndustry = 0;
    request.GICSSector = 0;
    request.SeasonalChart = 0;
    chart::displayScreens().OpenSuppliedChart([&](frmDisplayScreen& window) {
        // The chart array is sized to the day span, at most 1500.
        int16_t size = static_cast<int16_t>(std::min<int32_t>(end - AnalysisStartDate + 1, 1500));
        window.SetupChartArray(size);
        int16_t position = 0;
        // Bars go in from position 1 with only the close and volume set; open, high and low are 0.
        for (const Bar& bar : series.bars) {
            ++position;
            double date = bar.date;
            float close = bar.close, open = 0, high = 0, low = 0;
            int32_t volume = bar.volume;
            window.PopulateChartArray(position, date, close, open, high, low, volume);
        }
    });
}

// ---- The holdings' charts and view file -----------------------------------------------

void frmPortfolioMainStartup::ShowActiveCharts(int mode)
{
    auto& portfolio = portfolioState();
    int only = 0;
    // Mode 1 charts only the selected row's holding; a row with no valid holding beeps.
    if (mode == 1) {
        const QTableWidgetItem* item = currentRow() > 0 ? grdSummary->item(currentRow() - 1, 0) : nullptr;
        only = item ? item->data(Qt::UserRole).toInt() : 0;
        if (only < 1 || only > portfolio.HoldingCount) {
            platform::Beep();
            return;
        }
    }
    const int listed = HoldingCharts::BuildChartList(portfolio.HoldingSummaries, portfolio.HoldingCount, only,
                                                     chkShowHoldingsOnly->isChecked(),
                                                     static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex())));
    // An empty list is reported only when charting all holdings; for one holding it returns
    // quietly.
    if (listed == 0) {
        if (mode == 0)
            critical("No valid charts are available.", "Chart Error");
        return;
    }
    // The window is parked before the auto play panel is shown.
    ToolBarFunctions::ParkFloatingWindow(this);
    setParked(true);
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
}

void frmPortfolioMainStartup::btnResetActive_Click()
{
    // No is the default button, as the reset loses analysis work.
    if (platform::MsgBox("About to reset all Portfolio Active Charts. Any technical analysis will be lost. Continue?",
                         platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2,
                         "Reset Active Charts") != platform::IDYES)
        return;
    if (HoldingCharts::ResetActiveCharts())
        platform::MsgBox("All Done!", platform::MB_OKOnly | platform::MB_Exclamation, "Reset Active Charts");
}

void frmPortfolioMainStartup::SaveHoldingsViewFile()
{
    // With no holdings there is nothing to save; the view file is named from the portfolio label.
    if (portfolioState().HoldingCount == 0) {
        platform::Beep();
        return;
    }
    const std::string path = HoldingCharts::ViewFilePath(s(labCurrentPortfolio->text()));
    const bool saved = HoldingCharts::WriteHoldingsViewFile(DataBaseDef::sharedDatabases().PortfolioDatabase, path,
                                                            chkShowHoldingsOnly->isChecked());
    // A beep comes before either message.
    platform::Beep();
    if (saved)
        platform::MsgBox("File " + path + " has been saved.", platform::MB_OKOnly | platform::MB_Information,
                         "Save View File");
    else
        platform::MsgBox("There has been an error saving file " + path + ".",
                         platform::MB_OKOnly | platform::MB_Information, "File Error");
}

// ---- Reports --------------------------------------------------------------------------

void frmPortfolioMainStartup::btnPrint_Click()
{
    const auto& portfolio = portfolioState();
    // The printed totals are the label texts as shown, not worked out again.
    SummaryReport::Totals totals{s(labTotalUnits->text()), s(labTotalOutlay->text()), s(labTotallValue->text()),
                                 s(labProfit->text())};
    SummaryReport::PrintSummaryReport(portfolio.HoldingSummaries, portfolio.HoldingCount, options(), totals,
                                      PortfolioStore::CurrentPortfolioPath());
    QApplication::restoreOverrideCursor();
}

// ---- The grid ------------------------------------------------------------------------

SummaryGrid::SummaryOptions frmPortfolioMainStartup::options() const
{
    SummaryGrid::SummaryOptions o;
    o.ShowByCode = chkShowByCode->isChecked();
    o.HoldingsOnly = chkShowHoldingsOnly->isChecked();
    o.LatestAcquired = chkLatestAcquired->isChecked();
    o.ShowPercent = ShowPercent;
    o.HoldingCosts = chkShowHoldingCosts->isChecked();
    // Index 0 is the all-securities entry, which filters nothing.
    o.TypeFilter = cmbShowTypeOnly->currentIndex() > 0 ? s(cmbShowTypeOnly->currentText()) : std::string();
    o.DateFormat = programState().LongDateFormat;
    const std::string& format = settingsStore().PortfolioPriceFormat;
    // An empty price format falls back to 0.00#.
    o.PriceFormat = format.empty() ? "0.00#" : format;
    return o;
}

void frmPortfolioMainStartup::FillTypeFilterList()
{
    std::vector<std::string> listed;
    // Only types not yet listed are added, so the list grows across refills and shrinks only where
    // it is cleared, in Form_Load and DeleteSecurity.
    for (int i = 0; i < cmbShowTypeOnly->count(); ++i)
        listed.push_back(s(cmbShowTypeOnly->itemText(i)));
    const auto& portfolio = portfolioState();
    for (const auto& type : SummaryGrid::NewFilterTypes(listed, portfolio.HoldingSummaries, portfolio.HoldingCount))
        cmbShowTypeOnly->addItem(q(type));
}

void frmPortfolioMainStartup::AddGridTitles()
{
    const auto headings = SummaryGrid::Headings(options());
    QStringList labels;
    for (const auto& heading : headings)
        labels << q(heading);
    grdSummary->setHorizontalHeaderLabels(labels);
}

void frmPortfolioMainStartup::FillSummaryGrid()
{
    auto& portfolio = portfolioState();
    FillTypeFilterList();
    // Updates are turned back on only at the end of MarkNotedRows, called below.
    grdSummary->setUpdatesEnabled(false);
    grdSummary->clearContents();
    AddGridTitles();
    grdSummary->setRowCount(SummaryGrid::GridRowCount(portfolio.HoldingCount) - 1);

    SummaryGrid::BuildSummary(portfolio.HoldingSummaries, portfolio.HoldingCount, options(), m_view);
    grdSummary->horizontalHeaderItem(0)->setText(q(m_view.dateHeading));
    chkLatestAcquired->setText(q(m_view.acquiredLabel));
    for (std::size_t r = 0; r < m_view.rows.size(); ++r) {
        const auto& row = m_view.rows[r];
        const QColor shade = colourOf(SummaryGrid::ShadeColour(row.shade));
        // Columns 0 to 9 hold text, right-aligned from column 5; column 0 carries the holding
        // number in UserRole, which selection and every command read back.
        for (int c = 0; c < 10; ++c) {
            auto* item = new QTableWidgetItem(q(row.cells[static_cast<std::size_t>(c)]));
            item->setBackground(shade);
            item->setTextAlignment(c >= 5 ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            if (c == 0)
                item->setData(Qt::UserRole, row.holdingIndex);
            grdSummary->setItem(static_cast<int>(r), c, item);
        }
        // The notes column gets an empty item so MarkNotedRows, which skips missing items, can put
        // the marker on it.
        grdSummary->setItem(static_cast<int>(r), SummaryGrid::kNoteColumn, new QTableWidgetItem());
    }
    MarkNotedRows();
    // SummaryRowCount is the number of rows shown, which the row checks elsewhere use.
    portfolio.SummaryRowCount = static_cast<int16_t>(m_view.rows.size());
    showTotals();
    drawPie();
}

void frmPortfolioMainStartup::showTotals()
{
    const auto& totals = m_view.totals;
    labTotalUnits->setText(q(totals.UnitsText));
    labTotalOutlay->setText(q(totals.OutlayText));
    labTotallValue->setText(q(totals.ValueText));
    labProfit->setText(q(totals.ProfitText));
    // Profit is shown in blue, red or black as the summary chose.
    const char* colour = totals.ProfitColour == SummaryGrid::TextColour::Blue  ? "color: rgb(0, 0, 255);"
                         : totals.ProfitColour == SummaryGrid::TextColour::Red ? "color: rgb(255, 0, 0);"
                                                                               : "color: rgb(0, 0, 0);";
    labProfit->setStyleSheet(colour);
}

void frmPortfolioMainStartup::drawPie()
{
    labPieChart->setText(q(m_view.pieCaption));
    // With no slices the pie is cleared and hidden.
    if (m_view.slices.empty()) {
        Picture1->clear();
        Picture1->hide();
        return;
    }
    Picture1->show();
    // At least 60 by 40 pixels, even before the label has been laid out.
    m_pie = QImage(std::max(60, Picture1->width()), std::max(40, Picture1->height()), QImage::Format_RGB32);
    m_pie.fill(Qt::white);
    int16_t count = static_cast<int16_t>(m_view.slices.size());
    PortfolioPies::DrawPieWithLegend(m_pie, count, m_view.slices, true, 0.22, Picture1->font());
    Picture1->setPixmap(QPixmap::fromImage(m_pie));
}

int frmPortfolioMainStartup::currentRow() const
{
    // 1-based; no current row gives 0.
    return grdSummary->currentRow() + 1;
}

void frmPortfolioMainStartup::setCurrentRow(int row)
{
    // A row outside the table is ignored.
    if (row >= 1 && row <= grdSummary->rowCount()) {
        grdSummary->setCurrentCell(row - 1, 0);
        grdSummary->selectRow(row - 1);
    }
}

void frmPortfolioMainStartup::SelectSummaryRow(int16_t holdingIndex)
{
    const int shown = portfolioState().SummaryRowCount;
    int row = 1;
    // Looks for the row carrying holdingIndex; holding 0, or one not shown, selects row 1.
    if (holdingIndex > 0) {
        bool found = false;
        for (int r = 1; r <= shown && !found; ++r) {
            const QTableWidgetItem* item = grdSummary->item(r - 1, 0);
            if (item && item->data(Qt::UserRole).toInt() == holdingIndex) {
                row = r;
                found = true;
            }
        }
    }
    // No rows shown: the selection and current cell are cleared.
    if (shown == 0)
        row = 0;
    // With over 20 rows, a row past 16 is scrolled to sit 16 rows down: row 30 puts row 14 at the
    // top, scroll value 13.
    const int top = shown > 20 && row > 16 ? row - 16 : 1;
    grdSummary->verticalScrollBar()->setValue(top - 1);
    if (row == 0) {
        grdSummary->clearSelection();
        grdSummary->setCurrentCell(-1, -1);
        return;
    }
    setCurrentRow(row);
}

std::string frmPortfolioMainStartup::SelectedHoldingNote(std::string& code, std::string& market)
{
    auto& portfolio = portfolioState();
    // Read from the table's own 0-based current row.
    const QTableWidgetItem* item = grdSummary->currentRow() >= 0 ? grdSummary->item(grdSummary->currentRow(), 0) : nullptr;
    const int k = item ? item->data(Qt::UserRole).toInt() : 0;
    if (k < 1 || k > portfolio.HoldingCount) {
        platform::Beep();
        return {};
    }
    const auto& holding = portfolio.holding(k);
    code = trim(holding.ASXCode);
    // A blank market is looked up as ASX.
    market = trim(holding.Market).empty() ? "ASX" : trim(holding.Market);
    std::string note;
    // A failed read gives an empty note with code and market already set, so the caller still
    // opens the note window.
    if (!DataBaseDef::AccessPortfolioNote(code, market, note, 0))
        return {};
    return trim(note);
}

std::string frmPortfolioMainStartup::SortSummary(int16_t column)
{
    return SummaryGrid::SortSummary(column, m_sort, options());
}

void frmPortfolioMainStartup::ResizeSummaryGrid()
{
    // Never smaller than 9000 by 7000 twips.
    if (width() < px(9000))
        resize(px(9000), height());
    if (height() < px(7000))
        resize(width(), px(7000));
    const int w = width();
    const int margin = 6;

    picButtonBar->move(margin, margin);
    btnCancel->setGeometry(w - 90 - 20, margin, 90, 26);
    btnReturn->setGeometry(btnCancel->x() - px(20) - 90, margin, 90, 26);

    Label1->setGeometry(margin, 38, 120, 20);
    labCurrentPortfolio->setGeometry(margin + 120, 38, std::min(px(2910), 200), 20);
    File1->setGeometry(margin, 62, 230, 100);
    const int buttonsY = 168;
    btnOpenPortfolio->setGeometry(margin, buttonsY, 64, 26);
    btnDeletePortfolio->setGeometry(margin + 68, buttonsY, 64, 26);
    btnBrowse->setGeometry(margin + 136, buttonsY, 30, 26);
    btnNotes->setGeometry(margin + 170, buttonsY, 60, 26);

    // The statistics box starts at 35 percent of the width and the pie at 58.3 percent: at 1100
    // pixels, 385 and 641.
    const int statsX = static_cast<int>(std::lround(0.35 * w));
    labPortfolioName->setGeometry(statsX + px(555), 38, 200, 20);
    Picture2->setGeometry(statsX, 60, std::min(240, static_cast<int>(0.23 * w) - 8), 110);
    const int pieX = static_cast<int>(std::lround(0.583 * w));
    labPieChart->setGeometry(pieX + px(233), 38, 260, 20);
    // The pie's height follows its width (an aspect of 0.22): wider than
    // this it would reach up into the legend.
    Picture1->setGeometry(pieX, 60, std::clamp(w - pieX - margin, 120, 300), kTopAreaHeight - 62);

    const int frameHeight = 58;
    const int gridTop = kTopAreaHeight + 4;
    // The grid takes the height left below the top area after the options frame and a 485-twip
    // band.
    const int gridHeight = height() - gridTop - frameHeight - px(485);
    const int gridWidth = w - margin - px(150);
    grdSummary->setGeometry(margin, gridTop, gridWidth, std::max(80, gridHeight));
    // Widths are worked out in twips from the grid's inner width and the window's width, then
    // turned back to pixels, at least 16 each.
    const auto widths = SummaryGrid::ColumnWidths(twips(gridWidth - 4), twips(w));
    for (int c = 0; c < SummaryGrid::kColumnCount; ++c)
        grdSummary->setColumnWidth(c, std::max(16, px(widths[static_cast<std::size_t>(c)])));
    // Titles are set again after the widths; the date heading from the last refill replaces column
    // 0's.
    AddGridTitles();
    if (!m_view.dateHeading.empty())
        grdSummary->horizontalHeaderItem(0)->setText(q(m_view.dateHeading));
    FmeDisplayBy->setGeometry(margin, grdSummary->geometry().bottom() + 1 + px(50), gridWidth, frameHeight);
    btnPrint->setGeometry(grdSummary->geometry().right() + 1 - px(100) - 70, grdSummary->y() - 30, 70, 26);
    btnResetActive->setGeometry(btnReturn->x() - 6 - 96, btnReturn->y(), 96, 26);
    picMouseOver->move(picButtonBar->pos());
    if (picReports->isVisible())
        picReports->raise();
    // The style sheet picker shows only on screens at least 13000 twips wide, or when no screen is
    // known.
    const bool wide = QApplication::primaryScreen() == nullptr || twips(QApplication::primaryScreen()->size().width()) >= 13000;
    labStyleSheet->setVisible(wide);
    cmbStyleSheet->setVisible(wide);
    if (picNotes->isVisible())
        picNotes->raise();
}

void frmPortfolioMainStartup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The first sizing in Form_Load and any resize while minimized do no layout.
    if (SizingAtLoad || isMinimized())
        return;
    ResizeSummaryGrid();
    if (!m_view.slices.empty())
        drawPie();
}

void frmPortfolioMainStartup::grdSummary_MouseDown(int /*button*/, int x, int y)
{
    picReports->hide();
    // x and y come from gridMouseEvent in twips; y below the heading height means the heading was
    // pressed.
    if (y < SummaryGrid::kHeadingTwips) {
        int sum = 0;
        // Column widths are added left to right until they pass x: with widths 1200 and 900 twips,
        // x = 1500 falls in column 1.
        for (int c = 0; c <= 9; ++c) {
            sum += twips(grdSummary->columnWidth(c));
            if (sum > x && sum >= 1) {
                const std::string order = SortSummary(static_cast<int16_t>(c));
                if (order.empty())
                    return;
                // The order becomes a clause against the tblSummary schema; no clause, or a closed
                // database, keeps the old order.
                const auto clause =
                    platform::db::orderByClause(*DataBaseDef::PortfolioSchema().table("tblSummary"), order);
                auto& shared = DataBaseDef::sharedDatabases();
                if (!clause || !shared.PortfolioDatabase.isOpen())
                    return;
                // The reload reads the summary in the new order straight from
                // the database; the summary record set keeps its rows.
                shared.SummarySelect = "Select * From tblSummary order by " + *clause;
                // ReloadOnly makes the reopen skip the file steps and only reload the holdings.
                ReloadOnly = true;
                btnOpenPortfolio_Click();
                ReloadOnly = false;
                return;
            }
        }
    }
    const int gridWidth = twips(grdSummary->width());
    const int noteWidth = twips(grdSummary->columnWidth(SummaryGrid::kNoteColumn));
    // A body press counts only within the notes column and the 300 twips before it, and only while
    // rows are shown.
    if (x <= gridWidth - noteWidth - 300 || portfolioState().SummaryRowCount < 1)
        return;
    const std::string notesDatabase =
        platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Portfolios", "PortfolioNotes.mdb"}));
    if (!platform::fileExists(notesDatabase)) {
        critical("The notes database file can not be found.", "Database error");
        return;
    }
    std::string code;
    std::string market;
    // The row is restored after the note window closes and the markers are redrawn.
    const int remembered = currentRow();
    const std::string note = SelectedHoldingNote(code, market);
    if (code.empty())
        return;
    if (ShowNoteWindow)
        ShowNoteWindow(code, market, note);
    MarkNotedRows();
    setCurrentRow(remembered);
    raise();
}

// The notes table stays open across the rows and is closed once after them.
void frmPortfolioMainStartup::MarkNotedRows()
{
    const QPixmap marker = noteMarker();
    grdSummary->setUpdatesEnabled(false);
    bool keepOpen = false;
    for (std::size_t r = 0; r < m_view.rows.size(); ++r) {
        QTableWidgetItem* item = grdSummary->item(static_cast<int>(r), SummaryGrid::kNoteColumn);
        if (!item)
            continue;
        // keepOpen is reset before each row's look-up.
        keepOpen = false;
        const bool noted = DataBaseDef::HasPortfolioNote(m_view.rows[r].code, m_view.rows[r].market, keepOpen);
        item->setData(Qt::DecorationRole, noted ? QVariant(marker) : QVariant());
    }
    auto& shared = DataBaseDef::sharedDatabases();
    // Whatever the look-ups left open is closed once here.
    if (shared.NotesTableOpen) {
        shared.NotesRecords.close();
        shared.NotesDatabase.close();
        shared.NotesTableOpen = false;
    }
    grdSummary->setUpdatesEnabled(true);
}

void frmPortfolioMainStartup::grdSummary_DblClick()
{
    auto& portfolio = portfolioState();
    if (portfolio.HoldingCount == 0)
        return;
    const int row = currentRow();
    if (row >= 1 && row <= portfolio.SummaryRowCount) {
        const QTableWidgetItem* item = grdSummary->item(row - 1, 0);
        // The holding number is taken from column 0, as rows may be filtered or sorted.
        portfolio.SelectedHoldingIndex = static_cast<int16_t>(item ? item->data(Qt::UserRole).toInt() : 0);
        if (portfolio.SelectedHoldingIndex >= 1 && portfolio.SelectedHoldingIndex <= portfolio.HoldingCount &&
            ShowSecurityWindow) {
            ShowSecurityWindow();
            // The grid is refilled after the security window, then the same row is selected again.
            FillSummaryGrid();
            setCurrentRow(row);
        }
    }
    QApplication::processEvents();
    raise();
    QApplication::processEvents();
}

bool frmPortfolioMainStartup::gridMouseEvent(QObject* watched, QEvent* event)
{
    const bool heading = watched == grdSummary->horizontalHeader()->viewport();
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // x adds the horizontal scroll so it counts from the first column; a body y adds the heading
    // height, so only heading presses fall below kHeadingTwips.
    const int x = twips(at.x() + grdSummary->horizontalScrollBar()->value());
    const int y = heading ? twips(at.y()) : twips(at.y() + grdSummary->horizontalHeader()->height());
    const int button = mouse->button() == Qt::RightButton ? 2 : 1;
    if (event->type() == QEvent::MouseButtonPress) {
        // A body press makes the pressed row current first, so the command acts on that row.
        if (!heading) {
            const QModelIndex index = grdSummary->indexAt(at);
            if (index.isValid())
                setCurrentRow(index.row() + 1);
        }
        grdSummary_MouseDown(button, x, y);
        // Presses and double clicks are consumed, so the table's own handling never sees them.
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && !heading) {
        grdSummary_DblClick();
        return true;
    }
    return false;
}

bool frmPortfolioMainStartup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdSummary->viewport() || watched == grdSummary->horizontalHeader()->viewport()) {
        // Moves over the grid put the strip back to normal, as moves over the window do.
        if (event->type() == QEvent::MouseMove)
            Form_MouseMove();
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return gridMouseEvent(watched, event);
    }
    // A press on the strip or on the report menu is theirs alone: passed
    // on, it would reach the window's own press, which hides the menu the
    // strip has just shown.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseButtonPress)
            picButtonBar_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        if (event->type() == QEvent::MouseMove)
            picButtonBar_MouseMove(static_cast<float>(static_cast<QMouseEvent*>(event)->position().x()));
        if (press)
            return true;
    }
    for (int i = 0; i < 6; ++i) {
        if (watched != labReportType[i])
            continue;
        if (event->type() == QEvent::MouseMove)
            labReportType_MouseMove(i);
        else if (event->type() == QEvent::MouseButtonPress)
            labReportType_MouseDown(i);
        if (press)
            return true;
    }
    if (watched == picReports && press)
        return true;
    // Any key in the note pad marks unsaved changes, which closing the pad asks about.
    if (watched == txtPortfolioNotes && event->type() == QEvent::KeyPress)
        programState().UnsavedChanges = true;
    return QWidget::eventFilter(watched, event);
}

// ---- Display options -------------------------------------------------------------------

namespace {

int16_t currentHolding(const QTableWidget* grid)
{
    // Holding number of the current row, 0 when there is none.
    const QTableWidgetItem* item = grid->currentRow() >= 0 ? grid->item(grid->currentRow(), 0) : nullptr;
    return static_cast<int16_t>(item ? item->data(Qt::UserRole).toInt() : 0);
}

} // namespace

void frmPortfolioMainStartup::chkLatestAcquired_Click()
{
    // Taken before the refill, so the same holding is selected again wherever it now sits.
    const int16_t holding = currentHolding(grdSummary);
    if (!Loading)
        FillSummaryGrid();
    SelectSummaryRow(holding);
}

void frmPortfolioMainStartup::chkShowHoldingsOnly_Click()
{
    chkLatestAcquired_Click();
}

void frmPortfolioMainStartup::chkShowByCode_Click()
{
    if (!Loading)
        FillSummaryGrid();
}

void frmPortfolioMainStartup::chkShowHoldingCosts_Click()
{
    if (Loading)
        return;
    FillSummaryGrid();
    // SelectSummaryRow takes a holding number: this selects holding 1's row, or row 1 when it is
    // not shown.
    SelectSummaryRow(1);
}

void frmPortfolioMainStartup::cmbShowTypeOnly_Click()
{
    chkShowHoldingCosts_Click();
}

void frmPortfolioMainStartup::chkShowPercentageProfit_Click()
{
    ShowPercent = chkShowPercentageProfit->isChecked();
    chkShowHoldingCosts_Click();
}

// ---- The portfolio note pad -----------------------------------------------------------

void frmPortfolioMainStartup::setOptionsEnabled(bool enabled)
{
    for (QWidget* child : findChildren<QWidget*>()) {
        // Buttons (check and radio boxes included), item views and combos outside the two floating
        // panels are switched.
        if (child == picNotes || picNotes->isAncestorOf(child) || child == picAnalyse || picAnalyse->isAncestorOf(child))
            continue;
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QAbstractItemView*>(child) ||
            qobject_cast<QComboBox*>(child))
            child->setEnabled(enabled);
    }
    // The strip is a label, so it is switched on its own.
    picButtonBar->setEnabled(enabled);
}

void frmPortfolioMainStartup::ShowNotesPanel()
{
    const std::string& current = PortfolioStore::CurrentPortfolioPath();
    const std::string path = current.empty() ? std::string()
                                             : PortfolioStore::NotePadPath(platform::paths::parent(current),
                                                                           s(labCurrentPortfolio->text()));
    // No current portfolio gives no path, reported as a notes file error.
    if (path.empty()) {
        critical("Error in the portfolio notes file.", "File Error");
        return;
    }
    NotesFilePath = path;
    txtPortfolioNotes->setPlainText(q(PortfolioStore::ReadNotePad(path)));
    picNotes->move((width() - picNotes->width()) / 2, (height() - picNotes->height()) / 3);
    picNotes->show();
    picNotes->raise();
    setOptionsEnabled(false);
    txtPortfolioNotes->setFocus();
}

void frmPortfolioMainStartup::btnSaveNotes_Click()
{
    // The unsaved mark is cleared only when the save succeeds.
    if (PortfolioStore::SaveNotePad(NotesFilePath, s(txtPortfolioNotes->toPlainText())))
        programState().UnsavedChanges = false;
}

void frmPortfolioMainStartup::btnCloseNotes_Click()
{
    if (programState().UnsavedChanges) {
        platform::Beep();
        // No is the default, so Enter keeps the pad open with its changes.
        if (platform::MsgBox("Exit without saving changes?",
                             platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2,
                             "Save Changes") != platform::IDYES)
            return;
    }
    setOptionsEnabled(true);
    picNotes->hide();
    programState().UnsavedChanges = false;
    txtPortfolioNotes->clear();
}

// ---- Opening from the main window ------------------------------------------------------

namespace PortfolioWindow {

frmPortfolioMainStartup* ShowPortfolioWindow(QWidget* mainWindow)
{
    frmPortfolioMainStartup* window = frmPortfolioMainStartup::openWindow();
    // One window at a time: an existing one is shown normal unless MultiScreen is set, then
    // brought forward.
    if (!window) {
        window = new frmPortfolioMainStartup(mainWindow);
        window->show();
    } else if (!programState().MultiScreen) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
    return window;
}

bool IsOpen()
{
    return frmPortfolioMainStartup::openWindow() != nullptr;
}

void Unload()
{
    if (frmPortfolioMainStartup* window = frmPortfolioMainStartup::openWindow()) {
        window->close();
        // With WA_DeleteOnClose the window is deleted later, so the pointer is cleared now and
        // IsOpen turns false at once.
        openPortfolioWindow() = nullptr;
    }
}

} // namespace PortfolioWindow
