/*
 * The window for maintaining one company at a time. Its controls are built in code, its code list
 * is filled from the fundamentals database, and picking an entry loads that company's fields and
 * its grid of yearly history figures. Grid cells are edited through two editor rows: picking a
 * column header or a row caption copies that column or row into the editors, and clicking the
 * first editor box writes them back into Grid and sets the program-wide unsaved flag. SaveChanges
 * writes the company record, then the grid, refreshes the ratios and reloads the grid;
 * calculating, rolling in a year and closing check that flag first. FillingCodeList silences the
 * code list's change handler while the list is refilled or cleared.
 */
#include <fundamentals/frmFundamentalHistoryUpdate.h>

#include "WindowMetrics.h"

#include <fundamentals/CompanyDisplay.h>
#include <fundamentals/DividendInfo.h>
#include <fundamentals/FundamentalImports.h>
#include <fundamentals/FundamentalTables.h>
#include <fundamentals/frmFloatChart.h>

#include <common/CsvText.h>
#include <common/DataBaseDef.h>
#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/IndustryGroups.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/WebFunctions.h>
#include <common/WindowHost.h>
#include <common/frmCalendar.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <sstream>

using namespace DataFileRoutines;
using namespace WebFunctions;


using FundamentalsInternal::pixels;
namespace HM = HistoryMaintenance;
namespace FI = FundamentalImports;

namespace {

// Turns a std::string into the Qt string the controls take; ss below goes the other way, and
// textOf reads a line edit through it.
QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

std::string ss(const QString& text)
{
    return platform::qt::fromQString(text);
}

std::string textOf(const QLineEdit* box)
{
    return ss(box->text());
}

// Every failure box in this window goes through here; beep is false for refusals of the user's own
// order of steps, such as saving before a calculation.
void critical(const std::string& text, const char* title, bool beep = true)
{
    if (beep)
        platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, title);
}

// A reference to the program-wide flag, not a copy, so an assignment here is what closing this
// window and other code later read. Edits set it; only a completed SaveChanges or closing clears
// it.
bool& unsaved()
{
    return programState().UnsavedChangesFlag;
}

// This calendar year of the day the program started, as the reporting
// period shows it.
std::string thisCalendarYear()
{
    // CalendarYearBounds fills the first and last day serials of the year that holds TodaySerial,
    // and both are shown with the user's long date pattern joined by " to ".
    int32_t start = 0;
    int32_t end = 0;
    DateFunctions::CalendarYearBounds(programState().TodaySerial, start, end);
    const std::string& pattern = programState().LongDateFormat;
    return CalendarFunctions::FormatDateWithPattern(start, pattern) + " to " +
           CalendarFunctions::FormatDateWithPattern(end, pattern);
}

// Index 0 is left empty so that the indexes 1 to 8 match the member codes the index import lists
// and MemberIndex stores; chkMemberInx uses the same indexes, and its slot 0 is never made.
const char* const kMemberCaptions[9] = {"",        "Top 20",     "Top 50",    "Top 100",  "Top 200",
                                        "Top 300", "Mid Cap 50", "Small Cap", "All Ord's"};

} // namespace

// The start code is upper-cased here because FillAvailableCodes compares upper-cased text.
frmFundamentalHistoryUpdate::frmFundamentalHistoryUpdate(const std::string& startSymbol, QWidget* parent)
    : QDialog(parent), StartSymbol(platform::text::upper(startSymbol))
{
    setFont(FundamentalsInternal::formFont());
    // The report date button leaves the choice to this hook: it sets CalendarStartDate, calls the
    // hook and then reads CalendarResultDate, so any replacement must fill that field.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    // The controls must exist before Form_Load fills them.
    buildControls();
    Form_Load();
}

frmFundamentalHistoryUpdate::~frmFundamentalHistoryUpdate() = default;

void frmFundamentalHistoryUpdate::buildControls()
{
    setWindowTitle("Company Fundamental Information");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // A fixed-width line edit with the given starting text, owned by the window.
    auto box = [this](const char* text = "", int width = 80) {
        auto* edit = new QLineEdit(text, this);
        edit->setFixedWidth(width);
        return edit;
    };

    cmbAvailableCodes = new QComboBox(this);
    cmbAvailableCodes->setMinimumWidth(pixels(3600));
    cmbAvailableCodes->setMaxVisibleItems(25);
    btnOk = new QPushButton("OK", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Available Codes", this));
    top->addWidget(cmbAvailableCodes);
    top->addStretch(1);
    top->addWidget(btnStop = new QPushButton("Stop", this));
    top->addWidget(btnOk);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(3);
    int row = 0;
    auto add = [&](const char* caption, QWidget* control) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(control, row, 1);
        ++row;
    };
    add("Company Code", txtSymbol = box("", 80));
    add("Company Name", txtCompanyName = box("", 260));
    add("Market", txtExchange = box("ASX", 80));
    add("Country", txtCountry = box("Australia", 160));
    add("URL", txtURL = box("", 260));
    cmbGICSSector = new QComboBox(this);
    cmbGICSSector->setFixedWidth(260);
    add("Sector", cmbGICSSector);
    cmbGICSIndustry = new QComboBox(this);
    cmbGICSIndustry->setFixedWidth(260);
    add("Industry", cmbGICSIndustry);

    auto* members = new QGroupBox("Member Index", this);
    auto* memberGrid = new QGridLayout(members);
    memberGrid->setVerticalSpacing(0);
    // Eight boxes, four to a row: i = 5 gives row (5 - 1) / 4 = 1 and column (5 - 1) % 4 = 0.
    for (int i = 1; i <= 8; ++i) {
        chkMemberInx[static_cast<std::size_t>(i)] = new QCheckBox(kMemberCaptions[i], members);
        memberGrid->addWidget(chkMemberInx[static_cast<std::size_t>(i)], (i - 1) / 4, (i - 1) % 4);
    }
    fields->addWidget(members, row++, 0, 1, 2);

    auto* yesNo = new QHBoxLayout;
    // Each pair keeps Yes in slot 0 and No in slot 1, Yes checked to start; recordFromFields
    // stores only whether slot 0 is checked.
    auto pair = [this, yesNo](const char* caption, std::array<QRadioButton*, 2>& options) {
        auto* frame = new QGroupBox(caption, this);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 0, 4, 0);
        options[0] = new QRadioButton("Yes", frame);
        options[1] = new QRadioButton("No", frame);
        options[0]->setChecked(true);
        layout->addWidget(options[0]);
        layout->addWidget(options[1]);
        yesNo->addWidget(frame);
    };
    pair("Sell Short", optSellShort);
    pair("Options", optOptions);
    pair("CFD's", optCFD);
    fields->addLayout(yesNo, row++, 0, 1, 2);

    auto* figures = new QGridLayout;
    figures->setVerticalSpacing(3);
    // Two figures to a row, caption and box side by side: the fourth entry (index 3) goes to row
    // 1, caption in column 2 and box in column 3.
    const std::pair<const char*, QLineEdit**> figureBoxes[] = {
        {"Share On Issue", &txtSOI}, {"Earnings Per Share", &txtEPS}, {"N.T.A", &txtNTA},
        {"Debt to Equity Ratio", &txtDTE}, {"EBit", &txtEBIT}, {"Par Value", &txtParValue},
        {"Paid Value", &txtPaidValue}, {"N.P.A.T", &txtNPAT}};
    int index = 0;
    for (const auto& [caption, target] : figureBoxes) {
        *target = box("0", 70);
        (*target)->setAlignment(Qt::AlignRight);
        auto* label = new QLabel(caption, this);
        label->setBuddy(*target);
        figures->addWidget(label, index / 2, (index % 2) * 2);
        figures->addWidget(*target, index / 2, (index % 2) * 2 + 1);
        ++index;
    }
    fields->addLayout(figures, row++, 0, 1, 2);
    add("Dividend Cycle", txtDivCycle = box("", 160));
    txtDivCycle->setPlaceholderText("eg: Mar, Sep");
    add("Reporting Period", txtYTDDateRange = box("01-Jan-2008 to 31-Dec-2008", 200));
    auto* report = new QHBoxLayout;
    labReportDate = new QLabel(this);
    labReportDate->setFrameShape(QFrame::Panel);
    labReportDate->setFrameShadow(QFrame::Sunken);
    labReportDate->setFixedWidth(110);
    btnReportDate = new QPushButton("...", this);
    btnReportDate->setFixedWidth(28);
    report->addWidget(labReportDate);
    report->addWidget(btnReportDate);
    report->addStretch(1);
    fields->addWidget(new QLabel("Reporting Date", this), row, 0);
    fields->addLayout(report, row++, 1);
    txtCompanyProfile = new QPlainTextEdit(this);
    txtCompanyProfile->setFixedHeight(70);
    fields->addWidget(txtCompanyProfile, row++, 0, 1, 2);

    grdFundInfo = new QTableWidget(HM::kRows, HM::kColumns, this);
    grdFundInfo->horizontalHeader()->hide();
    grdFundInfo->verticalHeader()->hide();
    grdFundInfo->verticalHeader()->setDefaultSectionSize(pixels(285));
    grdFundInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        QFont gridFont = grdFundInfo->font();
        gridFont.setPointSizeF(7.5);
        grdFundInfo->setFont(gridFont);
    }
    // The seven columns side by side with the vertical scroll bar.
    grdFundInfo->setFixedSize(pixels(1880) + 6 * pixels(870) + grdFundInfo->verticalScrollBar()->sizeHint().width() + 4,
                              pixels(5205));
    grdFundInfo->setStyleSheet("QTableWidget { background: rgb(255,255,192); gridline-color: rgb(192,192,192); }");
    // Only a left-button press picks a cell into the editors; a press with any other button
    // changes nothing.
    connect(grdFundInfo, &QTableWidget::cellPressed, this, [this](int r, int c) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            grdFundInfo_Pick(r, c);
    });

    auto* dates = new QGridLayout;
    labFirstDate = new QLabel(this);
    labLastDate = new QLabel(this);
    dates->addWidget(new QLabel("Data File First Date", this), 0, 0);
    dates->addWidget(labFirstDate, 0, 1);
    dates->addWidget(new QLabel("Data File Last Date", this), 1, 0);
    dates->addWidget(labLastDate, 1, 1);
    auto* startYearLabel = new QLabel("Start History at Year", this);
    dates->addWidget(startYearLabel, 0, 2);
    dates->addWidget(txtStartYear = box("2005", 60), 0, 3);
    startYearLabel->setBuddy(txtStartYear);

    // The column editor (0 the year, 1 to 17 the items, 18 to 27 working
    // data) and the row editor (0 the caption, 1 to 6 the years).
    auto* columnEditor = new QGridLayout;
    columnEditor->setSpacing(2);
    for (int i = 0; i < 28; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(64);
        edit->setAlignment(Qt::AlignRight);
        txtVEdit[static_cast<std::size_t>(i)] = edit;
        // Box 0 is grey, the boxes of figures the grid works out itself are green, and the
        // working-data boxes are yellow, as the note under the editors tells the user.
        QColor background = Qt::white;
        if (i == 0)
            background = QColor(224, 224, 224);
        else if (i == 1 || i == 2 || i == 4 || i == 5 || i == 7 || i == 8 || i == 12 || i == 16)
            background = QColor(192, 255, 192);
        else if ((i >= 18 && i <= 25) || i == 27)
            background = QColor(255, 255, 128);
        QString style = QString("QLineEdit { background: %1;").arg(background.name());
        if (i == 12 || i == 13 || i == 14 || i == 15 || i == 16 || i == 17 || i == 26)
            style += " color: rgb(255,0,0);";
        edit->setStyleSheet(style + " }");
        // The same boxes that are green are disabled, so they cannot be typed in, yet a column
        // pick still fills them and a commit still writes their text back into Grid.
        if (i == 1 || i == 2 || i == 4 || i == 5 || i == 7 || i == 8 || i == 12 || i == 16)
            edit->setEnabled(false);
        // Fourteen boxes to a row: box 20 goes to row 1, column 6.
        columnEditor->addWidget(edit, i / 14, i % 14);
        edit->installEventFilter(this);
    }
    // The rounding figure; LoadCompanyHistory clears only boxes 0 to 25, so it is kept from one
    // company to the next.
    txtVEdit[26]->setText("1000000");
    auto* rowEditor = new QHBoxLayout;
    rowEditor->setSpacing(2);
    for (int i = 0; i < 7; ++i) {
        // Box 0 holds the row's caption and the six boxes after it the six year columns, each
        // starting at "0".
        auto* edit = new QLineEdit(i == 0 ? "" : "0", this);
        edit->setFixedWidth(i == 0 ? 140 : 64);
        edit->setAlignment(Qt::AlignRight);
        if (i == 0)
            edit->setStyleSheet("QLineEdit { background: rgb(224,224,224); }");
        txtHEdit[static_cast<std::size_t>(i)] = edit;
        rowEditor->addWidget(edit);
        edit->installEventFilter(this);
    }
    rowEditor->addStretch(1);
    auto* editorNotes = new QHBoxLayout;
    editorNotes->addWidget(new QLabel("Yellow fields are working data only - Not displayed", this));
    editorNotes->addStretch(1);
    editorNotes->addWidget(new QLabel("Rounding figure applied to red fields", this));

    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    const std::pair<const char*, QPushButton**> buttonList[] = {
        {"Add New Stock", &btnAddNew},         {"<< &Delete", &btnDelete},
        {"Change Symbol", &btnRename},         {"&Save Changes", &btnSaveChanges},
        {"Roll In New Year", &btnRollInYear},  {"Calculation for this Stock", &btnCalculate},
        {"Calculate for All Stocks", &btnCalculateAll}, {"Make Fields M$", &Command1},
        {"Import Yearly Data", &btnImportYearFile}, {"Expand SH Info", &btnBuildSI},
        {"Expand BS Info", &BtnImportData},     {"Import Symbol Names", &BtnImportNames},
        {"Import Company Profile", &btnImportProfile}, {"Add Symbols from a List", &btnAddSymbols}};
    // Four buttons to a row, in the order of the list.
    index = 0;
    for (const auto& [caption, target] : buttonList) {
        *target = new QPushButton(caption, this);
        buttons->addWidget(*target, index / 4, index % 4);
        ++index;
    }

    auto* right = new QVBoxLayout;
    right->addWidget(grdFundInfo);
    right->addLayout(dates);
    right->addLayout(columnEditor);
    right->addLayout(rowEditor);
    right->addLayout(editorNotes);
    right->addLayout(buttons);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(fields);
    body->addSpacing(8);
    body->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(top);
    outer->addLayout(body);

    // Every change of the code list reaches the handler, which returns at once while
    // FillingCodeList is set.
    connect(cmbAvailableCodes, &QComboBox::currentIndexChanged, this, [this] { cmbAvailableCodes_Click(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { close(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStop_Click(); });
    connect(btnReportDate, &QPushButton::clicked, this, [this] { btnReportDate_Click(); });
    connect(btnAddNew, &QPushButton::clicked, this, [this] { btnAddNew_Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });
    connect(btnRename, &QPushButton::clicked, this, [this] { btnRename_Click(); });
    connect(btnSaveChanges, &QPushButton::clicked, this, [this] { btnSaveChanges_Click(); });
    connect(btnRollInYear, &QPushButton::clicked, this, [this] { btnRollInYear_Click(); });
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    connect(btnCalculateAll, &QPushButton::clicked, this, [this] { btnCalculateAll_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(btnImportYearFile, &QPushButton::clicked, this, [this] { btnImportYearFile_Click(); });
    connect(btnBuildSI, &QPushButton::clicked, this, [this] { btnBuildSI_Click(); });
    connect(BtnImportData, &QPushButton::clicked, this, [this] { BtnImportData_Click(); });
    connect(BtnImportNames, &QPushButton::clicked, this, [this] { BtnImportNames_Click(); });
    connect(btnImportProfile, &QPushButton::clicked, this, [this] { btnImportProfile_Click(); });
    connect(btnAddSymbols, &QPushButton::clicked, this, [this] { btnAddSymbols_Click(); });
    txtSymbol->installEventFilter(this);
    txtURL->installEventFilter(this);
    txtCompanyProfile->installEventFilter(this);
}

// Focus and click events of the editor boxes are turned into the window's handlers. Every event is
// passed on to the dialog after the handler runs, except a double-click on the URL box, which is
// consumed by returning true.
bool frmFundamentalHistoryUpdate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == txtSymbol && type == QEvent::FocusOut)
        txtSymbol_LostFocus();
    if (watched == txtURL && type == QEvent::MouseButtonDblClick) {
        txtURL_DblClick();
        return true;
    }
    // Only key presses in the profile box mark the window unsaved here; the grid editors mark it
    // when they are committed.
    if (watched == txtCompanyProfile && type == QEvent::KeyPress)
        unsaved() = true;
    for (int i = 0; i < 28; ++i) {
        if (watched != txtVEdit[static_cast<std::size_t>(i)])
            continue;
        // A press in an editor box runs its click handler, which commits only for box 0; entering
        // a box selects its text so that typing replaces it.
        if (type == QEvent::MouseButtonPress)
            txtVEdit_Click(i);
        else if (type == QEvent::FocusIn)
            txtVEdit[static_cast<std::size_t>(i)]->selectAll();
        else if (type == QEvent::FocusOut)
            txtVEdit_LostFocus(i);
    }
    for (int i = 0; i < 7; ++i) {
        if (watched != txtHEdit[static_cast<std::size_t>(i)])
            continue;
        if (type == QEvent::MouseButtonPress)
            txtHEdit_Click(i);
        else if (type == QEvent::FocusIn)
            txtHEdit[static_cast<std::size_t>(i)]->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

// Every item is made anew from Grid each time, so any edit has to go into Grid before this is
// called to be shown. The header row and the caption column take the button colour; captions are
// aligned left, the year row centred and the figures right.
void frmFundamentalHistoryUpdate::showGrid()
{
    const bool columnPick = grdFundInfo->selectionBehavior() == QAbstractItemView::SelectColumns;
    (void)columnPick;
    for (int column = 0; column < HM::kColumns; ++column)
        grdFundInfo->setColumnWidth(column, pixels(Grid.ColumnTwips[static_cast<std::size_t>(column)]));
    for (int r = 0; r < HM::kRows; ++r) {
        for (int c = 0; c < HM::kColumns; ++c) {
            auto* item = new QTableWidgetItem(qs(Grid.cell(r, c)));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (r == 0 || c == 0)
                item->setBackground(QApplication::palette().button());
            item->setTextAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                          : r == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            grdFundInfo->setItem(r, c, item);
        }
    }
}

// Opening sequence: centre on the main window, fill both industry lists, show today as the report
// date, then fill the code list and select the start company.
void frmFundamentalHistoryUpdate::Form_Load()
{
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    FillingCodeList = true;
    const auto& state = programState();
    {
        // The blockers keep the fills from firing the lists' change signals while they are
        // rebuilt.
        const QSignalBlocker quietIndustry(cmbGICSIndustry);
        const QSignalBlocker quietSector(cmbGICSSector);
        cmbGICSIndustry->clear();
        FundamentalsInternal::AddIndustryCodes(cmbGICSIndustry, state.IndustryGroupTable);
        cmbGICSIndustry->setCurrentIndex(0);
        cmbGICSSector->clear();
        FundamentalsInternal::AddIndustryCodes(cmbGICSSector, state.SectorTable);
        cmbGICSSector->setCurrentIndex(0);
    }
    labReportDate->setText(qs(CalendarFunctions::FormatDateWithPattern(state.TodaySerial, "DD-MMM-YYYY")));
    // The code list is filled while FillingCodeList is set, so the first added entry (which
    // becomes current) loads nothing.
    const int position = FillAvailableCodes(StartSymbol);
    FillingCodeList = false;
    // Setting the index it already has emits no change signal, so the handler is called directly.
    // For example, when the start code is the first entry, position is 0, the index is already 0,
    // and only the direct call loads the company.
    if (cmbAvailableCodes->count() > 0) {
        if (cmbAvailableCodes->currentIndex() == position)
            cmbAvailableCodes_Click();
        else
            cmbAvailableCodes->setCurrentIndex(position);
    } else {
        // With no company at all, an empty grid is laid out from the year 2000.
        Grid = HM::SetupHistoryGrid(2000);
        showGrid();
    }
}

// Refills the code list with one entry per fundamentals record, keeping each company's Id as the
// item's data; LoadCompanyHistory and UpdateFundDisplay read that Id back. Returns the position of
// the last entry whose trimmed, upper-cased symbol equals code, or 0 when none does.
int frmFundamentalHistoryUpdate::FillAvailableCodes(const std::string& code)
{
    // The caller's FillingCodeList is restored at the end, so a call made while Form_Load is
    // filling leaves the flag set.
    const bool filling = FillingCodeList;
    FillingCodeList = true;
    cmbAvailableCodes->clear();
    const int32_t count = DataBaseDef::OpenFundamentalDatabase(0);
    int position = 0;
    auto& records = DataBaseDef::sharedDatabases().FundamentalRecords;
    if (count > 0) {
        records.moveFirst();
        // The loop stops at the count the opener returned or at the end of the records, whichever
        // comes first.
        for (int32_t i = 0; i < count && !records.eof(); ++i, records.moveNext()) {
            const auto row = FundamentalTables::CompanyFromRecord(records);
            cmbAvailableCodes->addItem(qs(CompanyDisplay::CodeListEntry(row)), row.Id);
            if (platform::text::upper(platform::text::trim(row.Symbol.value_or(""))) == platform::text::upper(code))
                position = static_cast<int>(i);
        }
    }
    FillingCodeList = filling;
    return position;
}

void frmFundamentalHistoryUpdate::cmbAvailableCodes_Click()
{
    // No company is loaded while the list is refilled, or while nothing is selected, as after Add
    // New Stock sets the index to -1.
    if (FillingCodeList || cmbAvailableCodes->currentIndex() < 0)
        return;
    LoadCompanyHistory();
    UpdateFundDisplay();
    // The code of a listed company is not edited in place; Change Symbol renames it.
    txtSymbol->setEnabled(false);
}

// Fills Grid and HistoryIDs for the selected company and shows the first and last dates of its
// price file. If the company cannot be read, the grid and labels of the previous company stay as
// they were.
void frmFundamentalHistoryUpdate::LoadCompanyHistory()
{
    // Boxes 26 and 27 are left alone, so the rounding figure survives a change of company.
    for (int i = 0; i <= 25; ++i)
        txtVEdit[static_cast<std::size_t>(i)]->clear();
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    const int32_t id = cmbAvailableCodes->currentData().toInt();
    auto company = FundamentalTables::ReadCompany(database, id);
    if (!company || !*company)
        return;
    const auto& row = **company;
    CurrentSymbol = CompanyDisplay::CompanyCode(row);
    const auto& state = programState();
    const std::string fileName = MakeDataFileName(CurrentSymbol, "EOD");
    const std::string priceFile = fileName.empty() ? std::string() : platform::paths::join(state.CurrentDataPath, fileName);
    // The dates come from the price file's header, which ReadDataFileHeader puts in
    // EodHeaderBuffer. A company with no file name, no file or an unreadable header gets blank
    // dates.
    if (!priceFile.empty() && platform::fileExists(platform::paths::resolve(priceFile)) &&
        ReadDataFileHeader(platform::paths::resolve(priceFile), false)) {
        const auto& header = programState().EodHeaderBuffer;
        labFirstDate->setText(qs(CalendarFunctions::FormatDateWithPattern(DateFunctions::DayOf(header.FirstDate),
                                                                          state.LongDateFormat)));
        labLastDate->setText(qs(CalendarFunctions::FormatDateWithPattern(DateFunctions::DayOf(header.LastDate),
                                                                         state.LongDateFormat)));
    } else {
        labFirstDate->clear();
        labLastDate->clear();
    }
    auto loaded = HM::LoadCompanyHistory(database, CurrentSymbol, row.SharesOnIssue.value_or(0),
                                         platform::paths::resolve(priceFile), state.TodaySerial);
    Grid = loaded.grid;
    HistoryIDs = loaded.HistoryIDs;
    // A grid in the old layout leaves LatestYear as it was.
    if (!Grid.OldLayout)
        LatestYear = loaded.LatestYear;
    showGrid();
}

// Shows the selected company's record in the fields and records the shown figures in
// loadedFigures_, so a save can tell which figures were left untouched. Returns with the fields
// unchanged when the Id finds no row.
void frmFundamentalHistoryUpdate::UpdateFundDisplay()
{
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    auto rows = database.openRecordset("Select * From tblFundamental Where ID = ?",
                                       {cmbAvailableCodes->currentData().toInt()});
    if (!rows || rows->eof())
        return;
    auto field = [&rows](const char* name) { return rows->field(name); };
    const std::string code = platform::text::trim(field("Symbol").toText());
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.DividendRecordsReady)
        DataBaseDef::OpenDividendDatabase();
    int16_t payments = 0;
    const std::string cycle = platform::text::trim(DividendInfo::GetDividendCycle(code, payments));

    auto text = [&field](const char* name) { return platform::text::trim(field(name).toText()); };
    auto number = [&field](const char* name, const char* pattern, const char* empty) {
        const auto value = field(name);
        return qs(value.isNull() ? std::string(empty) : platform::formatNumber(value.toDouble(), pattern));
    };
    txtSymbol->setText(qs(field("Symbol").toText()));
    const auto name = field("CompanyName");
    // A null name shows the trimmed code; otherwise at most the first 39 characters of the name
    // are shown.
    txtCompanyName->setText(qs(name.isNull() ? code : name.toText().substr(0, 39)));
    txtURL->setText(qs(field("URL").toText()));
    const auto sector = field("GICSSector");
    cmbGICSSector->setCurrentIndex(
        sector.isNull() ? 0 : IndustryGroups::GetSectorIndex(static_cast<int32_t>(sector.toInt())));
    const auto industry = field("GICSIndustry");
    // A stored industry of -1 selects the list's second entry, a null or 0 the first, and any
    // other value is looked up through the company's sector.
    if (!industry.isNull() && industry.toInt() == -1) {
        cmbGICSIndustry->setCurrentIndex(1);
    } else if (industry.isNull() || industry.toInt() == 0) {
        cmbGICSIndustry->setCurrentIndex(0);
    } else {
        const int64_t sectorCode = sector.isNull() ? 0 : FundamentalTables::LookupSector(sector.toInt());
        cmbGICSIndustry->setCurrentIndex(IndustryGroups::GetIndustryGroupIndex(
            FundamentalTables::IndustryGroupCode(sectorCode, industry.toInt())));
    }
    for (int i = 1; i <= 8; ++i)
        chkMemberInx[static_cast<std::size_t>(i)]->setChecked(false);
    if (const auto members = field("MemberIndex"); !members.isNull()) {
        // Up to eight comma-separated member codes. Only whole numbers from 1 to 8 tick a box:
        // "1,4,8" ticks Top 20, Top 200 and All Ord's, while "2.5" or "9" ticks nothing.
        const int16_t last = SplitTextToFields(members.toText(), 8, ",");
        for (int i = 0; i <= last && i < static_cast<int>(programState().TextFields.size()); ++i) {
            const double value = platform::text::leadingNumber(programState().TextFields[static_cast<std::size_t>(i)]);
            if (value >= 1 && value <= 8 && value == std::floor(value))
                chkMemberInx[static_cast<std::size_t>(value)]->setChecked(true);
        }
    }
    auto yesNo = [&field](const char* column, std::array<QRadioButton*, 2>& options) {
        const auto value = field(column);
        // Only a stored 0 selects No; a null or any other number selects Yes.
        options[!value.isNull() && value.toDouble() == 0 ? 1 : 0]->setChecked(true);
    };
    yesNo("ShortSell", optSellShort);
    yesNo("Options", optOptions);
    yesNo("CFD", optCFD);
    txtCompanyProfile->setPlainText(qs(text("CompanyProfile")));
    txtExchange->setText(qs(text("Market")));
    txtCountry->setText(qs(text("Country")));
    // A null figure shows the given text ("0" or "0.00") rather than an empty box.
    txtSOI->setText(number("SharesOnIssue", "0", "0"));
    txtNTA->setText(number("NTA", "0.00", "0.00"));
    txtEPS->setText(number("EPS", "0.00#", "0.00"));
    txtEBIT->setText(number("EBIT", "0.00", "0.00"));
    txtNPAT->setText(number("NPAT", "0.00", "0.00"));
    txtDTE->setText(number("DebitToEquity", "0.00", "0.00"));
    txtParValue->setText(number("ParValue", "0.00#", "0.00"));
    txtPaidValue->setText(number("PaidValue", "0.00", "0.00"));
    // The text shown now, not the stored value, is what recordFromFields later compares against.
    loadedFigures_.clear();
    for (const auto& [column, box] : figureBoxes())
        loadedFigures_[column] = box->text();
    const std::string period = text("YTDPeriod");
    // A stored period of 10 characters or fewer is replaced by this calendar year, and a cycle of
    // 2 characters or fewer by "Not Specified".
    txtYTDDateRange->setText(qs(period.size() > 10 ? period : thisCalendarYear()));
    txtDivCycle->setText(qs(cycle.size() > 2 ? cycle : std::string("Not Specified")));
}

// Resets the window for a new company. Every line edit of the window is cleared, the grid editors
// and the rounding box included. The defaults are then written back, and only the start year keeps
// what was typed.
void frmFundamentalHistoryUpdate::ClearFundamentalFields()
{
    loadedFigures_.clear();
    const QString startYear = txtStartYear->text();
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
    txtExchange->setText("ASX");
    txtCountry->setText("Australia");
    txtDivCycle->setText("Mar, Sep");
    txtYTDDateRange->setText(qs(thisCalendarYear()));
    cmbGICSSector->setCurrentIndex(0);
    cmbGICSIndustry->setCurrentIndex(0);
    for (int i = 1; i <= 8; ++i)
        chkMemberInx[static_cast<std::size_t>(i)]->setChecked(false);
    labReportDate->setText(
        qs(CalendarFunctions::FormatDateWithPattern(programState().TodaySerial, programState().LongDateFormat)));
    txtSymbol->setEnabled(true);
    txtStartYear->setText(startYear);
}

void frmFundamentalHistoryUpdate::txtSymbol_LostFocus()
{
    const std::string code = platform::text::upper(platform::text::trim(textOf(txtSymbol)));
    // Only while a new company is being added, for a non-empty code, and not while the window
    // closes; closeEvent sets closing_ before its save prompt, so the focus leaving this box as
    // the window shuts adds nothing.
    if (!AddingNewCompany || code.empty() || closing_)
        return;
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    auto existing = database.openRecordset("Select Symbol From tblFundamental Where Symbol = ?", {code});
    if (existing && !existing->eof()) {
        // A duplicate code is refused without a beep, and the box is emptied so that leaving it
        // again does nothing.
        critical("Symbol " + code + " already exists.", "Existing Symbol", false);
        txtSymbol->clear();
        return;
    }
    // The code doubles as the company name until one is typed.
    txtCompanyName->setText(qs(code));
    if (!SaveCompanyRecord())
        return;
    const std::string historyCode = HM::HistoryCode(code);
    auto history = database.openRecordset("Select * From tblHistoryNew Where Symbol = ?", {historyCode});
    // A failed query also beeps and stops, as does a code that already has history rows; the
    // company record saved above stays either way.
    if (!history || !history->eof()) {
        platform::Beep();
        return;
    }
    // The new company gets one history row for the current year, with Rounding and NumShare 1 and
    // every other figure 0.
    auto added = database.execute(
        "INSERT INTO tblHistoryNew (Symbol, Year, Rounding, NumShare, P30June, PriceGrowth, BookValue, PVB, PERatio, "
        "EPS, EarnGrowth, PEG, DtE, CurAsset, CurLiab, Liquidity, Assets, Liab, AfterTaxProfit, NTA, NTAPerS, Equity, "
        "ProfitLoss, PeriodEnding, EBIT) VALUES (?, ?, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0)",
        {historyCode, DateFunctions::SplitDate(programState().TodaySerial).year});
    if (!added) {
        critical("An unknown error has occurred updating the database.", "DataBase Error");
        return;
    }
    refreshRatios();
    // The list is refilled and the new company selected; when it lands on the index already
    // current, the handler is called directly because no change signal comes.
    const int position = FillAvailableCodes(code);
    if (cmbAvailableCodes->currentIndex() == position)
        cmbAvailableCodes_Click();
    else
        cmbAvailableCodes->setCurrentIndex(position);
}

// The calendar opens on the date the label shows. The label then shows the chosen date; if none
// was chosen, the parsed date when it is above 0, and otherwise today.
void frmFundamentalHistoryUpdate::btnReportDate_Click()
{
    auto& state = programState();
    std::string caption = ss(labReportDate->text());
    std::string mask;
    int16_t separators = 0;
    const int32_t parsed = DateFunctions::ParseDateText(caption, mask, separators);
    state.CalendarStartDate = parsed;
    // Cleared first, so a calendar closed without a choice leaves 0 and the fallback below is
    // used.
    state.CalendarResultDate = 0;
    if (ShowCalendar)
        ShowCalendar();
    const int32_t shown = state.CalendarResultDate != 0 ? state.CalendarResultDate : parsed > 0 ? parsed : state.TodaySerial;
    labReportDate->setText(qs(CalendarFunctions::FormatDateWithPattern(shown, state.LongDateFormat)));
}

void frmFundamentalHistoryUpdate::txtURL_DblClick()
{
    const std::string typed = platform::text::trim(textOf(txtURL));
    const std::string lower = platform::text::lower(typed);
    const std::string address = lower.rfind("http://", 0) == 0 ? lower : "http://" + typed;
    OpenURL(address, "There is a problem accessing the URL requested. Try logging onto the internet manually.");
}

// Copies a picked column or row into its editors and remembers it for the commit. A header cell
// from column 1 up picks a column into txtVEdit 0 to kEditRows. Any cell of the caption column
// picks that row into txtHEdit 0 to 6. Cells elsewhere pick nothing.
void frmFundamentalHistoryUpdate::grdFundInfo_Pick(int row, int column)
{
    // A box is named for a refusal by the item and the year of its cell.
    const auto cellCaption = [this](int r, int c) {
        const std::string& item = Grid.cell(r, 0);
        return qs((item.empty() ? std::string("figure") : item) + " of " + Grid.cell(0, c));
    };
    if (row == 0 && column >= 1) {
        grdFundInfo->setSelectionBehavior(QAbstractItemView::SelectColumns);
        grdFundInfo->selectColumn(column);
        SelectedGridColumn = column;
        for (int i = 0; i <= HM::kEditRows; ++i) {
            txtVEdit[static_cast<std::size_t>(i)]->setText(qs(Grid.cell(i, column)));
            if (i > 0)
                txtVEdit[static_cast<std::size_t>(i)]->setAccessibleName(cellCaption(i, column));
        }
    } else if (column == 0) {
        grdFundInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdFundInfo->selectRow(row);
        // Picking the corner cell sets SelectedGridRow to 0, so a later commit writes no row back.
        SelectedGridRow = row;
        for (int j = 0; j < 7; ++j) {
            txtHEdit[static_cast<std::size_t>(j)]->setText(qs(Grid.cell(row, j)));
            if (j > 0)
                txtHEdit[static_cast<std::size_t>(j)]->setAccessibleName(cellCaption(row, j));
        }
    }
}

bool frmFundamentalHistoryUpdate::refuseEdits(std::span<QLineEdit* const> boxes)
{
    // A cell takes a figure read whole or the grid's own text: a save would
    // read "12abc" as 12.
    return MiscFunctions::RefuseNonNumber(boxes, HM::kNoFigureTexts);
}

// A click in the caption box commits the picked row back into Grid and empties the editors. With
// no row picked it only clears the caption box, yet the window is still marked unsaved.
void frmFundamentalHistoryUpdate::txtHEdit_Click(int index)
{
    if (index != 0)
        return;
    if (SelectedGridRow > 0) {
        // A refused figure keeps the editors filled and the row picked, so the user can correct it
        // and click again.
        if (refuseEdits(std::span(txtHEdit).subspan(1)))
            return;
        for (int k = 1; k <= 6; ++k) {
            Grid.cell(SelectedGridRow, k) = textOf(txtHEdit[static_cast<std::size_t>(k)]);
            txtHEdit[static_cast<std::size_t>(k)]->clear();
        }
        showGrid();
    }
    txtHEdit[0]->clear();
    SelectedGridRow = 0;
    unsaved() = true;
}

// The column counterpart of txtHEdit_Click: box 0 commits rows 1 to kEditRows of the picked
// column, the disabled boxes included.
void frmFundamentalHistoryUpdate::txtVEdit_Click(int index)
{
    if (index != 0)
        return;
    if (SelectedGridColumn > 0) {
        if (refuseEdits(std::span(txtVEdit).subspan(1, HM::kEditRows)))
            return;
        for (int k = 1; k <= HM::kEditRows; ++k) {
            Grid.cell(k, SelectedGridColumn) = textOf(txtVEdit[static_cast<std::size_t>(k)]);
            txtVEdit[static_cast<std::size_t>(k)]->clear();
        }
        showGrid();
    }
    txtVEdit[0]->clear();
    SelectedGridColumn = 0;
    unsaved() = true;
}

// Leaving box 6 works the figure in box 5 out again from boxes 1, 6 and 5. The picked column's
// stored cells of rows 1 and 6 are passed too, or empty text when no column is picked.
void frmFundamentalHistoryUpdate::txtVEdit_LostFocus(int index)
{
    if (index != 6)
        return;
    const bool picked = SelectedGridColumn > 0;
    txtVEdit[5]->setText(qs(HM::RefreshPERatio(textOf(txtVEdit[1]), textOf(txtVEdit[6]), textOf(txtVEdit[5]),
                                               picked ? Grid.cell(1, SelectedGridColumn) : std::string(),
                                               picked ? Grid.cell(6, SelectedGridColumn) : std::string())));
}

void frmFundamentalHistoryUpdate::btnRollInYear_Click()
{
    // Rolling in works on a grid that matches what is stored, so pending edits must be saved
    // first.
    if (unsaved()) {
        critical("Save Changes current before adding a new year", "Save Changes", false);
        return;
    }
    // The grid gains the new year in memory only, which is why the window is marked unsaved below.
    txtYTDDateRange->setText(qs(HM::RollInYear(Grid, programState().LongDateFormat)));
    showGrid();
    unsaved() = true;
}

// Pairs each database column with the box that shows it; UpdateFundDisplay, recordFromFields and
// refuseFigures all use this one list, so a new figure added here reaches all three.
std::vector<std::pair<const char*, QLineEdit*>> frmFundamentalHistoryUpdate::figureBoxes() const
{
    return {{"SharesOnIssue", txtSOI}, {"NTA", txtNTA},         {"EPS", txtEPS},           {"EBIT", txtEBIT},
            {"NPAT", txtNPAT},         {"DebitToEquity", txtDTE}, {"ParValue", txtParValue}, {"PaidValue", txtPaidValue}};
}

HM::CompanyRecord frmFundamentalHistoryUpdate::recordFromFields() const
{
    HM::CompanyRecord record;
    record.Symbol = textOf(txtSymbol);
    record.CompanyName = textOf(txtCompanyName);
    record.URL = textOf(txtURL);
    // Sector and industry are stored as the item data of the selected list entries, not as their
    // captions.
    record.Sector = cmbGICSSector->currentData().toInt();
    record.IndustryGroup = cmbGICSIndustry->currentData().toInt();
    for (int i = 1; i <= 8; ++i)
        record.Members[static_cast<std::size_t>(i)] = chkMemberInx[static_cast<std::size_t>(i)]->isChecked();
    record.ShortSell = optSellShort[0]->isChecked();
    record.Options = optOptions[0]->isChecked();
    record.CFD = optCFD[0]->isChecked();
    record.Profile = ss(txtCompanyProfile->toPlainText());
    record.Market = textOf(txtExchange);
    record.Country = textOf(txtCountry);
    record.SharesOnIssue = textOf(txtSOI);
    record.NTA = textOf(txtNTA);
    record.EPS = textOf(txtEPS);
    record.EBIT = textOf(txtEBIT);
    record.DebtToEquity = textOf(txtDTE);
    record.NPAT = textOf(txtNPAT);
    record.ParValue = textOf(txtParValue);
    record.PaidValue = textOf(txtPaidValue);
    record.YTDPeriod = textOf(txtYTDDateRange);
    record.ReportDate = ss(labReportDate->text());
    record.DividendCycle = textOf(txtDivCycle);
    // A figure shown rounded ("0.051" of 0.05127) and left as it was keeps
    // its stored value.
    for (const auto& [column, box] : figureBoxes())
        if (const auto loaded = loadedFigures_.find(column); loaded != loadedFigures_.end() && loaded->second == box->text())
            record.KeepStored.insert(column);
    return record;
}

// Refuses, and returns true, when any of the eight figure boxes does not hold a number.
bool frmFundamentalHistoryUpdate::refuseFigures()
{
    std::vector<QLineEdit*> boxes;
    for (const auto& [column, box] : figureBoxes())
        boxes.push_back(box);
    return MiscFunctions::RefuseNonNumber(boxes);
}

// None when the box is refused; otherwise the number rounded to the nearest whole year, so
// "2005.6" gives 2006.
std::optional<int32_t> frmFundamentalHistoryUpdate::startYear()
{
    if (MiscFunctions::RefuseNonNumber({txtStartYear}))
        return std::nullopt;
    return static_cast<int32_t>(std::lround(MiscFunctions::CheckedBoxNumber(txtStartYear)));
}

// Returns true only for SaveOutcome::Saved; any other outcome shows its own message and title. The
// dividend database is opened first because the save is handed it.
bool frmFundamentalHistoryUpdate::SaveCompanyRecord()
{
    if (refuseFigures())
        return false;
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.DividendRecordsReady)
        DataBaseDef::OpenDividendDatabase();
    const auto result = HM::SaveCompanyRecord(shared.FundamentalDatabase, &shared.DividendDatabase, recordFromFields(),
                                              cmbAvailableCodes->currentIndex() < 0);
    if (result.Outcome == HM::SaveOutcome::Saved)
        return true;
    critical(result.Message, result.Title.c_str());
    return false;
}

void frmFundamentalHistoryUpdate::SaveChanges()
{
    // Text in either caption box means a picked column or row has not yet been written back into
    // the grid.
    if (!platform::text::trim(textOf(txtVEdit[0])).empty() || !platform::text::trim(textOf(txtHEdit[0])).empty()) {
        critical("You must complete the edit fields before 'Saving Changes'", "Edit Data", false);
        return;
    }
    // A figure that is no number is not saved as the number it starts with,
    // nor offered for the history alone.
    if (refuseFigures())
        return;
    // Once the figures have passed, a failed record save still lets the user store the grid alone.
    if (!SaveCompanyRecord() &&
        platform::MsgBox("Basic fundamental data exists.Do you wish to add historical data?",
                         platform::MB_YesNo | platform::MB_Question, "Add Historical Data Only") != platform::IDYES)
        return;
    // The code the history is loaded by, so that the save finds the rows the
    // grid shows.
    const std::string historyCode = HM::HistoryCode(textOf(txtSymbol));
    // The shares on issue box has already passed refuseFigures, so its number is read whole.
    const auto saved = HM::SaveHistory(DataBaseDef::sharedDatabases().FundamentalDatabase, historyCode, Grid,
                                       MiscFunctions::CheckedBoxNumber(txtSOI));
    if (!saved) {
        critical("An unknown error has occurred updating the database.\r\n\r\n" + saved.error(), "DataBase Error");
        return;
    }
    // Cleared only after the history was written; every earlier return keeps the edits marked
    // unsaved.
    unsaved() = false;
    refreshRatios();
    // The grid shows what is now stored, and a year the save added has its
    // row for the calculation.
    if (cmbAvailableCodes->currentIndex() >= 0)
        LoadCompanyHistory();
}

void frmFundamentalHistoryUpdate::refreshRatios()
{
    // The price, capitalisation, ratios, yield and franking follow the
    // company's figures as just saved, so the summary and the scans show
    // them at once. The earnings and debt to equity the window shows stay
    // as it wrote them.
    const auto refreshed = HM::RefreshRatios(DataBaseDef::sharedDatabases().FundamentalDatabase, textOf(txtSymbol),
                                             textOf(txtExchange));
    if (!refreshed)
        critical("An unknown error has occurred updating the database.\r\n\r\n" + refreshed.error(),
                 "DataBase Error");
}

void frmFundamentalHistoryUpdate::btnSaveChanges_Click()
{
    // A save that was refused or stopped leaves the edits unsaved, so that
    // closing the window still offers to save them; a save that wrote the
    // history has cleared the mark itself.
    SaveChanges();
}

// Checks the start year, then clears the fields and editors and lays out a grid from that year.
// The code list is deselected under FillingCodeList so that nothing is loaded, and
// AddingNewCompany lets leaving the code box create the record.
void frmFundamentalHistoryUpdate::btnAddNew_Click()
{
    // Nothing is cleared for a start year that is no number.
    const std::optional<int32_t> start = startYear();
    if (!start)
        return;
    ClearFundamentalFields();
    for (int i = 0; i <= 25; ++i)
        txtVEdit[static_cast<std::size_t>(i)]->clear();
    Grid = HM::SetupOldHistoryGrid(*start, programState().TodaySerial);
    // A new company has no history rows yet, so no stored IDs carry over from the company shown
    // before.
    HistoryIDs = {};
    showGrid();
    AddingNewCompany = true;
    FillingCodeList = true;
    cmbAvailableCodes->setCurrentIndex(-1);
    FillingCodeList = false;
}

void frmFundamentalHistoryUpdate::btnRename_Click()
{
    // Renames the company shown after checking the new code, asking first.
    const std::string oldCode = textOf(txtSymbol);
    const auto answer = platform::InputBox("Enter a new company code", "New Symbol", "");
    const std::string newCode = platform::text::upper(platform::text::trim(answer.value_or("")));
    // The code is trimmed and upper-cased before the length test, so " bh " becomes "BH" and is
    // refused.
    if (newCode.size() < 3) {
        critical("All ASX symbols must be at least 3 characters.", "Symbol Error");
        return;
    }
    auto& shared = DataBaseDef::sharedDatabases();
    // An existing company is only found with both the same symbol and the same market.
    auto existing = shared.FundamentalDatabase.openRecordset(
        "Select ID From tblFundamental Where Symbol = ? and Market = ?",
        {newCode, platform::text::trim(textOf(txtExchange))});
    if (existing && !existing->eof()) {
        critical("This Symbol already exists. You will need to edit this symbol directly", "Existing Symbol");
        return;
    }
    if (platform::MsgBox("About to change all the Fundamental, Dividend and History information to the new Symbol. "
                         "Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Change Symbol") == platform::IDYES) {
        if (!shared.DividendRecordsReady)
            DataBaseDef::OpenDividendDatabase();
        const auto renamed =
            HM::RenameCompany(shared.FundamentalDatabase, shared.DividendDatabase, oldCode, newCode);
        if (!renamed)
            critical("The symbol could not be changed; nothing was changed.\r\n\r\n" + renamed.error(), "DataBase Error");
        else
            txtSymbol->setText(qs(newCode));
    }
    // After a rename, a failure or a No, the list is filled again and the fields cleared.
    Form_Load();
    ClearFundamentalFields();
}

void frmFundamentalHistoryUpdate::btnDelete_Click()
{
    // The handler beeps and does nothing for an index of 0 or below.
    if (cmbAvailableCodes->currentIndex() <= 0) {
        platform::Beep();
        return;
    }
    const std::string code = textOf(txtSymbol);
    if (platform::MsgBox("You are about to delete all the Fundamental, Dividend and History information for " +
                             ss(cmbAvailableCodes->currentText()) + ". Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Delete Symbol") == platform::IDYES) {
        auto& shared = DataBaseDef::sharedDatabases();
        if (!shared.DividendRecordsReady)
            DataBaseDef::OpenDividendDatabase();
        // The company is passed by its list Id and by the code in the symbol box.
        const auto removed = HM::DeleteCompany(shared.FundamentalDatabase, shared.DividendDatabase,
                                               cmbAvailableCodes->currentData().toLongLong(), code);
        if (!removed)
            critical("The company could not be deleted; nothing was changed.\r\n\r\n" + removed.error(), "DataBase Error");
    }
    // The list is filled again and the fields cleared whatever the answer or outcome.
    Form_Load();
    ClearFundamentalFields();
}

// Works out the ratios from the stored history rows in HistoryIDs and then reloads the company, so
// the grid shows the results. Because the rows are read as stored, unsaved edits are refused
// first.
void frmFundamentalHistoryUpdate::btnCalculate_Click()
{
    if (unsaved()) {
        critical("You must save changes before calculating this stock.", "Save Changes", false);
        return;
    }
    const auto calculated = HM::CalculateCompany(DataBaseDef::sharedDatabases().FundamentalDatabase, HistoryIDs,
                                                 programState().CurrentDataPath,
                                                 [] { QApplication::processEvents(); });
    if (!calculated)
        critical("The ratios could not be calculated.\r\n\r\n" + calculated.error(), "DataBase Error");
    QApplication::processEvents();
    cmbAvailableCodes_Click();
}

// Selects and calculates each company of the list in turn. A Stop pressed before the last company
// ends the run with a message; for example, with 10 companies and a stop seen after the fourth, it
// reads "after 4 of 10".
void frmFundamentalHistoryUpdate::btnCalculateAll_Click()
{
    auto& stop = programState().StopRequested;
    // Cleared first, so a Stop pressed before this run does not end it at once.
    stop.clear();
    const int count = cmbAvailableCodes->count();
    for (int i = 0; i < count; ++i) {
        // Selecting the index already current emits no change signal, so the company is loaded by
        // calling the handler directly.
        if (cmbAvailableCodes->currentIndex() == i)
            cmbAvailableCodes_Click();
        else
            cmbAvailableCodes->setCurrentIndex(i);
        QApplication::processEvents();
        btnCalculate_Click();
        QApplication::processEvents();
        // A stop seen after the last company is cleared without a message.
        if (stop.requested() && i < count - 1) {
            stop.clear();
            platform::MsgBox("Calculation stopped after " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                 " companies (the last was " + CurrentSymbol + ").",
                             platform::MB_OKOnly | platform::MB_Information, "Calculate for All Stocks");
            return;
        }
    }
    stop.clear();
}

void frmFundamentalHistoryUpdate::Command1_Click()
{
    const auto converted = HM::MakeFieldsMillions(DataBaseDef::sharedDatabases().FundamentalDatabase);
    if (!converted)
        critical("The money figures could not be converted; nothing was changed.\r\n\r\n" + converted.error(),
                 "DataBase Error");
}

namespace {

// The full path of a named file in the fundamental data folder.
std::string dataFile(const char* name)
{
    return platform::paths::resolve(platform::paths::join(HM::FundamentalDataFolder(), name));
}

// Holds the wait pointer for the length of a command.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace

void frmFundamentalHistoryUpdate::btnImportYearFile_Click()
{
    // The import runs under the wait pointer, which is released before any message is shown.
    HM::QuarterlyResult result;
    {
        WaitPointer wait;
        result = HM::ImportQuarterly(DataBaseDef::sharedDatabases().FundamentalDatabase,
                                     dataFile("Yahoo_Fund_quarter.txt"), dataFile("MissedCodes.txt"),
                                     [](const std::string& working) {
                                         critical("Error on Line " + working, "Import Error", false);
                                     });
    }
    if (!result.Ok) {
        critical("The quarterly data could not be imported; nothing was changed.\r\n\r\n" + result.Error, "Import Error");
        return;
    }
    // A result of 0 leaves LatestYear as it was.
    if (result.LatestYear != 0)
        LatestYear = result.LatestYear;
    platform::MsgBox(std::to_string(result.Updated) + " Records updated.", platform::MB_OKOnly | platform::MB_Critical,
                     "Update Finished");
    // The current company is loaded again so it shows the imported figures.
    cmbAvailableCodes_Click();
}

void frmFundamentalHistoryUpdate::BtnImportData_Click()
{
    WaitPointer wait;
    std::string refusal;
    // An empty refusal means the failure came after reading, so the general text is shown instead
    // of the file reason.
    if (!HM::ExpandYearBlocks(dataFile("BalanceSheet02.txt"), dataFile("BalanceSheet03.txt"), 4, false, &refusal))
        critical(refusal.empty() ? "The balance-sheet text could not be read or its expansion written."
                                 : FI::UnreadFileText("The balance-sheet text could not be read", refusal),
                 "File Error");
}

void frmFundamentalHistoryUpdate::btnBuildSI_Click()
{
    WaitPointer wait;
    std::string refusal;
    if (!HM::ExpandYearBlocks(dataFile("ShareInfo.txt"), dataFile("ShareInfo01.txt"), 6, true, &refusal))
        critical(refusal.empty() ? "The share-information text could not be read or its expansion written."
                                 : FI::UnreadFileText("The share-information text could not be read", refusal),
                 "File Error");
}

void frmFundamentalHistoryUpdate::BtnImportNames_Click()
{
    auto& state = programState();
    DataBaseDef::OpenFundamentalDatabase(0);
    const std::string names =
        platform::paths::resolve(platform::paths::join({state.ProgramFolder, "Common", "ASXNames.CSV"}));
    // The names file has to exist before the user is even asked.
    if (!platform::fileExists(names)) {
        critical("The naming file " + state.ProgramFolder + "\\Common\\ASXNames.CSV can not be found",
                 "Missing Naming File");
        return;
    }
    platform::Beep();
    if (platform::MsgBox("About to import the naming file. It must be in the\r\nformat of 'Symbol, Company Name, "
                         "Industry Group Code, Company URL'\r\neg: BHP, BHP Billiton Ltd, 3510, www.bhp.com'\r\n"
                         "Continue?",
                         platform::MB_YesNo | platform::MB_Critical, "Import Naming File") != platform::IDYES)
        return;
    const std::string database =
        platform::paths::resolve(platform::paths::join({state.ProgramFolder, "Common", "Fundamental.MDB"}));
    // The database file is copied before the import changes it.
    MakeBackupCopy(database);
    const auto result = HM::ImportSymbolNames(DataBaseDef::sharedDatabases().FundamentalDatabase, names,
                                              platform::paths::join({state.ProgramFolder, "Common", "MissingNames.CSV"}));
    if (!result.Ok) {
        critical("The naming file could not be imported; nothing was changed.\r\n\r\n" + result.Error, "Import Error");
        return;
    }
    platform::MsgBox("Updating compeleted. Codes missing from the fundamental database have be written to a file "
                     "called '\\Common\\MissingNames.CSV'",
                     platform::MB_OKOnly | platform::MB_Critical, "Error Log");
}

void frmFundamentalHistoryUpdate::btnImportProfile_Click()
{
    std::string refusal;
    const auto count = HM::ImportCompanyProfiles(DataBaseDef::sharedDatabases().FundamentalDatabase,
                                                 dataFile("Comp_Fund.CSV"), &refusal);
    // No count means the profile file was not read; the refusal gives the reason.
    if (!count) {
        critical(FI::UnreadFileText("The profile file " + dataFile("Comp_Fund.CSV") + " could not be read", refusal),
                 "Import Error");
        return;
    }
    platform::MsgBox(std::to_string(*count) + " symbols have been updated.",
                     platform::MB_OKOnly | platform::MB_Information, "Fundamental Update");
}

// Adds each code of the symbol list as a new company through the window's own commands. Each one
// gets a zero-filled grid, default fields and No for short selling, options and CFDs, then runs
// SaveChanges.
void frmFundamentalHistoryUpdate::btnAddSymbols_Click()
{
    // The start year is checked once, before the first company.
    const std::optional<int32_t> start = startYear();
    if (!start)
        return;
    const std::string path = dataFile("NewSymbolsAdded20110127.txt");
    std::string refusal;
    const auto lines = FI::OutsideTextFileLines(path, &refusal);
    if (!lines) {
        critical(FI::UnreadFileText("The symbol list " + path + " could not be read", refusal), "Import Error");
        return;
    }
    for (const std::string& line : *lines) {
        const std::string code =
            platform::text::upper(platform::text::trim(CsvText::Fields(line).front()));
        // Lines with an empty first field are passed over.
        if (code.empty())
            continue;
        // Clears the window and lays out a fresh grid for each code, as Add New Stock does.
        btnAddNew_Click();
        // Setting the text moves no focus, so txtSymbol_LostFocus is not run; SaveChanges below
        // does the save.
        txtSymbol->setText(qs(code));
        txtCompanyName->setText(qs(code));
        for (int row = 1; row <= HM::kEditRows; ++row)
            for (int column = 1; column <= 6; ++column)
                Grid.cell(row, column) = "0";
        showGrid();
        txtCompanyProfile->setPlainText("Not Specified");
        // The last of the six years the new company's grid lays out.
        const std::string year = std::to_string(*start + 5);
        txtYTDDateRange->setText(qs("01-Jan-" + year + " to 31-Dec-" + year));
        txtSOI->setText("0");
        txtParValue->setText("0");
        txtPaidValue->setText("0");
        optSellShort[1]->setChecked(true);
        optOptions[1]->setChecked(true);
        optCFD[1]->setChecked(true);
        SaveChanges();
    }
}

void frmFundamentalHistoryUpdate::btnStop_Click()
{
    // Only sets the shared flag; btnCalculateAll_Click checks it after each company, and the
    // calculation's event processing is what lets this click arrive.
    programState().StopRequested.request();
}

// Offers to save pending edits, then clears the unsaved flag whatever the answer or the save's
// outcome, so edits left after No or a refused save are dropped. The floating chart is closed with
// the window.
void frmFundamentalHistoryUpdate::closeEvent(QCloseEvent* event)
{
    // Set first, so the focus leaving the code box while closing does not add a company.
    closing_ = true;
    if (unsaved()) {
        platform::Beep();
        if (platform::MsgBox("Save changes before returning to the main screen.",
                             platform::MB_YesNo | platform::MB_Question, "Save Changes") == platform::IDYES)
            SaveChanges();
    }
    unsaved() = false;
    frmFloatChart::unload();
    QDialog::closeEvent(event);
}
