/*
 * Runs the stock-selection dialog: the user picks data files from a folder listing or from a
 * loaded list, gathers them into a sorted selected list, and then hands that list back through the
 * shared SelectionHandOver, sends it to charts, writes active-chart files or saves a list file.
 * One window at a time is tracked through a static QPointer; modes 0 and 1 run modal and any other
 * mode modeless, with mode 2 putting a key-word search of company profiles where the automatic
 * selection stands. Each list item carries an integer under kSelectFolderRole, and that integer is
 * how a name keeps its folder when it moves between lists. The automatic rules scan the listing,
 * reading file headers or last closes through DataFileRoutines, and poll a shared stop flag
 * between files. The constructor must copy SelectStocksMode out of the hand-over before Form_Load
 * runs, because ShowSelectStocks resets it once the window is shown or closed.
 */
#include <watch/frmSelectStocks.h>

#include <watch/AutoSelection.h>
#include <watch/frmQuickView.h>

#include <fundamentals/frmFundamental4.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <tqmain/tqmain.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include "WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>


namespace paths = platform::paths;
using platform::qt::fromQString;
using platform::qt::toQString;
using platform::text::trim;
using SelectionLists::FolderNumberOf;
using SelectionLists::ListEntry;
using SelectionLists::ListFileName;
using SelectionLists::ListFileToLoad;
using SelectionLists::ListText;
using SelectionLists::ParseListText;
using SelectionLists::SelectionHandOver;
using SelectionLists::WriteActiveCharts;
using SelectionLists::selectionHandOver;

namespace {

// Every list item stores an integer under this role. For file names in File1, lstSelection and
// SelectedFiles it is the 1-based data folder row. For rows of LstGICS it is the industry group
// code.
constexpr int kSelectFolderRole = Qt::UserRole;

// The open window lives in a function-local static QPointer, which Qt sets to null by itself when
// the dialog is destroyed. The destructor and closeEvent also clear it, so openWindow stops
// finding a window that is closing.
QPointer<frmSelectStocks>& selectStocksWindow()
{
    static QPointer<frmSelectStocks> window;
    return window;
}

QString selectCount(int n)
{
    return QString::number(n);
}

// Formats a price with two decimals, so a typed 3.5 is shown again as 3.50 when a price box loses
// focus.
QString selectPriceText(double value)
{
    return QString::fromLatin1(platform::fixedNumber(value, 2));
}

// Every refusal in this dialog beeps first and then shows a critical message box with the given
// title.
void selectionError(const std::string& text, const std::string& title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, title);
}

} // namespace

// The host callbacks live in one static object; btnEditSearch_Click calls its EditTextFile only
// when it has been set.
SelectStocksHost& selectStocksHost()
{
    static SelectStocksHost host;
    return host;
}

// The mode is copied out of the hand-over here because ShowSelectStocks sets SelectStocksMode back
// to 0 as soon as a modeless window is shown. Form_Load needs the controls already built, so the
// order of the last three steps matters.
frmSelectStocks::frmSelectStocks(QWidget* parent) : QDialog(parent)
{
    selectStocksWindow() = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Select Stocks"));
    m_mode = selectionHandOver().SelectStocksMode;
    buildControls();
    Form_Load();
}

// Closes the option-tree database opened in Form_Load. The static pointer is dropped only if it
// still names this window, so a newer window is not forgotten.
frmSelectStocks::~frmSelectStocks()
{
    if (OptionTreeOpen)
        m_optionTree.close();
    if (selectStocksWindow() == this)
        selectStocksWindow() = nullptr;
}

frmSelectStocks* frmSelectStocks::openWindow()
{
    return selectStocksWindow().data();
}

// Returns true only when a new window was opened; an open one is brought forward instead, with a
// refusal message in the modal modes. Modes 0 and 1 run modal: delete-on-close is turned off so
// the object outlives exec, and it is deleted here. Any other mode shows the window and returns at
// once.
bool frmSelectStocks::ShowSelectStocks(int16_t mode, QWidget* parent)
{
    SelectionHandOver& handOver = selectionHandOver();
    if (frmSelectStocks* open = openWindow()) {
        // One selection window at a time: the one left open beside the
        // charts comes to the front and hands nothing over.
        if (mode == 0 || mode == 1)
            selectionError("The stock selection window is already open. Close it first, then try again.", "Select Stocks");
        open->showNormal();
        open->raise();
        open->activateWindow();
        return false;
    }
    // SelectStocksMode must be set before the constructor runs, since the constructor reads it. It
    // is reset to 0 afterwards on both the modal and the modeless path.
    handOver.SelectStocksMode = mode;
    auto* window = new frmSelectStocks(parent);
    if (mode == 0 || mode == 1) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->exec();
        delete window;
    } else {
        window->show();
    }
    handOver.SelectStocksMode = 0;
    return true;
}

// Places every control at fixed pixel positions on a fixed 870 by 520 dialog. Buttons are made
// with auto-default off, so none becomes the dialog's default button on focus; Return is handled
// by the event filter and keyPressEvent instead.
void frmSelectStocks::buildControls()
{
    setFixedSize(870, 520);
    auto label = [this](const char* text, int x, int y, int w = 200, QWidget* owner = nullptr) {
        auto* l = new QLabel(QString::fromUtf8(text), owner ? owner : this);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    auto button = [this](const char* text, int x, int y, int w, int h, QWidget* owner = nullptr) {
        auto* b = new QPushButton(QString::fromUtf8(text), owner ? owner : this);
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        return b;
    };
    label("Folders:-", 10, 8);
    cmbDataFolders = new QComboBox(this);
    cmbDataFolders->setGeometry(10, 26, 530, 24);
    // activated fires only on a user's choice, not on setCurrentIndex, so Form_Load calls
    // cmbDataFolders_Click itself. Choosing the same row again reloads the listing.
    connect(cmbDataFolders, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbDataFolders_Click(); });

    label("Instrument Listing:-", 10, 58);
    // File1 and lstSelection share the same rectangle and only one is visible at a time; listMode
    // tells which one by whether lstSelection is hidden.
    File1 = new QListWidget(this);
    File1->setGeometry(10, 76, 180, 330);
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstSelection = new QListWidget(this);
    lstSelection->setGeometry(10, 76, 180, 330);
    lstSelection->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstSelection->hide();
    // The filter lets Return add the highlighted files and records which list has focus in
    // FocusList.
    for (QListWidget* list : {File1, lstSelection})
        list->installEventFilter(this);
    labNumFiles = new QLabel(QStringLiteral("0"), this);
    labNumFiles->setGeometry(10, 410, 180, 18);

    btnAdd = button(">> &ADD >>", 200, 90, 130, 28);
    btnSelectAll = button("<< &Select All", 200, 124, 130, 28);
    btnClearSel = button("Remove >>", 200, 170, 130, 28);
    btnClearAll = button("C&lear All >>", 200, 204, 130, 28);
    btnResetSelection = button("&Reset Selection", 200, 250, 130, 28);
    btnLoadSelection = button("&Load", 200, 296, 130, 28);
    btnSaveSelection = button("&Save As", 200, 330, 130, 28);
    // Remove and Clear All start disabled; addSelected enables both once a file is in the selected
    // list.
    btnClearSel->setEnabled(false);
    btnClearAll->setEnabled(false);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAdd_Click(); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAll_Click(); });
    connect(btnClearSel, &QPushButton::clicked, this, [this] { btnClearSel_Click(); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { btnClearAll_Click(); });
    connect(btnResetSelection, &QPushButton::clicked, this, [this] { btnResetSelection_Click(); });
    connect(btnLoadSelection, &QPushButton::clicked, this, [this] { btnLoadSelection_Click(); });
    connect(btnSaveSelection, &QPushButton::clicked, this, [this] { btnSaveSelection_Click(); });

    label("Selected Instruments:-", 340, 58);
    SelectedFiles = new QListWidget(this);
    SelectedFiles->setGeometry(340, 76, 200, 330);
    SelectedFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(SelectedFiles, &QListWidget::itemDoubleClicked, this, [this] { SelectedFiles_DblClick(); });
    labNumSelected = new QLabel(QStringLiteral("0"), this);
    labNumSelected->setGeometry(340, 410, 200, 18);

    // The automatic selection.
    Frame1 = new QGroupBox(QStringLiteral("Automatic Selection"), this);
    Frame1->setGeometry(555, 8, 305, 330);
    const char* rules[] = {"Select All Option Parents", "Select Options by Parent", "Select By Sector Code",
                           "Select By Price Range", "Newly listed instruments in the last "};
    const int ruleY[] = {20, 44, 108, 224, 270};
    // A group of their own: left to the frame, the rules would share it with
    // "Parent Only" and "All Codes" inside it, and a click on the chosen
    // rule would clear it, running the last rule instead.
    auto* ruleGroup = new QButtonGroup(Frame1);
    // The rule index r, from 0 to 4, is passed to optAutoSelect_Click, and runAutoSelection later
    // finds it again from whichever button is checked.
    for (int r = 0; r < 5; ++r) {
        optAutoSelect[std::size_t(r)] = new QRadioButton(QString::fromUtf8(rules[r]), Frame1);
        ruleGroup->addButton(optAutoSelect[std::size_t(r)]);
        // The last rule's button is narrower: 8 plus 215 ends at 223, so the days box at x 225 on
        // the same row stays clickable.
        optAutoSelect[std::size_t(r)]->setGeometry(8, ruleY[r], r == 4 ? 215 : 280, 20);
        connect(optAutoSelect[std::size_t(r)], &QRadioButton::clicked, this, [this, r] { optAutoSelect_Click(r); });
    }
    cmbOptParents = new QComboBox(Frame1);
    cmbOptParents->setGeometry(28, 66, 110, 24);
    chkOptType[0] = new QCheckBox(QStringLiteral("Call"), Frame1);
    chkOptType[0]->setGeometry(150, 68, 60, 20);
    chkOptType[1] = new QCheckBox(QStringLiteral("Put"), Frame1);
    chkOptType[1]->setGeometry(215, 68, 60, 20);
    // Both option types start checked, so rule 1 asks for calls and puts unless the user unticks
    // one.
    for (QCheckBox* box : chkOptType)
        box->setChecked(true);
    LstGICS = new QListWidget(Frame1);
    LstGICS->setGeometry(28, 130, 268, 88);
    LstGICS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label2[0] = new QLabel(QStringLiteral("Min $:"), Frame1);
    Label2[0]->setGeometry(28, 246, 40, 18);
    txtMinPrice = new QLineEdit(QStringLiteral("0.00"), Frame1);
    txtMinPrice->setGeometry(70, 244, 70, 22);
    Label2[1] = new QLabel(QStringLiteral("Max $:"), Frame1);
    Label2[1]->setGeometry(155, 246, 40, 18);
    txtmaxPrice = new QLineEdit(QStringLiteral("0.00"), Frame1);
    txtmaxPrice->setGeometry(197, 244, 70, 22);
    txtTradeDays = new QLineEdit(QStringLiteral("5"), Frame1);
    txtTradeDays->setGeometry(225, 270, 36, 22);
    auto* days = new QLabel(QStringLiteral("days."), Frame1);
    days->setGeometry(265, 272, 36, 18);
    Frame2 = new QGroupBox(Frame1);
    Frame2->setGeometry(28, 294, 268, 30);
    optListedParent[0] = new QRadioButton(QStringLiteral("Parent Only"), Frame2);
    optListedParent[0]->setGeometry(6, 6, 110, 20);
    optListedParent[1] = new QRadioButton(QStringLiteral("All Codes"), Frame2);
    optListedParent[1]->setGeometry(130, 6, 110, 20);
    optListedParent[0]->setChecked(true);
    // The filter selects the text on focus, passes keys through the numeric filter and rewrites
    // prices on focus out.
    for (QLineEdit* box : {txtMinPrice, txtmaxPrice, txtTradeDays})
        box->installEventFilter(this);
    // A refused figure is named by what it is, not by "Min $:".
    txtMinPrice->setAccessibleName(QStringLiteral("Minimum Price"));
    txtmaxPrice->setAccessibleName(QStringLiteral("Maximum Price"));
    txtTradeDays->setAccessibleName(QStringLiteral("Days Listed"));

    // The key-word search, in the automatic selection's place in mode 2.
    fmeSearch[0] = new QGroupBox(QStringLiteral("Key Word Search"), this);
    // This frame sits at the same rectangle as Frame1, and Form_Load shows only one of the two.
    fmeSearch[0]->setGeometry(555, 8, 305, 330);
    txtKeyWordSearch = new QLineEdit(fmeSearch[0]);
    txtKeyWordSearch->setGeometry(8, 22, 289, 24);
    auto* hint = new QLabel(QStringLiteral("eg: Gold, Platinum, South Africa (Maximum of 6 per search)"), fmeSearch[0]);
    hint->setGeometry(8, 48, 289, 32);
    hint->setWordWrap(true);
    auto* suggested = new QLabel(QStringLiteral("Suggested Searches:"), fmeSearch[0]);
    suggested->setGeometry(8, 84, 200, 18);
    lstSuggestedSearch = new QListWidget(fmeSearch[0]);
    lstSuggestedSearch->setGeometry(8, 102, 190, 220);
    lstSuggestedSearch->setSortingEnabled(true);
    // itemClicked passes the item and its row is looked up at click time, since the list is sorted
    // and rows move as entries are added.
    connect(lstSuggestedSearch, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstSuggestedSearch_Click(lstSuggestedSearch->row(item)); });
    btnEditSearch = button("<< &Edit", 206, 102, 91, 28, fmeSearch[0]);
    btnNewSearch = button("&Clear Search", 206, 136, 91, 28, fmeSearch[0]);
    connect(btnEditSearch, &QPushButton::clicked, this, [this] { btnEditSearch_Click(); });
    connect(btnNewSearch, &QPushButton::clicked, this, [this] { btnNewSearch_Click(); });

    // The period, the charts and the fundamentals.
    fmeSearch[1] = new QGroupBox(this);
    fmeSearch[1]->setGeometry(10, 436, 530, 74);
    const char* periods[] = {"Daily", "Weekly", "Monthly"};
    // The order is 0 daily, 1 weekly and 2 monthly; chosenCompression reads the buttons by that
    // index.
    for (int p = 0; p < 3; ++p) {
        optPeriod[std::size_t(p)] = new QRadioButton(QString::fromUtf8(periods[p]), fmeSearch[1]);
        optPeriod[std::size_t(p)]->setGeometry(10, 8 + p * 21, 90, 20);
    }
    optPeriod[0]->setChecked(true);
    btnShowCharts = button("Show Charts", 110, 12, 130, 28, fmeSearch[1]);
    btnActiveChart = button("Active Charts", 250, 12, 130, 28, fmeSearch[1]);
    btnMoreFund = button("&More Detail", 390, 12, 130, 28, fmeSearch[1]);
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    connect(btnActiveChart, &QPushButton::clicked, this, [this] { btnActiveChart_Click(); });
    connect(btnMoreFund, &QPushButton::clicked, this, [this] { btnMoreFund_Click(); });

    btnAutoSelection = button("<< Auto Select", 555, 346, 150, 30);
    btnAbort = button("&Stop", 710, 346, 150, 30);
    connect(btnAutoSelection, &QPushButton::clicked, this, [this] { btnAutoSelection_Click(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });

    // The close button hands the list back on the release of any mouse
    // button and has no keyboard action.
    btnClose = button("Close", 760, 476, 100, 34);
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->installEventFilter(this);
}

// Runs once from the constructor, after buildControls. It sets which controls the mode shows,
// picks the list folder and extension, fills the source listing, the industry groups, the option
// parents and the data folders, and ends by choosing the newly-listed rule.
void frmSelectStocks::Form_Load()
{
    m_loading = true;
    ProgramState& state = programState();
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    if (state.DataManagerStarted)
        DataFileRoutines::LoadDataFolders();

    KeyWordMode = false;
    btnMoreFund->hide();
    btnShowCharts->hide();
    btnActiveChart->hide();
    fmeSearch[0]->hide();
    fmeSearch[1]->hide();
    // Mode 0 loads and saves tqs lists in the selections folder; every other mode uses qcv files
    // in the quick view folder.
    if (m_mode == 0) {
        ListFolder = state.Settings.SelectionsFolder;
        ListExtension = "tqs";
    } else {
        ListFolder = state.Settings.QuickViewFolder;
        ListExtension = "qcv";
    }
    // Mode 2 puts the key-word search where the automatic-selection frame was and turns Auto
    // Select into Search. Because KeyWordMode is set, btnAutoSelection_Click then runs the search
    // instead of a rule.
    if (m_mode == 2) {
        btnAutoSelection->setText(QStringLiteral("<< &Search"));
        setWindowTitle(QStringLiteral("Fundamental Key Word Search"));
        Frame1->hide();
        fmeSearch[0]->move(Frame1->pos());
        fmeSearch[0]->show();
        fmeSearch[1]->show();
        KeyWordMode = true;
        btnMoreFund->show();
        btnShowCharts->show();
        btnActiveChart->show();
        LoadSuggestedSearches();
    } else if (m_mode == 3) {
        fmeSearch[1]->show();
        btnMoreFund->show();
        btnShowCharts->show();
        btnActiveChart->show();
    }
    btnAbort->setEnabled(false);

    // An empty or missing current data path falls back to the program folder, so the listing
    // always reads some folder.
    std::string start = state.CurrentDataPath;
    if (start.empty() || !platform::folderExists(paths::resolve(start)))
        start = state.ProgramFolder;
    showFileList(start);

    SelectionHandOver& handOver = selectionHandOver();
    // A positive edit count means the opener handed over a list to edit, and it replaces the
    // folder listing. At most min(count, list size) rows are shown, each tagged with the folder
    // number its market maps to.
    if (handOver.SelectionEditCount > 0) {
        File1->hide();
        const auto rows = std::min<std::size_t>(std::size_t(handOver.SelectionEditCount), handOver.SelectionEditList.size());
        for (std::size_t i = 0; i < rows; ++i) {
            const ListEntry& entry = handOver.SelectionEditList[i];
            auto* item = new QListWidgetItem(toQString(trim(entry.FileName)), lstSelection);
            item->setData(kSelectFolderRole, int(FolderNumberOf(entry.Market)));
        }
        lstSelection->show();
        if (lstSelection->count() > 0)
            lstSelection->setCurrentRow(0);
    } else {
        lstSelection->hide();
        btnSelectAll->setEnabled(true);
        File1->show();
        if (File1->count() > 0)
            File1->setCurrentRow(0);
    }

    // Industry groups and the option parents.
    for (const IndustryCodeEntry& group : state.IndustryGroupTable.Entries) {
        // A row with code 0 and a blank name is skipped as empty.
        if (group.Code == 0 && trim(group.Name).empty())
            continue;
        auto* item = new QListWidgetItem(toQString(trim(group.Name)), LstGICS);
        item->setData(kSelectFolderRole, int(group.Code));
    }
    OptionTreeOpen = false;
    OptionParentCount = 0;
    // The option tree is optional. Without the file, or when opening fails, OptionTreeOpen stays
    // false, the parent box stays empty and rules 0 and 1 add nothing.
    const std::string optionFile = paths::resolve(paths::join({state.ProgramFolder, "Common", "OptTree.mdb"}));
    if (platform::fileExists(optionFile)) {
        if (auto database = platform::db::Database::open(optionFile, DataBaseDef::ReadDatabasePasswords().OptionTree)) {
            m_optionTree = std::move(*database);
            OptionTreeOpen = true;
            if (auto parents = AutoSelection::OptionParents(m_optionTree)) {
                OptionParentCount = int32_t(parents->size());
                for (const std::string& parent : *parents)
                    cmbOptParents->addItem(toQString(parent));
                if (cmbOptParents->count() > 0)
                    cmbOptParents->setCurrentIndex(0);
            }
        }
    }

    // The data folders; the current market's row is chosen.
    const DataFolderTable& table = state.DataFolders;
    // Folder rows are 1-based, so combo index i shows row i + 1; chosenFolder undoes this.
    for (int row = 1; row <= table.Count; ++row)
        cmbDataFolders->addItem(toQString(trim(table.Rows[std::size_t(row)].Path) + " - " +
                                          trim(table.Rows[std::size_t(row)].Description)));
    // An index outside 1 to count resets to 1. With three folders, a stored index of 5 or 0
    // becomes 1 and is shown as combo index 0.
    if (cmbDataFolders->count() < state.CurrentFolderIndex || state.CurrentFolderIndex < 1)
        state.CurrentFolderIndex = 1;
    if (cmbDataFolders->count() > 0) {
        cmbDataFolders->setCurrentIndex(state.CurrentFolderIndex - 1);
        // When a handed-over list is being edited, the current folder's files are read into the
        // hidden File1 without leaving list mode, and the count label shows the handed-over count.
        // Otherwise cmbDataFolders_Click loads the folder as a user's choice would.
        if (handOver.SelectionEditCount > 0) {
            const std::string folder = trim(table.Rows[std::size_t(state.CurrentFolderIndex)].Path);
            if (platform::folderExists(paths::resolve(folder)))
                showFileList(folder);
            labNumFiles->setText(selectCount(handOver.SelectionEditCount));
        } else {
            cmbDataFolders_Click();
        }
    }
    // Checking a button in code emits no clicked signal, so the enabling step is called directly
    // to match it.
    optAutoSelect[4]->setChecked(true);
    optAutoSelect_Click(4);
    m_loading = false;
}

void frmSelectStocks::showFileList(const std::string& folder)
{
    // The resolved folder is kept in m_fileFolder, which the rules and btnClose_MouseUp use. Only
    // files with the program's default data extension are listed.
    m_fileFolder = paths::resolve(folder);
    File1->clear();
    for (const std::string& name :
         paths::list(m_fileFolder, "*." + programState().DefaultDataExtension, paths::ListKind::Files))
        File1->addItem(toQString(name));
}

// Combo index 0 is folder row 1. With nothing chosen the index is -1 and this gives 0, which
// btnClose_MouseUp refuses.
int16_t frmSelectStocks::chosenFolder() const
{
    return int16_t(cmbDataFolders->currentIndex() + 1);
}

std::string frmSelectStocks::chosenFolderPath() const
{
    // The combo text is built as path, dash, description, so the part before the dash is the
    // folder path.
    return MiscFunctions::ItemTextBeforeDash(fromQString(cmbDataFolders->currentText()));
}

// Gives 1 for daily, 5 for weekly and 21.25 for monthly; the value feeds DefaultPeriod for charts
// and WriteActiveCharts.
float frmSelectStocks::chosenCompression() const
{
    if (optPeriod[1]->isChecked())
        return 5.0f;
    if (optPeriod[2]->isChecked())
        return 21.25f;
    return 1.0f;
}

// List mode means a loaded or handed-over list stands in place of the folder listing.
bool frmSelectStocks::listMode() const
{
    return !lstSelection->isHidden();
}

std::vector<std::string> frmSelectStocks::sourceLines() const
{
    // Reads the text of every row of whichever source list is showing.
    const QListWidget* list = listMode() ? lstSelection : File1;
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(fromQString(list->item(i)->text()));
    return lines;
}

std::vector<std::pair<std::string, int16_t>> frmSelectStocks::selectedEntries() const
{
    // Pairs each selected row's name with the folder number stored on it.
    std::vector<std::pair<std::string, int16_t>> entries;
    for (int i = 0; i < SelectedFiles->count(); ++i)
        entries.emplace_back(fromQString(SelectedFiles->item(i)->text()),
                             int16_t(SelectedFiles->item(i)->data(kSelectFolderRole).toInt()));
    return entries;
}

// Returns the row where the name went, so callers can select it. With ABC and XYZ present, mno
// compares above ABC and below XYZ, so at becomes 1. A second abc compares equal to ABC, never
// below it, and lands after it; duplicates are not refused.
int frmSelectStocks::addSelected(const std::string& fileName, int16_t folder)
{
    // Alphabetical without regard to case; an equal name goes after the
    // ones already there.
    const std::string name = trim(fileName);
    int at = SelectedFiles->count();
    for (int i = 0; i < SelectedFiles->count(); ++i)
        if (platform::text::icompare(name, fromQString(SelectedFiles->item(i)->text())) < 0) {
            at = i;
            break;
        }
    auto* item = new QListWidgetItem(toQString(name));
    item->setData(kSelectFolderRole, int(folder));
    SelectedFiles->insertItem(at, item);
    btnClearAll->setEnabled(true);
    btnClearSel->setEnabled(true);
    return at;
}

void frmSelectStocks::updateSelectedCount()
{
    labNumSelected->setText(selectCount(SelectedFiles->count()));
}

// In list mode a folder choice first drops the loaded list and returns to the listing. A blank or
// missing folder is refused and the listing is left as it was.
void frmSelectStocks::cmbDataFolders_Click()
{
    if (listMode())
        btnResetSelection_Click();
    const std::string folder = chosenFolderPath();
    if (folder.empty() || !platform::folderExists(paths::resolve(folder))) {
        selectionError("Folder " + folder + " is missing or can not be found.", "Folder Error");
        return;
    }
    showFileList(folder);
    // After the reset above the edit count is 0, so the label shows the listing size; the count is
    // positive only while a handed-over list is still on show.
    const int32_t count = selectionHandOver().SelectionEditCount;
    labNumFiles->setText(selectCount(count <= 0 ? File1->count() : count));
}

void frmSelectStocks::btnResetSelection_Click()
{
    lstSelection->clear();
    lstSelection->hide();
    btnSelectAll->setEnabled(true);
    File1->show();
    // Zeroing the edit count marks the handed-over or loaded list as abandoned, so the count label
    // no longer reports it.
    selectionHandOver().SelectionEditCount = 0;
    if (File1->count() > 0) {
        File1->setCurrentRow(0);
        File1->setFocus();
    }
    labNumFiles->setText(selectCount(File1->count()));
}

// Adds every highlighted row of the visible source list. Rows of a loaded list keep their own
// folder number; rows of the folder listing take the folder chosen in the combo.
void frmSelectStocks::btnAdd_Click()
{
    WatchInternal::WaitCursor(true);
    QListWidget* source = listMode() ? lstSelection : File1;
    for (int i = 0; i < source->count(); ++i) {
        QListWidgetItem* item = source->item(i);
        if (!item->isSelected())
            continue;
        const int16_t folder = listMode() ? int16_t(item->data(kSelectFolderRole).toInt()) : chosenFolder();
        addSelected(fromQString(item->text()), folder);
    }
    btnClearAll->setEnabled(true);
    btnClearSel->setEnabled(true);
    // Clearing the highlight means a second click on Add does not add the same rows again.
    source->clearSelection();
    WatchInternal::WaitCursor(false);
    source->setFocus();
    updateSelectedCount();
}

void frmSelectStocks::btnSelectAll_Click()
{
    WatchInternal::WaitCursor(true);
    (listMode() ? lstSelection : File1)->selectAll();
    WatchInternal::WaitCursor(false);
}

void frmSelectStocks::btnClearSel_Click()
{
    WatchInternal::WaitCursor(true);
    // takeItem shifts the later rows up, so the index moves on only when the row is kept.
    for (int i = 0; i < SelectedFiles->count();) {
        if (SelectedFiles->item(i)->isSelected())
            delete SelectedFiles->takeItem(i);
        else
            ++i;
    }
    updateSelectedCount();
    WatchInternal::WaitCursor(false);
}

void frmSelectStocks::btnClearAll_Click()
{
    SelectedFiles->clear();
    labNumSelected->setText(QStringLiteral("0"));
}

// Runs on a mouse release over Close. Copies the selected list into the hand-over as name and
// market-code pairs and sets HandedBack. When anything was selected, the listing folder is also
// remembered as the current data path.
void frmSelectStocks::btnClose_MouseUp()
{
    const auto entries = selectedEntries();
    const DataFolderTable& table = programState().DataFolders;
    // A damaged folder number stops the hand-over before anything changes,
    // so the opener never reads a count that the rows do not match.
    for (const auto& [name, folder] : entries)
        if (folder < 1 || folder > 256 || folder > table.Count) {
            selectionError("There is an error in the selected files. Click the 'Clear All' button and re-select the files again.",
                  "File Error");
            return;
        }
    SelectionHandOver& handOver = selectionHandOver();
    handOver.SelectionEditList.clear();
    for (const auto& [name, folder] : entries)
        handOver.SelectionEditList.push_back({name, table.Rows[std::size_t(folder)].Code});
    handOver.SelectionEditCount = int32_t(entries.size());
    handOver.HandedBack = true;
    if (!entries.empty())
        programState().CurrentDataPath = m_fileFolder;
    // close() hides the window, which ends exec in the modal modes; a modeless window is also
    // deleted because of WA_DeleteOnClose.
    close();
}

// Builds the auto-play list from the selected names joined to the chosen folder's path, sets the
// default period and asks the main window to show its auto-play panel if that link is set. Does
// nothing but beep when the list is empty.
void frmSelectStocks::btnShowCharts_Click()
{
    if (SelectedFiles->count() == 0) {
        platform::Beep();
        return;
    }
    AutoPlayHandOver& play = programState().AutoPlay;
    const std::string folder = chosenFolderPath();
    // The list starts with one empty entry, and only names that paths::isPlainName accepts are
    // added after it.
    play.AutoPlayList.assign(1, std::string());
    for (int i = 0; i < SelectedFiles->count(); ++i) {
        // After a double-click only the current row is sent. The flag is cleared at the end, so
        // the next button press sends all rows.
        if (ShowSingleChart && i != SelectedFiles->currentRow())
            continue;
        const std::string name = trim(fromQString(SelectedFiles->item(i)->text()));
        if (paths::isPlainName(name))
            play.AutoPlayList.push_back(paths::join(folder, name));
    }
    ToolBarFunctions::ParkFloatingWindow(this);
    programState().DefaultPeriod = chosenCompression();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = 3;
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
    ShowSingleChart = false;
}

// A double-click shows just that file's chart, and only in mode 2.
void frmSelectStocks::SelectedFiles_DblClick()
{
    if (m_mode != 2 || SelectedFiles->currentRow() < 0)
        return;
    ShowSingleChart = true;
    btnShowCharts_Click();
}

// The dialog accepts a name that does not exist. ListFileToLoad turns it into the file to read,
// and an empty result or a missing file is refused; the message names the typed text when there is
// no result.
void frmSelectStocks::btnLoadSelection_Click()
{
    platform::FileDialogRequest request;
    request.title = "Load a Stock List";
    request.filter = "Selected Files (*." + ListExtension + ")|*." + ListExtension + "|";
    request.initialFolder = ListFolder;
    request.mustExist = false;
    const auto chosen = platform::dialogs().openFile(request);
    if (!chosen || chosen->empty())
        return;
    const std::string file = ListFileToLoad(*chosen, ListExtension);
    if (file.empty() || !platform::fileExists(file)) {
        selectionError((file.empty() ? *chosen : file) + " is an invalid file.", "File Error");
        return;
    }
    const auto text = platform::readTextFile(file);
    if (!text) {
        selectionError("Error reading " + file, "File Error");
        return;
    }
    // List rows are shown in regular weight.
    QFont font = lstSelection->font();
    font.setBold(false);
    lstSelection->setFont(font);
    lstSelection->show();
    File1->hide();
    lstSelection->clear();
    // Each parsed entry keeps the folder number its market maps to, so Add files it under that
    // folder rather than the one in the combo.
    for (const ListEntry& entry : ParseListText(*text)) {
        auto* item = new QListWidgetItem(toQString(entry.FileName), lstSelection);
        item->setData(kSelectFolderRole, int(FolderNumberOf(entry.Market)));
    }
    if (lstSelection->count() > 0)
        lstSelection->setCurrentRow(0);
    // Setting the edit count gives the loaded list the same footing as a handed-over one for the
    // count label in cmbDataFolders_Click.
    selectionHandOver().SelectionEditCount = lstSelection->count();
    labNumFiles->setText(selectCount(lstSelection->count()));
}

// Writes the selected list as name and market-code entries in one atomic write. A row whose folder
// number falls outside the folder table is saved with an empty code.
void frmSelectStocks::btnSaveSelection_Click()
{
    if (SelectedFiles->count() == 0) {
        selectionError("There are no selected files to save.", "Save Selection");
        return;
    }
    platform::FileDialogRequest request;
    request.title = "Save Selected Files";
    request.filter = "Selected Files (*." + ListExtension + ")|*." + ListExtension + "|";
    request.initialFolder = ListFolder;
    request.confirmOverwrite = true;
    // The dialog asks about overwriting the file this returns: the name ListFileName builds from
    // the typed text, placed in the typed folder. An empty name makes it return an empty string.
    request.writtenAs = [extension = ListExtension](const std::string& typed) {
        const std::string name = ListFileName(typed, extension);
        return name.empty() ? std::string() : paths::join(paths::parent(typed), name);
    };
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen || chosen->empty())
        return;
    // A name that ListFileName cannot turn into a list file is refused before anything is written.
    if (ListFileName(*chosen, ListExtension).empty()) {
        selectionError(trim(paths::fileName(*chosen)) +
                           " is an invalid file name. A list of selected files needs a name before its extension.",
                       "Save Selection");
        return;
    }
    // The file the dialog answered, the one its question named.
    const std::string& file = *chosen;
    const std::string name = paths::fileName(file);
    std::vector<ListEntry> entries;
    const DataFolderTable& table = programState().DataFolders;
    for (const auto& [fileName, folder] : selectedEntries())
        entries.push_back({fileName, folder >= 1 && folder <= table.Count ? table.Rows[std::size_t(folder)].Code : ""});
    if (!platform::writeFileAtomic(file, ListText(entries))) {
        selectionError("The file " + file + " could not be written.", "Save Selection");
        return;
    }
    // In mode 1 the new file's name goes into the program's quick-view names and count, and into
    // the file box of an open quick view window, so it can be picked there at once.
    if (m_mode == 1) {
        ProgramState& state = programState();
        state.QuickViewFileNames.resize(std::size_t(std::max(state.QuickViewFileCount, 0)) + 1);
        state.QuickViewFileNames.push_back(name);
        ++state.QuickViewFileCount;
        if (frmQuickView* quickView = frmQuickView::openWindow())
            quickView->cmbFileList->addItem(toQString(name));
    }
}

// Writes one active chart per selected name into a folder the user picks, using the chosen folder
// and period, then reports the count WriteActiveCharts returns. Cancelling, or picking a blank
// folder, does nothing.
void frmSelectStocks::btnActiveChart_Click()
{
    if (SelectedFiles->count() == 0) {
        platform::Beep();
        return;
    }
    const auto picked =
        platform::dialogs().chooseFolder("Choose the folder of the active charts", trim(programState().CurrentActivePath));
    const std::string folder = picked ? trim(*picked) : std::string();
    if (folder.empty())
        return;
    // Repainting and processing events first clears the folder dialog from the screen before the
    // write runs.
    repaint();
    platform::processEventsAndCheck(nullptr);
    std::vector<std::string> names;
    for (const auto& entry : selectedEntries())
        names.push_back(entry.first);
    const int count = WriteActiveCharts(names, chosenFolder(), chosenCompression(), paths::resolve(trim(folder)));
    platform::Beep();
    platform::MsgBox(std::to_string(count) + " Active charts have been saved.", platform::MB_Information,
                     "Active Charts");
}

// Disables every rule's inputs, then enables those of the chosen rule: rule 1 the parent box and
// both type boxes, rule 2 the industry list, rule 3 the price boxes. Rules 0 and 4 need none of
// these, and the Parent Only and All Codes pair is enabled only for rule 4.
void frmSelectStocks::optAutoSelect_Click(int rule)
{
    for (QWidget* control : std::initializer_list<QWidget*>{LstGICS, cmbOptParents, chkOptType[0], chkOptType[1],
                                                             Label2[0], Label2[1], txtMinPrice, txtmaxPrice})
        control->setEnabled(false);
    switch (rule) {
    case 1:
        cmbOptParents->setEnabled(true);
        chkOptType[0]->setEnabled(true);
        chkOptType[1]->setEnabled(true);
        break;
    case 2: LstGICS->setEnabled(true); break;
    case 3:
        for (QWidget* control : std::initializer_list<QWidget*>{Label2[0], Label2[1], txtMinPrice, txtmaxPrice})
            control->setEnabled(true);
        break;
    default: break;
    }
    optListedParent[0]->setEnabled(rule == 4);
    optListedParent[1]->setEnabled(rule == 4);
}

void frmSelectStocks::btnAbort_Click()
{
    // Only raises the shared stop flag; the running rule sees it at its next stepAndCheckStop.
    programState().StopRequested.request();
}

// Lets queued events run, which is how a Stop click reaches btnAbort_Click during a scan. Returns
// true only when a stop was asked for and the user confirms it; if the user declines, it returns
// false and the scan goes on.
bool frmSelectStocks::stepAndCheckStop()
{
    ProgramState& state = programState();
    if (!platform::processEventsAndCheck(&state.StopRequested))
        return false;
    return MiscFunctions::ConfirmStopOperation();
}

void frmSelectStocks::btnAutoSelection_Click()
{
    if (KeyWordMode)
        runKeyWordSearch();
    else
        runAutoSelection();
}

// Finds the checked rule, defaulting to 4 when none is checked, checks the figures that rule
// reads, then scans with the Stop button enabled and the wait cursor showing. Each match is added
// under the combo's folder. The stop flag is cleared at both ends, so an old stop neither ends a
// new scan nor outlasts this one.
void frmSelectStocks::runAutoSelection()
{
    ProgramState& state = programState();
    int rule = 4;
    for (int r = 0; r < 5; ++r)
        if (optAutoSelect[std::size_t(r)]->isChecked())
            rule = r;
    float minimum = 0;
    float maximum = 0;
    // Only the chosen rule's boxes are read.
    if (MiscFunctions::RefuseNonNumber({rule == 3 ? txtMinPrice : nullptr, rule == 3 ? txtmaxPrice : nullptr,
                                        rule == 4 ? txtTradeDays : nullptr}))
        return;
    if (rule == 3) {
        minimum = float(MiscFunctions::CheckedBoxNumber(txtMinPrice));
        maximum = float(MiscFunctions::CheckedBoxNumber(txtmaxPrice));
        // A range that PriceRangeError refuses ends here with the Stop button off, before any file
        // is read.
        if (const auto message = AutoSelection::PriceRangeError(minimum, maximum)) {
            platform::Beep();
            platform::MsgBox(*message, platform::MB_Critical, "Price Error:");
            state.StopRequested.clear();
            btnAbort->setEnabled(false);
            return;
        }
    }
    const int16_t folder = chosenFolder();
    btnAbort->setEnabled(true);
    state.StopRequested.clear();
    WatchInternal::WaitCursor(true);
    // A match is the file of the folder's listing whose name equals it,
    // without regard to case.
    auto addFromListing = [this, folder](const std::string& wanted) {
        for (int i = 0; i < File1->count(); ++i)
            if (platform::text::iequals(fromQString(File1->item(i)->text()), wanted)) {
                // The listing's own spelling is added, and the search ends at the first match, so
                // one wanted name adds at most one file.
                addSelected(fromQString(File1->item(i)->text()), folder);
                updateSelectedCount();
                return;
            }
    };
    const std::string extension = "." + state.DefaultDataExtension;
    switch (rule) {
    case 0:
        // Rule 0 looks for each option parent's own data file; the count check skips the loop when
        // no parents were read.
        for (int i = 0; i < cmbOptParents->count() && OptionParentCount > 0; ++i) {
            addFromListing(trim(fromQString(cmbOptParents->itemText(i))) + extension);
            if (stepAndCheckStop())
                break;
        }
        break;
    case 1:
        // Rule 1 asks the option tree for the codes of the chosen parent, filtered by the Call and
        // Put boxes, and adds each one found in the listing.
        if (OptionTreeOpen) {
            auto codes = AutoSelection::OptionsOfParent(m_optionTree, fromQString(cmbOptParents->currentText()),
                                                              chkOptType[0]->isChecked(), chkOptType[1]->isChecked());
            if (codes)
                for (const std::string& code : *codes) {
                    addFromListing(code + extension);
                    if (stepAndCheckStop())
                        break;
                }
        }
        break;
    case 2: {
        // Rule 2 reads each file's header. ReadDataFileHeader fills the shared EodHeaderBuffer, so
        // the code is read from it right after a successful read. A file whose code is among the
        // highlighted groups is added; with no group highlighted nothing matches.
        std::vector<int32_t> groups;
        for (QListWidgetItem* item : LstGICS->selectedItems())
            groups.push_back(item->data(kSelectFolderRole).toInt());
        for (int i = 0; i < File1->count(); ++i) {
            const std::string name = fromQString(File1->item(i)->text());
            if (DataFileRoutines::ReadDataFileHeader(paths::join(m_fileFolder, name), true)) {
                const int32_t code = AutoSelection::InstrumentCode(state.EodHeaderBuffer);
                if (std::find(groups.begin(), groups.end(), code) != groups.end()) {
                    addSelected(name, folder);
                    updateSelectedCount();
                }
            }
            if (stepAndCheckStop())
                break;
        }
        break;
    }
    case 3:
        // Rule 3 keeps files whose last close lies in the inclusive range: with 1.00 and 5.00,
        // closes of exactly 1.00 and 5.00 are both taken. The listing scrolls to each file, and
        // each new match becomes the current selected row.
        for (int i = 0; i < File1->count(); ++i) {
            const std::string name = fromQString(File1->item(i)->text());
            File1->scrollToItem(File1->item(i));
            const float close = DataFileRoutines::ReadLastClose(paths::join(m_fileFolder, name));
            if (close >= minimum && close <= maximum) {
                SelectedFiles->setCurrentRow(addSelected(name, folder));
                updateSelectedCount();
            }
            if (stepAndCheckStop())
                break;
        }
        break;
    default: {
        // Rule 4 keeps files listed for no more than the given number of weekdays: with 5, a file
        // listed for 3 is taken and one listed for 6 is not. Parent Only tests the name first, so
        // other files never have their header read.
        const double days = MiscFunctions::CheckedBoxNumber(txtTradeDays);
        const bool parentsOnly = optListedParent[0]->isChecked();
        for (int i = 0; i < File1->count(); ++i) {
            const std::string name = fromQString(File1->item(i)->text());
            if ((!parentsOnly || AutoSelection::IsParentCode(name)) &&
                DataFileRoutines::ReadDataFileHeader(paths::join(m_fileFolder, name), true) &&
                days >= AutoSelection::ListedWeekdays(state.EodHeaderBuffer)) {
                addSelected(name, folder);
                updateSelectedCount();
            }
            if (stepAndCheckStop())
                break;
        }
        break;
    }
    }
    state.StopRequested.clear();
    btnAbort->setEnabled(false);
    WatchInternal::WaitCursor(false);
}

// Splits the typed text with KeyWords and beeps when there are none. Otherwise it searches the
// company profiles and adds each returned symbol, with .EOD appended, under the chosen folder. A
// failed search shows its error text.
void frmSelectStocks::runKeyWordSearch()
{
    const auto words = AutoSelection::KeyWords(fromQString(txtKeyWordSearch->text()));
    if (words.empty()) {
        platform::Beep();
        return;
    }
    WatchInternal::WaitCursor(true);
    auto symbols = AutoSelection::SearchProfiles(words);
    WatchInternal::WaitCursor(false);
    if (!symbols) {
        selectionError("The company profiles could not be searched: " + symbols.error(), "Key Word Search");
        return;
    }
    WatchInternal::WaitCursor(true);
    for (const std::string& symbol : *symbols)
        addSelected(symbol + ".EOD", chosenFolder());
    updateSelectedCount();
    WatchInternal::WaitCursor(false);
}

void frmSelectStocks::LoadSuggestedSearches()
{
    // Refills the sorted suggestion list from AutoSelection; it also runs again after an edit.
    lstSuggestedSearch->clear();
    for (const std::string& word : AutoSelection::SuggestedSearches())
        lstSuggestedSearch->addItem(toQString(word));
}

// Clicking a suggestion passes the current text and the suggestion to AddSuggestion and shows what
// it returns. A row outside the list is ignored.
void frmSelectStocks::lstSuggestedSearch_Click(int row)
{
    if (row < 0 || row >= lstSuggestedSearch->count())
        return;
    txtKeyWordSearch->setText(toQString(AutoSelection::AddSuggestion(
        fromQString(txtKeyWordSearch->text()), fromQString(lstSuggestedSearch->item(row)->text()))));
}

// Makes sure the suggestions file exists, writing the shown list with CRLF line ends through
// toCp1252 when it does not. It then lets the host edit the file, reloads the list and brings this
// window back to the front.
void frmSelectStocks::btnEditSearch_Click()
{
    const std::string file = AutoSelection::SuggestionsFile();
    // The list shown goes into a file only when there is none: a short
    // file of the user's own is theirs to edit, not to lose.
    if (!platform::fileExists(file)) {
        std::string text;
        for (int i = 0; i < lstSuggestedSearch->count(); ++i)
            text += fromQString(lstSuggestedSearch->item(i)->text()) + "\r\n";
        if (!platform::writeFileAtomic(file, platform::text::toCp1252(text))) {
            selectionError("The file " + file + " could not be written.", "File Error");
            return;
        }
    }
    if (selectStocksHost().EditTextFile)
        selectStocksHost().EditTextFile(file, this);
    LoadSuggestedSearches();
    raise();
    activateWindow();
}

void frmSelectStocks::btnNewSearch_Click()
{
    txtKeyWordSearch->clear();
}

// Opens the fundamental window for the current selected row, first closing one that is already
// open. The last four characters are cut off: ABC.EOD gives ABC, and a name of four characters or
// fewer is used whole.
void frmSelectStocks::btnMoreFund_Click()
{
    QListWidgetItem* current = SelectedFiles->currentItem();
    if (SelectedFiles->count() == 0 || !current) {
        platform::MsgBox("No code has been selected, so addition fundamental information can not be displayed.",
                         platform::MB_Critical, "No Selection");
        platform::Beep();
        return;
    }
    const std::string line = trim(fromQString(current->text()));
    SelectedSymbol = line.size() > 4 ? line.substr(0, line.size() - 4) : line;
    if (frmFundamental4* open = frmFundamental4::openWindow())
        open->close();
    frmFundamental4::ShowModalFor(8, SelectedSymbol, this);
}

bool frmSelectStocks::eventFilter(QObject* watched, QEvent* event)
{
    // Close's mouse release goes to btnClose_MouseUp and is consumed, so Close has no clicked
    // action; the press passes on normally.
    if (watched == btnClose && event->type() == QEvent::MouseButtonRelease) {
        btnClose_MouseUp();
        return true;
    }
    if (watched == btnClose && event->type() == QEvent::MouseButtonPress)
        return false;
    if (watched == File1 || watched == lstSelection) {
        // FocusList is 1 while File1 has focus, 2 for lstSelection and 0 after either loses it;
        // keyPressEvent reads it.
        if (event->type() == QEvent::FocusIn)
            FocusList = watched == File1 ? 1 : 2;
        else if (event->type() == QEvent::FocusOut)
            FocusList = 0;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return or Enter in a source list adds its highlighted rows and is consumed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                btnAdd_Click();
                return true;
            }
        }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // For the number boxes, focus selects all the text, and keys pass through FilterNumericKey,
    // whose last argument is true for the two price boxes and false for the days box. A price box
    // that loses focus is rewritten with two decimals.
    if (box && (box == txtMinPrice || box == txtmaxPrice || box == txtTradeDays)) {
        if (event->type() == QEvent::FocusIn) {
            MiscFunctions::SelectAllText(box);
        } else if (event->type() == QEvent::KeyPress) {
            return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), box != txtTradeDays);
        } else if (event->type() == QEvent::FocusOut && box != txtTradeDays) {
            // A text that is no number stays as typed, to be put right.
            if (const auto price = MiscFunctions::BoxNumber(box))
                box->setText(selectPriceText(*price));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectStocks::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter reaching the dialog is always swallowed, so it never accepts or closes the
    // dialog; it adds rows only while a source list has focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (FocusList != 0)
            btnAdd_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelectStocks::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // A closed window is no longer the one the openers find.
    if (event->isAccepted() && selectStocksWindow() == this)
        selectStocksWindow() = nullptr;
}
