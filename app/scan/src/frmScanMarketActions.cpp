// The scanner window's actions on its scan list (the button strip, the
// builder, ticks and explanations), on the results of a run (charts, active
// charts, selection files, retest, the big-money wave) and on its test list
// (selections, saved selection files, reset).

#include <scan/frmScanBuilder.h>
#include <scan/frmScanFund.h>
#include <scan/frmScanMarket.h>

#include <chart/files/ActiveChartFile.h>
#include <chartdialogs/frmBrowse.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorFiles.h>

#include <tqdates/exports.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <array>
#include <cmath>
#include <cstdio>

using namespace Scan;
namespace text = platform::text;

namespace {

QString toQ(const std::string& s) { return QString::fromStdString(s); }
std::string fromQ(const QString& s) { return s.toStdString(); }

constexpr const char* kInvalidAction = "Changes can not be made to TQ-Scans or Add-In Scans.";

// Every refusal and failure in this file ends up here: a beep, then a modal critical message box
// that carries the given title.
void actionError(const std::string& message, const char* title)
{
    platform::Beep();
    platform::MsgBox(message, platform::MB_Critical, title);
}

// The selection file a name chosen in the save dialog is written as: a
// quick-view list (".QCV") named by the name up to its first point; empty
// when that is no name.
std::string selectionFileFor(const std::string& chosen)
{
    // The point is searched in the file name alone, so points in folder names do not count;
    // "Week.Top.QCV" gives the stem "Week", because the name is cut at its first point.
    std::string stem = platform::paths::fileName(chosen);
    const auto dot = stem.find('.');
    if (dot != std::string::npos)
        stem.resize(dot);
    // When MakeDataFileName returns an empty name, the whole result is empty, and btnsave_Click
    // refuses the name.
    const std::string name = DataFileRoutines::MakeDataFileName(stem, "QCV");
    return name.empty() ? std::string() : platform::paths::join(platform::paths::parent(chosen), name);
}

// The price-range, trading-days, volume and turnover boxes take numbers
// only; each selects its text when it gets the focus.
class PreFilterKeys : public QObject {
public:
    // decimals is passed on to FilterNumericKey; noMinus drops the minus key before that filter
    // can see it.
    PreFilterKeys(QObject* parent, bool decimals, bool noMinus) : QObject(parent), m_decimals(decimals), m_noMinus(noMinus) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QWidget*>(watched);
        // Focus-in still falls through and returns false, so the box takes the focus as usual;
        // with all its text selected, the first key typed replaces the old number.
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(box);
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key, so a minus never reaches the box. Only the trading-days
        // box is built with this flag.
        if (m_noMinus && key->text() == "-")
            return true;
        // Any other key is left to FilterNumericKey, and a true result from it consumes the key.
        return MiscFunctions::FilterNumericKey(box->window(), key, m_decimals);
    }

private:
    bool m_decimals;
    bool m_noMinus;
};

} // namespace

namespace ScannerWindows {

ScannerLinks& scannerLinks()
{
    // Built once, on the first call. ChooseFolder, RunBuilder and ShowFundamentalPicker get
    // defaults here, but ShowSelectStocks is left unset. A reference is returned, so callers can
    // replace any link, and the buttons beep when a link they need is empty.
    static ScannerLinks links = [] {
        ScannerLinks made;
        made.ChooseFolder = [](const std::string& start, QWidget* parent) {
            frmBrowse browse(start, parent);
            browse.exec();
            return browse.BrowseFolder();
        };
        made.RunBuilder = [](frmScanBuilder& builder) { return builder.exec() == QDialog::Accepted; };
        made.ShowFundamentalPicker = [](QWidget* parent) { ShowFundamentalPicker(parent); };
        return made;
    }();
    return links;
}

std::vector<SelectedInstrument>& instrumentSelection()
{
    // Read by TakeSelection after a picker returns; one vector is shared by every window in the
    // program.
    static std::vector<SelectedInstrument> selection;
    return selection;
}

std::optional<std::string> ChooseViewOrSelection()
{
    // Open dialog for view (.QCV) and selection (.TQS) files. It starts in the quick-view folder
    // and only accepts a file that exists; an empty optional means nothing was chosen.
    platform::FileDialogRequest request;
    request.title = "Load a View or Selection";
    request.filter = "View and Selection Files|*.QCV;*.TQS|";
    request.initialFolder = programState().Settings.QuickViewFolder;
    request.mustExist = true;
    return platform::dialogs().openFile(request);
}

void SaveActiveCharts(QWidget* owner, const std::vector<std::string>& names, const std::string& dataFolder,
                      const std::string& market, float period, const std::string& indicators)
{
    // If the ChooseFolder link is unset or returns no folder, nothing is written and no message is
    // shown.
    const std::string folder = scannerLinks().ChooseFolder
                                   ? scannerLinks().ChooseFolder(text::trim(programState().CurrentActivePath), owner)
                                   : std::string();
    if (folder.empty())
        return;
    // The window is redrawn and pending events are run, so the area under the closed folder dialog
    // is painted before the loop starts.
    owner->repaint();
    QApplication::processEvents();
    int count = 0;
    int failed = 0;
    for (const std::string& listed : names) {
        const std::string name = text::trim(listed);
        // The last four characters, taken to be the extension, are dropped to give the chart code:
        // "BHP.DAT" becomes "BHP". A name of four characters or fewer is used whole.
        const std::string code = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
        const std::string dataFile = platform::paths::resolve(platform::paths::join(dataFolder, name));
        // A listed name whose data file does not exist is skipped quietly and counted neither as
        // saved nor as failed.
        if (!platform::fileExists(dataFile))
            continue;
        if (chart::CreateActiveChartFile(platform::paths::join(folder, code + ".ACT"), code, dataFile, market, period,
                                         true, indicators))
            ++count;
        else
            ++failed;
        QApplication::processEvents();
    }
    // The count message is shown even when it is zero. Failures get a separate error message
    // afterwards.
    platform::Beep();
    platform::MsgBox(std::to_string(count) + " Active charts have been saved.", platform::MB_Information,
                     "Active Charts");
    // Only what was written is counted above; the rest is said.
    if (failed > 0)
        actionError(std::to_string(failed) + " active charts could not be written.", "Active Charts");
}

} // namespace ScannerWindows

using ScannerWindows::scannerLinks;

void frmScanMarket::buildActions()
{
    // The five strip buttons are numbered 1 to 5 for picButtonBar_Click; index k maps to button k
    // + 1.
    for (int k = 0; k < 5; ++k)
        connect(picButtonBar[static_cast<std::size_t>(k)], &QPushButton::clicked, this,
                [this, k] { picButtonBar_Click(k + 1); });
    // Saving as an add-in file is only allowed while source 1 is chosen; any other source just
    // beeps.
    connect(btnSaveAddIn, &QPushButton::clicked, this, [this] {
        if (chosenSource() == 1)
            SaveAsAddInFile();
        else
            platform::Beep();
    });
    connect(BtnDeselectAll, &QPushButton::clicked, this, [this] { BtnDeselectAll_Click(); });
    connect(Image2, &QPushButton::clicked, this, [this] { Image2_Click(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });
    connect(btnResults, &QPushButton::clicked, this, [this] { btnResults_Click(); });
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    connect(lstResults, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { lstResults_DblClick(lstResults->row(item)); });
    connect(btnActiveChart, &QPushButton::clicked, this, [this] { btnActiveChart_Click(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { btnsave_Click(); });
    connect(btnNewFilters, &QPushButton::clicked, this, [this] { btnNewFilters_Click(); });
    connect(btnBMIWave, &QPushButton::clicked, this, [this] { btnBMIWave_Click(); });
    connect(btnSelectStocks, &QPushButton::clicked, this, [this] { btnSelectStocks_Click(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnReset_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // OK sorts the list by family 0, saves the filters and stores the lead-in in the settings,
        // then closes. Close does none of this.
        SortScanList(0);
        SaveFilters();
        programState().Settings.IndicatorLeadIn = static_cast<int16_t>(chosenLeadIn());
        close();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    MiscFunctions::EscapeClicks(btnClose);

    // The explanation tip is a pale boxed frame holding a wrapped label 360 pixels wide. It stays
    // hidden until a right press on the grid, and it is filtered so that a click release on it
    // hides it again.
    picToolTip = new QFrame(this);
    picToolTip->setFrameShape(QFrame::Box);
    picToolTip->setAutoFillBackground(true);
    picToolTip->setStyleSheet("background: #ffffe1;");
    labExplanation = new QLabel("No Explanation Available", picToolTip);
    labExplanation->setWordWrap(true);
    labExplanation->setFixedWidth(360);
    labExplanation->move(6, 4);
    picToolTip->hide();
    picToolTip->installEventFilter(this);
    labExplanation->installEventFilter(this);
    // The grid viewport and the results panel are handled by eventFilter below.
    grdScans->viewport()->installEventFilter(this);
    PicResults->installEventFilter(this);

    // The price-range and turnover boxes accept decimals; the volume box takes whole numbers; the
    // trading-days box takes whole numbers with no minus. Each filter is parented to the window,
    // so it is deleted along with it.
    txtPriceRange[0]->installEventFilter(new PreFilterKeys(this, true, false));
    txtPriceRange[1]->installEventFilter(new PreFilterKeys(this, true, false));
    txtScanDays->installEventFilter(new PreFilterKeys(this, false, true));
    txtVolumeRange->installEventFilter(new PreFilterKeys(this, false, false));
    txtScanTurnOver->installEventFilter(new PreFilterKeys(this, true, false));
}

bool frmScanMarket::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdScans->viewport()) {
        // The cast is only used after the event type has been tested, so events that are not mouse
        // events fall through to the final return false.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            // rowAt gives a 0-based row, or -1 below the last row. Adding 1 makes it the 1-based
            // scan index that ShowExplanationTip expects, and there 0 is raised to 1.
            const int row = grdScans->rowAt(mouse->position().toPoint().y());
            // The tip stays up while the right button is held and goes away on release; both
            // events are consumed.
            ShowExplanationTip(row + 1, grdScans->viewport()->mapTo(this, mouse->position().toPoint()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
            HideExplanationTip();
            return true;
        }
        return false;
    }
    if ((watched == picToolTip || watched == labExplanation) && event->type() == QEvent::MouseButtonRelease) {
        HideExplanationTip();
        return true;
    }
    // The results panel can be dragged. A press records the grab point in the panel's own
    // coordinates, and each move shifts the panel by the cursor's offset from that point. For
    // example, a grab at (10,10) with the cursor now at (15,12) moves the panel by (5,2), which
    // keeps the grab point under the cursor.
    if (watched == PicResults) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (!m_dragging) {
                m_dragging = true;
                m_grab = mouse->position().toPoint();
            }
            return true;
        case QEvent::MouseMove:
            if (m_dragging)
                PicResults->move(PicResults->pos() + mouse->position().toPoint() - m_grab);
            // Moves without a press are not consumed.
            return m_dragging;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            // The place where the drag ends is stored in m_panelPlace.
            m_panelPlace = PicResults->pos();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The scan list ------------------------------------------------------------

void frmScanMarket::picButtonBar_Click(int button)
{
    // CurrentScanRow is 1-based, and 0 when the grid has no current row (currentRow() is -1).
    CurrentScanRow = static_cast<int16_t>(grdScans->currentRow() + 1);
    // Sources 0 and 2 are the database-backed lists (ScansDatabase and AddOnScanDatabase, as used
    // in delete); source 1 is the window's own list, saved by SaveFilters. Cases 3 and 4 use this
    // value read here.
    const int source = chosenSource();
    switch (button) {
    case 1:
        RunMarketScan();
        break;
    case 2:
        // Outside support mode, adding first switches the window to source 1. The events that
        // follow let the grid refill before the builder opens.
        if (!SupportMode && source != 1) {
            optScans[1]->setChecked(true);
            optScans_Click(1);
            QApplication::processEvents();
        }
        // The source is read again after the switch; if it is still 0, the add is refused.
        if (!SupportMode && chosenSource() == 0) {
            actionError(kInvalidAction, "Invalid Action");
            return;
        }
        AddNewScan();
        break;
    case 3:
        // Outside support mode, edits and deletes are only allowed on source 1.
        if (!SupportMode && (source == 0 || source == 2)) {
            actionError(kInvalidAction, "Invalid Action");
            return;
        }
        if (CurrentScanRow == 0) {
            actionError("You must select the scan you wish to edit.", "Edit Scan");
            return;
        }
        EditSelectedScan();
        break;
    case 4:
        if (!SupportMode && (source == 0 || source == 2)) {
            actionError(kInvalidAction, "Invalid Action");
            return;
        }
        DeleteSelectedScan();
        break;
    case 5:
        SelectByFundamentals();
        break;
    default:
        break;
    }
    // Each case that completes raises the window again; the early returns skip this.
    raise();
}

static std::vector<std::string> familyItemsAfterFirst(const QComboBox* box)
{
    // Every item of the family combo except the first, in combo order.
    std::vector<std::string> items;
    for (int k = 1; k < box->count(); ++k)
        items.push_back(fromQ(box->itemText(k)));
    return items;
}

bool frmScanMarket::runBuilder(ScanBuilderRequest& request)
{
    auto& shared = DataBaseDef::sharedDatabases();
    // The builder is given the scans database only when ScansReady is set; otherwise it gets a
    // null pointer.
    frmScanBuilder builder(ScanList, familyItemsAfterFirst(cmbFilterFamily), request,
                           shared.ScansReady ? &shared.ScansDatabase : nullptr, this);
    // With no RunBuilder link, nothing counts as saved.
    const bool saved = scannerLinks().RunBuilder ? scannerLinks().RunBuilder(builder) : false;
    // When the builder hands back a family list, m_families is rebuilt from it: the first family
    // is added with 1 and the rest with 0.
    if (saved && !builder.FamiliesAfter.empty()) {
        m_families.clear();
        for (const std::string& family : builder.FamiliesAfter)
            m_families.add(family, m_families.count() == 0 ? 1 : 0);
    }
    // True only if the dialog was accepted and the builder also set request.Saved.
    return saved && request.Saved;
}

void frmScanMarket::afterOwnChange()
{
    // The list is saved first. If the save fails, the reload is skipped, so the change still on
    // screen is not overwritten by the older saved file.
    if (!SaveFilters())
        return;
    m_families.clear();
    // After the reload no scans are counted as selected, so the label is reset to 0.
    m_families.add(kSelectedFiltersItem, 1);
    labNumFiltersSelected->setText("0");
    NumOfCriteria = LoadScanList();
    reloadFamilyOrder();
    SortScanList(1);
    FillScanGrid();
}

void frmScanMarket::UpdateFilterArray()
{
    auto& shared = DataBaseDef::sharedDatabases();
    m_families.clear();
    m_families.add(kSelectedFiltersItem, 0);
    labNumFiltersSelected->setText("0");
    // Source 0 reloads from the scans database in default order; with no database ready, the list
    // is empty and NumOfCriteria is 0.
    NumOfCriteria = shared.ScansReady ? static_cast<int16_t>(LoadScansFromDatabase(
                                            shared.ScansDatabase, DatabaseOrder::Default, true, ScanList, m_families))
                                      : 0;
    // SuppressClicks stays set while the family order is refilled and is cleared again straight
    // after.
    SuppressClicks = true;
    reloadFamilyOrder();
    SuppressClicks = false;
}

void frmScanMarket::AddNewScan()
{
    ScanBuilderRequest request;
    request.HandBack = chosenSource() == 0;
    request.ExpFile = ExpFileName;
    // The builder appends to the list: it holds exactly the entries shown.
    ScanList.Entries.resize(static_cast<std::size_t>(std::max<int>(NumOfCriteria, 0)) + 1);
    const bool saved = runBuilder(request);
    if (chosenSource() == 0) {
        // A positive Position is the index in ScanList where the builder put the new scan; that
        // entry is written to the scans database as a new row, and the list is reloaded from the
        // database.
        if (saved && request.Position > 0) {
            SaveNewScan(DataBaseDef::sharedDatabases().ScansDatabase, ScanList[request.Position], true,
                        text::trim(request.Explanation));
        }
        UpdateFilterArray();
        FillScanGrid();
        return;
    }
    // For the own list, the count follows the entries the builder appended.
    if (saved)
        NumOfCriteria = static_cast<int16_t>(ScanList.count());
    afterOwnChange();
}

void frmScanMarket::EditSelectedScan()
{
    if (NumOfCriteria == 0) {
        platform::Beep();
        return;
    }
    if (CurrentScanRow <= 0 || CurrentScanRow > NumOfCriteria) {
        actionError("Select the scan you wish to edit.", "No Scan Selected");
        return;
    }
    const int source = chosenSource();
    // The entry is copied, because the builder and the reload that follows may change ScanList.
    const ScanDefinition entry = ScanList[CurrentScanRow];
    ScanBuilderRequest request;
    request.Edit = true;
    request.Id = entry.ID;
    request.Formula = entry.FormulaString;
    request.Title = entry.Title;
    request.Family = entry.FamilyName;
    request.EntryIndex = CurrentScanRow;
    request.ExpFile = ExpFileName;
    request.Selected = entry.Selected;
    request.Icon = entry.Icon;
    request.HandBack = source == 0 || source == 2;
    int32_t key = 0;
    // A scan in the own list can only be edited when an explanation is stored under its ID. key
    // stays 0 for database sources, so the reselect loop below does nothing for them.
    if (!request.HandBack) {
        if (GetScanExplanation(entry.ID).empty()) {
            actionError("This is an older style formula and can not be edited.", "Invalid Edit");
            return;
        }
        key = entry.ID;
    }
    const bool saved = runBuilder(request);
    // After a save, source 0 rewrites the entry in ScansDatabase (false marks it as not new) and
    // reloads; source 2 does the same in AddOnScanDatabase and reloads through optScans_Click(2);
    // source 1 is saved and reloaded by afterOwnChange.
    if (source == 0) {
        if (saved && request.Position > 0)
            SaveNewScan(DataBaseDef::sharedDatabases().ScansDatabase, ScanList[request.Position], false,
                        text::trim(request.Explanation));
        UpdateFilterArray();
        FillScanGrid();
    } else if (source == 2) {
        if (saved && request.Position > 0)
            SaveNewScan(DataBaseDef::sharedDatabases().AddOnScanDatabase, ScanList[request.Position], false,
                        text::trim(request.Explanation));
        optScans_Click(2);
    } else {
        afterOwnChange();
    }
    // The edited scan is found again by its ID after the reload and re-sort. From row 13 on, the
    // grid is scrolled: for i = 20, row 19 is selected and row 15 is placed at the top, four rows
    // above it.
    for (int i = 1; key != 0 && i <= NumOfCriteria; ++i)
        if (ScanList[i].ID == key) {
            grdScans->selectRow(i - 1);
            if (i >= 13)
                grdScans->scrollToItem(grdScans->item(std::max(i - 5, 0), 0), QAbstractItemView::PositionAtTop);
            break;
        }
}

void frmScanMarket::DeleteSelectedScan()
{
    if (NumOfCriteria == 0) {
        platform::Beep();
        return;
    }
    // The last scan cannot be deleted, so the list never becomes empty this way.
    if (NumOfCriteria == 1) {
        actionError("You can not delete the last scan. Add a new scan before deleting this scan.", "Delete Scan Error");
        return;
    }
    if (CurrentScanRow <= 0 || CurrentScanRow > NumOfCriteria) {
        actionError("Select the scan you wish to delete.", "No Scan Selected");
        return;
    }
    ScanDefinition& entry = ScanList[CurrentScanRow];
    platform::Beep();
    if (platform::MsgBox("About to delete " + text::trim(entry.Title) + ". Continue?",
                         platform::MB_YesNo + platform::MB_Question, "Delete Filter")
        != platform::IDYES)
        return;
    auto& shared = DataBaseDef::sharedDatabases();
    const int source = chosenSource();
    // For database sources, the row with this ID is deleted from tblAdvancedScans in the matching
    // database, and the list is reloaded from it.
    if (source == 0 || source == 2) {
        platform::db::Database& database = source == 0 ? shared.ScansDatabase : shared.AddOnScanDatabase;
        database.execute("Delete From tblAdvancedScans Where ID = ?", {platform::db::Value(entry.ID)});
        if (source == 0)
            UpdateFilterArray();
        else
            optScans_Click(2);
        FillScanGrid();
        return;
    }
    // The ID is kept before the entry is cleared and given kClearedFamily. The resize below drops
    // the last slot, so the entry removed is whichever one SortScanList(0) leaves at the end.
    const int32_t explanation = entry.ID;
    entry = ScanDefinition{};
    entry.FamilyKey = kClearedFamily;
    SortScanList(0);
    // Only IDs above 0 have an explanation to delete.
    if (explanation > 0)
        DeleteExplanation(explanation);
    NumOfCriteria = static_cast<int16_t>(std::max(NumOfCriteria - 1, 0));
    ScanList.Entries.resize(static_cast<std::size_t>(NumOfCriteria) + 1);
    SaveFilters();
    // The list is re-sorted by the family stored as item data on the chosen combo entry, or by
    // family 1 when nothing is chosen.
    SortScanList(cmbFilterFamily->currentIndex() >= 0 ? cmbFilterFamily->currentData().toInt() : 1);
    FillScanGrid();
}

void frmScanMarket::BtnDeselectAll_Click()
{
    // Each selected scan goes through ToggleScan, the same path a click takes, so each row's own
    // state is updated. The label and the current cell are then reset.
    for (int row = 1; row <= NumOfCriteria; ++row)
        if (ScanList[row].Selected)
            ToggleScan(row);
    grdScans->setCurrentCell(0, 0);
    labNumFiltersSelected->setText("0");
}

void frmScanMarket::Image2_Click()
{
    // Support mode lifts the source checks in picButtonBar_Click until it is toggled off again.
    SupportMode = !SupportMode;
    platform::MsgBox(std::string("CAUTION: Support Use Only. Status = ") + (SupportMode ? "True" : "False"),
                     platform::MB_Critical);
}

void frmScanMarket::ShowExplanationTip(int row, QPoint at)
{
    // row is 1-based and raised to at least 1. A row beyond the list, or a scan with an ID below
    // 1, gets the fixed text.
    const int n = std::max(row, 1);
    std::string explanation;
    if (n > NumOfCriteria || ScanList[n].ID < 1) {
        explanation = "No explanation exists.";
    } else {
        explanation = GetScanExplanation(ScanList[n].ID);
        if (explanation.empty())
            explanation = "The explanation can not be found.";
    }
    labExplanation->setText(toQ(explanation));
    labExplanation->adjustSize();
    // The frame is sized to the wrapped label plus 12 pixels of width and 17 of height.
    picToolTip->resize(labExplanation->width() + 12, labExplanation->height() + 17);
    // Rows counted from the top visible row: for the first five, the tip opens below the cursor;
    // further down, it opens above. For example, with row 10 at the top, a right click on 1-based
    // row 14 gives 4, so the tip goes below. The top is clamped at 0, and x is fixed 40 pixels
    // right of the grid's left edge.
    const int visibleRow = row - grdScans->rowAt(0);
    const int top = visibleRow <= 5 ? at.y() + 4 : at.y() - picToolTip->height() - 4;
    picToolTip->move(grdScans->mapTo(this, QPoint(0, 0)).x() + 40, std::max(top, 0));
    picToolTip->show();
    picToolTip->raise();
}

void frmScanMarket::HideExplanationTip()
{
    picToolTip->lower();
    picToolTip->hide();
}

// ---- The results ------------------------------------------------------------

std::string frmScanMarket::selectedFolderPath() const
{
    // The part of the folder combo's text that ItemTextBeforeDash keeps, resolved to a path.
    return platform::paths::resolve(MiscFunctions::ItemTextBeforeDash(fromQ(cmbDataFolders->currentText())));
}

std::string frmScanMarket::selectedMarketCode() const
{
    const auto& folders = programState().DataFolders;
    // The combo is 0-based and DataFolders.Rows is 1-based, hence the +1. No selection (-1 becomes
    // 0) or an index past Count gives an empty code.
    const int index = cmbDataFolders->currentIndex() + 1;
    return index >= 1 && index <= folders.Count ? text::trim(folders.Rows[static_cast<std::size_t>(index)].Code)
                                                : std::string();
}

float frmScanMarket::chartPeriod(bool activeCharts) const
{
    // The second period option gives 5. The third gives 21 for auto-play and 21.25 for active
    // charts. Anything else gives 1.
    if (OptPeriod[1]->isChecked())
        return 5;
    if (OptPeriod[2]->isChecked())
        return activeCharts ? 21.25f : 21;
    return 1;
}

void frmScanMarket::btnShowCharts_Click()
{
    auto& state = programState();
    const int n = SingleResultMode ? 1 : lstResults->count();
    // The scan's indicators, prefixed with "0,", are also handed to the program state.
    IndicatorString = "0," + ScanIndicatorList;
    state.ScanIndicatorString = IndicatorString;
    auto& play = state.AutoPlay;
    // The handover is reset each time, so nothing from an earlier show stays behind.
    play = AutoPlayHandOver{};
    play.AutoPlayStyleSheet = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    // AutoPlayList is 1-based: an empty entry at index 0, then one path per chart. Three results
    // give four entries.
    play.AutoPlayList.assign(1, std::string());
    const std::string folder = selectedFolderPath();
    if (SingleResultMode) {
        // In single mode only the current item is taken; without one, the list holds just the
        // empty entry.
        if (QListWidgetItem* item = lstResults->currentItem())
            play.AutoPlayList.push_back(platform::paths::join(folder, text::trim(fromQ(item->text()))));
    } else {
        for (int i = 0; i < n; ++i)
            play.AutoPlayList.push_back(platform::paths::join(folder, text::trim(fromQ(lstResults->item(i)->text()))));
    }
    ToolBarFunctions::ParkFloatingWindow(this);
    play.AutoPlayPeriod = chartPeriod(false);
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = 3;
    state.ChartOpenSource = 3;
    // Without a ShowAutoPlayPanel link, the handover is filled but no panel opens.
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
    SingleResultMode = false;
}

void frmScanMarket::lstResults_DblClick(int row)
{
    // A double click outside any row passes -1 and is ignored.
    if (row < 0)
        return;
    lstResults->setCurrentRow(row);
    // Single mode makes btnShowCharts_Click hand over just this row; it is cleared again
    // afterwards.
    SingleResultMode = true;
    btnShowCharts_Click();
    SingleResultMode = false;
}

void frmScanMarket::btnActiveChart_Click()
{
    if (lstResults->count() == 0)
        return;
    std::vector<std::string> names;
    // The raw item texts are passed on; SaveActiveCharts trims each one itself.
    for (int i = 0; i < lstResults->count(); ++i)
        names.push_back(fromQ(lstResults->item(i)->text()));
    ScannerWindows::SaveActiveCharts(this, names, selectedFolderPath(), selectedMarketCode(), chartPeriod(true),
                                     ScanIndicatorList);
}

void frmScanMarket::btnsave_Click()
{
    if (lstResults->count() == 0) {
        actionError("There are no files to save.", "Save Selection");
        return;
    }
    platform::FileDialogRequest request;
    request.title = "Save Selected Files";
    request.filter = "Save Files|*.QCV;*.TQS";
    request.initialFolder = programState().Settings.QuickViewFolder;
    request.mustExist = false;
    request.confirmOverwrite = true;
    request.writtenAs = selectionFileFor;
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen)
        return;
    // A chosen name that gives no selection file name is refused before anything is written.
    if (selectionFileFor(*chosen).empty()) {
        actionError("The selection could not be saved under that name.", "Save Selection");
        return;
    }
    // The lines are written to the path the dialog returned.
    const std::string& path = *chosen;
    std::string market = selectedMarketCode();
    // When no market code is found, "ASX" is used.
    if (market.empty())
        market = "ASX";
    std::string lines;
    // Each line is "name,market" with CRLF in Windows-1252, for example "BHP.DAT,ASX".
    // btnBrowse_Click reads back the part before the first comma.
    for (int i = 0; i < lstResults->count(); ++i)
        lines += text::toCp1252(text::trim(fromQ(lstResults->item(i)->text()))) + "," + text::toCp1252(market) + "\r\n";
    if (!platform::writeFileAtomic(path, lines))
        actionError("The selection could not be saved to " + path + ".", "Save Selection");
}

void frmScanMarket::btnNewFilters_Click()
{
    // The results become the test list for the next run. The folder combo and the stock picker
    // stay disabled until btnReset_Click enables them again.
    QStringList results;
    for (int i = 0; i < lstResults->count(); ++i)
        results << lstResults->item(i)->text();
    lstTestFiles->clear();
    lstTestFiles->show();
    lstTestFiles->addItems(results);
    labNumFiles->setText(QString::number(lstTestFiles->count()));
    EnableScanControls(true);
    cmbDataFolders->setEnabled(false);
    btnSelectStocks->setEnabled(false);
    // StopRequested is cleared before the next run.
    programState().StopRequested.clear();
    PicResults->hide();
}

void frmScanMarket::btnBMIWave_Click()
{
    // A file count whose leading number is above 210 is refused with a message.
    if (platform::text::leadingNumber(fromQ(labNumFiles->text())) > 210) {
        platform::Beep();
        platform::MsgBox("Top200 not loaded", platform::MB_OKCancel);
        return;
    }
    constexpr int kWaveBars = 1500;
    // Totals are indexed by bar from 1 to 1500; slot 0 is unused.
    std::vector<int64_t> totals(kWaveBars + 1, 0);
    std::array<indicators::IndicatorSlot, 1> slot{};
    slot[0].CalcOnly = true;
    slot[0].LastBar = kWaveBars;
    slot[0].Value1 = 20;
    slot[0].Value2 = 0;
    slot[0].Value3 = 150;
    slot[0].IndicatorId = 83;
    indicators::IndicatorValues values(6, kWaveBars);
    auto& state = programState();
    const auto files = indicators::tqMainIndicatorFiles(state.CurrentDataPath,
                                                        platform::paths::join(state.ProgramFolder, "Kestrel"));
    {
        // The quiet object lives until the end of this block, so it covers every calculation in
        // the loop.
        indicators::QuietCalculations quiet;
        for (int i = 0; i < lstTestFiles->count(); ++i) {
            const std::string name = fromQ(lstTestFiles->item(i)->text());
            // The code is the name up to its first point; a name with no point is used whole.
            const std::string code = name.substr(0, name.find('.'));
            indicators::CalculateInds::CalculateBigMoneyIndex(*files, code, values, slot, 1, 1.0f, 0);
            for (int b = 1; b <= kWaveBars; ++b) {
                // Only bar values below -5 add to that bar's total, as their absolute value
                // rounded to the nearest integer. For example, -7.4 on a total of 0 gives 7, and
                // then -6.6 gives 14 (13.6 rounds up).
                const double v = values(1, b);
                if (v < -5)
                    totals[static_cast<std::size_t>(b)] = static_cast<int64_t>(
                        std::nearbyint(std::fabs(v) + double(totals[static_cast<std::size_t>(b)])));
            }
        }
    }
    // The dates start 1800 serial days before today. Each bar moves on to the next weekday, so bar
    // 1 is the weekday after the starting one.
    int32_t day = DateFunctions::NextWeekday(state.TodaySerial - 1800);
    std::string lines;
    for (int b = 1; b <= kWaveBars; ++b) {
        // Each total is offset by 20000 and written as all four prices with zero for the last two
        // fields; a total of 14 gives "20014" four times.
        const int64_t total = totals[static_cast<std::size_t>(b)] + 20000;
        day = DateFunctions::NextWeekday(day);
        const std::string price = std::to_string(total);
        lines += "1,!D_Wave02," + tqdates::justDateText(day) + "," + price + "," + price + "," + price + "," + price +
                 ",0,0\r\n";
    }
    const std::string path = platform::paths::fromStoredAsWritten("C:\\Brindlemarkets\\ASCII\\!D_Wave02.CSV");
    if (!platform::writeFileAtomic(path, lines)) {
        actionError("The wave file " + path + " could not be written.", "DBMI Wave");
        return;
    }
    platform::MsgBox("All Done", platform::MB_OKOnly);
}

// ---- The test list ------------------------------------------------------------

void frmScanMarket::TakeSelection()
{
    const auto& selection = ScannerWindows::instrumentSelection();
    // An empty selection restores the folder's own file list through btnReset_Click.
    if (selection.empty()) {
        btnReset_Click();
        return;
    }
    cmbDataFolders->setEnabled(false);
    lstTestFiles->clear();
    lstTestFiles->show();
    QStringList names;
    for (const auto& row : selection)
        names << toQ(row.DataFile);
    // Names are sorted without regard to case. The count shown is the selection's size, and only
    // the folder combo is disabled here.
    names.sort(Qt::CaseInsensitive);
    lstTestFiles->addItems(names);
    labNumFiles->setText(QString::number(static_cast<int>(selection.size())));
}

void frmScanMarket::btnSelectStocks_Click()
{
    // With no ShowSelectStocks link, which scannerLinks does not set by default, the button just
    // beeps.
    if (!scannerLinks().ShowSelectStocks) {
        platform::Beep();
        return;
    }
    scannerLinks().ShowSelectStocks(this);
    TakeSelection();
}

void frmScanMarket::SelectByFundamentals()
{
    if (!scannerLinks().ShowFundamentalPicker) {
        platform::Beep();
        return;
    }
    // Pending events run before the picker opens.
    QApplication::processEvents();
    scannerLinks().ShowFundamentalPicker(this);
    TakeSelection();
}

void frmScanMarket::btnBrowse_Click()
{
    const auto chosen = ScannerWindows::ChooseViewOrSelection();
    if (!chosen)
        return;
    const auto contents = platform::readTextFile(*chosen);
    QStringList names;
    if (contents) {
        // The file is split on '\n', and a last line with no newline is still read. From each
        // line, the text before the first comma is decoded from Windows-1252 and trimmed; empty
        // names are skipped.
        std::size_t start = 0;
        while (start < contents->size()) {
            auto end = contents->find('\n', start);
            std::string line = contents->substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? contents->size() : end + 1;
            const std::string name = text::trim(text::fromCp1252(line.substr(0, line.find(','))));
            if (!name.empty())
                names << toQ(name);
        }
    }
    // An unreadable file, or one with no names in it, resets the test list to the folder.
    if (names.isEmpty()) {
        btnReset_Click();
        return;
    }
    names.sort(Qt::CaseInsensitive);
    lstTestFiles->clear();
    lstTestFiles->addItems(names);
    labNumFiles->setText(QString::number(lstTestFiles->count()));
}

void frmScanMarket::btnReset_Click()
{
    // Re-enables what btnNewFilters_Click and TakeSelection disabled, then runs
    // cmbDataFolders_Click as if the folder had been picked again.
    cmbDataFolders->setEnabled(true);
    btnSelectStocks->setEnabled(true);
    cmbDataFolders_Click();
}
