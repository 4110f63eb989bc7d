/*
 * Lets the user maintain either the data-folder table or the active-chart-folder table held in the
 * program state. A drive and folder browser sits on the left, the chosen table is shown in a grid
 * on the right, and a details panel takes the market code and description of a folder being added.
 * The DataFolderManager functions hold the table rules: 1-based rows, lookups, entry checks,
 * append and remove. The dialog calls them from its button handlers and edits the program-wide
 * table in place. OK writes both folder lists to disk, and closing is refused while the
 * data-folder table is empty.
 */
#include <chartdialogs/frmDataPath.h>

#include <chartdialogs/FolderWidgets.h>

#include "WindowHelpers.h"

#include <common/DataFolders.h>
#include <common/FolderFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace DataFolderManager {

namespace {

// These match the code and description boxes' maximum lengths; RowFromPanel cuts entries to these
// widths.
constexpr std::size_t kCodeLength = 4;
constexpr std::size_t kDescriptionLength = 20;

// Trims, then strips trailing slashes or backslashes, so " C:\Data\" and "C:\Data" compare equal;
// the loop stops at one character, so a bare "/" survives.
std::string comparablePath(const std::string& path)
{
    std::string p = platform::text::trim(path);
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    return p;
}

// A comma or double quote is refused in every panel field; CheckPanelEntry applies this to the
// folder, code and description.
bool holdsListSeparator(const std::string& text)
{
    return text.find_first_of(",\"") != std::string::npos;
}

} // namespace

// Rows are 1-based and searched up to Count, never past kMaxFolderEntries. Paths compare
// case-insensitively after comparablePath, so "c:\data" finds a row holding "C:\Data\". Returns 0
// when no row matches.
int16_t FindFolderRow(const DataFolderTable& table, const std::string& path)
{
    const std::string wanted = comparablePath(path);
    for (int16_t i = 1; i <= table.Count && i <= kMaxFolderEntries; ++i)
        if (platform::text::iequals(comparablePath(table.Rows[static_cast<std::size_t>(i)].Path), wanted))
            return i;
    return 0;
}

// Only the first four characters of the wanted code count, and the comparison is case-sensitive
// after trimming: "BHPX9" is looked up as "BHPX", while "bhpx" would not find "BHPX". A result of
// 0 means the code is free.
int16_t FindCodeRow(const DataFolderTable& table, const std::string& code)
{
    const std::string wanted = platform::text::trim(platform::text::leftChars(code, kCodeLength));
    for (int16_t i = 1; i <= table.Count && i <= kMaxFolderEntries; ++i)
        if (platform::text::trim(table.Rows[static_cast<std::size_t>(i)].Code) == wanted)
            return i;
    return 0;
}

// No message (nullopt) means the folder is not yet in the table; otherwise the wording names the
// market of the row that already holds it, worded for the current mode.
std::optional<Message> CheckNewFolder(const DataFolderTable& table, int16_t mode, const std::string& folder)
{
    const int16_t row = FindFolderRow(table, folder);
    if (row == 0)
        return std::nullopt;
    const std::string description = platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Description);
    if (mode == kActiveFolders)
        return Message{"This active folder already exists and contains charts for " + description + ".",
                       "Existing Folder"};
    return Message{"This data folder already exists and contains data for " + description + ".", "Existing Folder"};
}

// The checks run in a fixed order and the first failure wins, so a blank code is reported before a
// full table. The folder-on-disk test applies only to a folder being created. An existing folder
// was already checked against the table by CheckNewFolder before the panel opened. Passing every
// check yields a default-constructed PanelCheck.
PanelCheck CheckPanelEntry(const DataFolderTable& table, int16_t mode, const PanelEntry& entry)
{
    if (platform::text::trim(entry.code).empty())
        return {PanelProblem::MissingCode, {"A unique market code MUST be provided.", "Missing Market Code"}};
    if (platform::text::trim(entry.description).empty())
        return {PanelProblem::MissingDescription,
                {"A market description should be provided.", "Missing Market Descriplion"}};
    if (entry.createNew && platform::paths::isFolder(platform::paths::fromStored(platform::text::trim(entry.folder))))
        return {PanelProblem::FolderExists,
                {"This folder already exists and must be selected from the folders box.", "Existing Folder"}};
    if (const int16_t row = FindCodeRow(table, entry.code); row > 0)
        return {PanelProblem::CodeTaken,
                {"This market code already exists and is used for " +
                     platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Description) +
                     (mode == kActiveFolders ? " charts." : " data."),
                 "Existing Code"}};
    if (holdsListSeparator(entry.folder) || holdsListSeparator(entry.code) || holdsListSeparator(entry.description))
        return {PanelProblem::BadCharacter,
                {"A folder, market code or description can not hold a comma or a double quote.",
                 "Invalid Character"}};
    if (table.Count >= kMaxFolderEntries)
        return {PanelProblem::TableFull,
                {"No more than " + std::to_string(kMaxFolderEntries) +
                     " folders can be listed. Remove a folder before adding another.",
                 "Too Many Folders"}};
    return {};
}

// The path is normalised the same way as for lookups; the code and description are cut to 4 and 20
// characters but not trimmed.
DataFolderEntry RowFromPanel(const PanelEntry& entry)
{
    return {comparablePath(platform::paths::fromStored(platform::text::trim(entry.folder))),
            platform::text::leftChars(entry.code, kCodeLength),
            platform::text::leftChars(entry.description, kDescriptionLength)};
}

// Count is pre-incremented, so the new row lands at index Count and Rows[0] stays unused. A full
// table or one with a negative count is left unchanged, and false is returned.
bool AppendFolderRow(DataFolderTable& table, const DataFolderEntry& row)
{
    if (table.Count < 0 || table.Count >= kMaxFolderEntries)
        return false;
    table.Rows[static_cast<std::size_t>(++table.Count)] = row;
    return true;
}

// Later rows slide up one place and the freed last slot is blanked. With Count 3, removing row 1
// moves rows 2 and 3 to slots 1 and 2, clears slot 3 and leaves Count at 2. Rows out of range
// return false with no change.
bool RemoveFolderRow(DataFolderTable& table, int row)
{
    if (row < 1 || row > table.Count || row > kMaxFolderEntries)
        return false;
    for (int i = row; i < table.Count; ++i)
        table.Rows[static_cast<std::size_t>(i)] = table.Rows[static_cast<std::size_t>(i + 1)];
    table.Rows[static_cast<std::size_t>(table.Count)] = DataFolderEntry{};
    --table.Count;
    return true;
}

Message EmptyTableMessage(int16_t mode)
{
    return {mode == kActiveFolders ? "One active chart folder must exist." : "One data folder must exist.",
            "Unable to Delete"};
}

} // namespace DataFolderManager

using namespace DataFolderManager;

namespace {

constexpr int kBarButtonWidth = 87;
constexpr int kBarButtonCount = 2;
constexpr int kBarHeight = 17;
constexpr int kSpareGridRows = 19; // with the header, the grid has count + 20 rows

// Converts twips to whole pixels, truncating any fraction.
int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips));
}

} // namespace

frmDataPath::frmDataPath(int16_t mode, QWidget* parent) : QDialog(parent)
{
    // Any mode other than active folders falls back to data folders, so table() always names one
    // of the two tables.
    m_mode = mode == kActiveFolders ? kActiveFolders : kDataFolders;
    // Controls must exist before the title, lists and grid are filled; centring comes last so it
    // uses the filled size.
    buildControls();
    labTitle->setText(m_mode == kActiveFolders ? "Setup ACTIVE Folders" : "Setup Data Folders");
    setUpLists();
    fillGrid();
    ChartDialogs::Internal::CentreOnMainWindow(this);
}

void frmDataPath::buildControls()
{
    setWindowTitle("Data Folder Management System");
    setModal(true);
    auto* layout = new QGridLayout(this);

    labTitle = ChartDialogs::Internal::TitleLabel({}, this, 2);
    layout->addWidget(labTitle, 0, 0, 1, 2);

    const QStringList captions{"Data", "Active"};
    // The two-button strip is a picture, not real buttons. Clicks and moves reach
    // picButtonBar_MouseDown and picButtonBar_MouseMove through eventFilter, which passes the x
    // position.
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    picButtonBar->setFixedSize(kBarButtonWidth * kBarButtonCount, kBarHeight);
    picButtonBar->setPixmap(
        ToolBarFunctions::DrawButtonStripPicture(captions, kBarButtonWidth, kBarHeight, false));
    picButtonBar->setMouseTracking(true);
    picButtonBar->installEventFilter(this);
    layout->addWidget(picButtonBar, 0, 2, Qt::AlignRight);
    // picMouseOver holds the highlighted drawing of the strip and stays hidden; picSelected is
    // likewise created hidden.
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kBarButtonWidth, kBarHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    layout->addWidget(new QLabel("Drives", this), 1, 0);
    Drive1 = new DriveListBox(this);
    // A drive change reopens the folder list on the new drive.
    Drive1->onChange = [this] { Drive1_Change(); };
    layout->addWidget(Drive1, 2, 0);
    layout->addWidget(new QLabel("Folders", this), 3, 0);
    Dir1 = new DirListBox(this);
    Dir1->setMinimumWidth(220);
    layout->addWidget(Dir1, 4, 0, 4, 1);

    btnAddNew = new QPushButton("Add Existing Folder >>", this);
    btnRemove = new QPushButton("Remove     Folder >>", this);
    btnCreateNew = new QPushButton("  Create New    < Folder >", this);
    layout->addWidget(btnAddNew, 4, 1);
    layout->addWidget(btnRemove, 5, 1);
    layout->addWidget(btnCreateNew, 6, 1);
    connect(btnAddNew, &QPushButton::clicked, this, [this] { btnAddNew_Click(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemove_Click(); });
    connect(btnCreateNew, &QPushButton::clicked, this, [this] { btnCreateNew_Click(); });

    grdDataFolders = new QTableWidget(this);
    grdDataFolders->setColumnCount(3);
    grdDataFolders->verticalHeader()->hide();
    grdDataFolders->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDataFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDataFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDataFolders->setMouseTracking(true);
    // The viewport is watched because mouse moves over the grid arrive there; eventFilter uses
    // them to clear the strip highlight.
    grdDataFolders->viewport()->installEventFilter(this);
    // Column widths are given in twips; the grid's fixed width is their sum plus 240 twips.
    const int widths[] = {pixels(4300), pixels(600), pixels(1600)};
    for (int c = 0; c < 3; ++c)
        grdDataFolders->setColumnWidth(c, widths[c]);
    grdDataFolders->setFixedWidth(widths[0] + widths[1] + widths[2] + pixels(240));
    grdDataFolders->verticalHeader()->setMinimumSectionSize(pixels(295));
    grdDataFolders->verticalHeader()->setDefaultSectionSize(pixels(295));
    layout->addWidget(grdDataFolders, 1, 2, 7, 1);

    btnOK = new QPushButton("OK", this);
    btnOK->setAutoDefault(false);
    layout->addWidget(btnOK, 8, 2, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The details panel is a child frame laid over the dialog, not a separate window; showDetails
    // places it and disables everything else.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    picMarketBits = panel;
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(ChartDialogs::Internal::TitleLabel("Add Market Details", panel, 2), 0, 0, 1, 2);
    panelLayout->addWidget(new QLabel("Selected Folder", panel), 1, 0);
    txtCurrentFolder = new QLineEdit(panel);
    txtCurrentFolder->setMinimumWidth(360);
    panelLayout->addWidget(txtCurrentFolder, 1, 1);
    panelLayout->addWidget(new QLabel("Market Code", panel), 2, 0);
    txtMarketCode = new QLineEdit(panel);
    txtMarketCode->setMaxLength(4);
    panelLayout->addWidget(txtMarketCode, 2, 1);
    panelLayout->addWidget(new QLabel("Market Description  (max 20 characters)", panel), 3, 0);
    txtMarketDesc = new QLineEdit(panel);
    txtMarketDesc->setMaxLength(20);
    panelLayout->addWidget(txtMarketDesc, 3, 1);
    btnReturn = new QPushButton("OK", panel);
    btnCancel = new QPushButton("Cancel", panel);
    btnReturn->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    panelLayout->addWidget(btnReturn, 4, 0);
    panelLayout->addWidget(btnCancel, 4, 1, Qt::AlignRight);
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    // eventFilter selects the whole text when either box takes focus.
    for (QLineEdit* box : {txtMarketCode, txtMarketDesc})
        box->installEventFilter(this);
    panel->hide();
    setMouseTracking(true);
    // The dialog itself is watched so that mouse moves over its empty parts also clear the strip
    // highlight.
    installEventFilter(this);
}

// Returns a reference into the program state, so every add, remove and sort changes the live
// table; nothing reaches disk until OK.
DataFolderTable& frmDataPath::table()
{
    auto& state = programState();
    return m_mode == kActiveFolders ? state.ActiveFolders : state.DataFolders;
}

bool frmDataPath::detailsShown() const
{
    // isVisibleTo is measured against the dialog, so the answer holds even before the dialog
    // itself is shown.
    return picMarketBits->isVisibleTo(this);
}

void frmDataPath::setUpLists()
{
    const auto& state = programState();
    const std::string& current = m_mode == kActiveFolders ? state.CurrentActivePath : state.CurrentDataPath;
    Drive1->setDrive(current);
    // If the current path cannot be opened, the folder list falls back to the program folder.
    if (!Dir1->setPath(current))
        Dir1->setPath(state.ProgramFolder);
}

void frmDataPath::fillGrid()
{
    auto& rows = table();
    // Sorting reorders the live table, so grid row r shows table row r + 1, as btnRemove_Click
    // relies on.
    DataFileRoutines::SortFolderTable(rows);
    // The highlighted row number is kept, not the folder, so after a sort or removal the highlight
    // stays at the same position; a current row of -1 is clamped to 0.
    const int keep = grdDataFolders->currentRow();
    grdDataFolders->clearContents();
    grdDataFolders->setHorizontalHeaderLabels(
        {m_mode == kActiveFolders ? "Active Folders" : "Data Folders", "Code", "Description"});
    // The spare blank rows keep the grid filled; selecting one and clicking Remove changes
    // nothing.
    grdDataFolders->setRowCount(rows.Count + kSpareGridRows);
    for (int i = 1; i <= rows.Count; ++i) {
        const auto& row = rows.Rows[static_cast<std::size_t>(i)];
        const std::string texts[] = {row.Path, row.Code, row.Description};
        for (int c = 0; c < 3; ++c)
            grdDataFolders->setItem(i - 1, c, new QTableWidgetItem(QString::fromStdString(texts[c])));
    }
    grdDataFolders->setCurrentCell(std::clamp(keep, 0, grdDataFolders->rowCount() - 1), 0);
}

void frmDataPath::setBrowsingEnabled(bool enabled)
{
    // Everything outside the details panel is switched together, so the panel is the only live
    // part while it shows.
    for (QWidget* control : std::initializer_list<QWidget*>{picButtonBar, Drive1, Dir1, btnAddNew, btnRemove,
                                                            btnCreateNew, grdDataFolders, btnOK})
        control->setEnabled(enabled);
}

void frmDataPath::showDetails(bool createNew)
{
    setBrowsingEnabled(false);
    picMarketBits->adjustSize();
    // Centred across the dialog and a third of the way down.
    picMarketBits->move((width() - picMarketBits->width()) / 2, (height() - picMarketBits->height()) / 3);
    picMarketBits->raise();
    picMarketBits->show();
    m_createNew = createNew;
}

void frmDataPath::hideDetails()
{
    txtCurrentFolder->clear();
    txtMarketCode->clear();
    txtMarketDesc->clear();
    setBrowsingEnabled(true);
    m_createNew = false;
    picMarketBits->hide();
}

void frmDataPath::picButtonBar_MouseDown(int x)
{
    // Buttons are 87 pixels wide: x from 0 to 86 is button 1 (data) and 87 to 173 is button 2
    // (active). A larger x gives 3, which keeps the mode but still reloads the lists and grid.
    const int button = x / kBarButtonWidth + 1;
    if (button == 1) {
        m_mode = kDataFolders;
        labTitle->setText("Setup DATA Folders");
    } else if (button == 2) {
        m_mode = kActiveFolders;
        labTitle->setText("Setup ACTIVE Folders");
    }
    setUpLists();
    fillGrid();
}

void frmDataPath::picButtonBar_MouseMove(int x)
{
    // m_highlighted records the lit button so that RestoreButtonBar can clear it later.
    ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(x), kBarButtonWidth, kBarButtonCount,
                                         m_highlighted);
}

void frmDataPath::Drive1_Change()
{
    ChartDialogs::Internal::OpenDrive(Dir1, Drive1);
}

void frmDataPath::btnAddNew_Click()
{
    // The highlighted folder in the list is the candidate, not the folder the list has open.
    const std::string folder = Dir1->highlightedPath();
    if (const auto refusal = CheckNewFolder(table(), m_mode, folder)) {
        ChartDialogs::ShowError(*refusal);
        return;
    }
    txtCurrentFolder->setText(QString::fromStdString(folder));
    // An existing folder's path is fixed; only the code and description are typed.
    txtCurrentFolder->setEnabled(false);
    showDetails(false);
}

void frmDataPath::btnCreateNew_Click()
{
    // The box starts with the highlighted folder plus a separator and stays editable, with the
    // cursor at its end so the user types the new folder's name.
    txtCurrentFolder->setText(QString::fromStdString(platform::paths::withTrailingSeparator(Dir1->highlightedPath())));
    txtCurrentFolder->setEnabled(true);
    showDetails(true);
    txtCurrentFolder->setFocus();
    txtCurrentFolder->setCursorPosition(static_cast<int>(txtCurrentFolder->text().size()));
}

void frmDataPath::btnRemove_Click()
{
    auto& rows = table();
    if (rows.Count == 0) {
        ChartDialogs::ShowError(EmptyTableMessage(m_mode));
        return;
    }
    // Grid rows are 0-based and table rows 1-based. With no selection, currentRow is -1, giving
    // row 0, which RemoveFolderRow refuses; it also refuses a spare blank row.
    if (RemoveFolderRow(rows, grdDataFolders->currentRow() + 1))
        fillGrid();
}

void frmDataPath::btnReturn_Click()
{
    const PanelEntry entry{txtCurrentFolder->text().toStdString(), txtMarketCode->text().toStdString(),
                           txtMarketDesc->text().toStdString(), m_createNew};
    const PanelCheck check = CheckPanelEntry(table(), m_mode, entry);
    if (check.problem != PanelProblem::None) {
        ChartDialogs::ShowError(check.message);
        // After a missing description, "Not Specified" is filled in so a second OK passes that
        // check.
        if (check.problem == PanelProblem::MissingCode) {
            txtMarketCode->setFocus();
        } else if (check.problem == PanelProblem::MissingDescription) {
            txtMarketDesc->setText("Not Specified");
            txtMarketDesc->setFocus();
        }
        return;
    }
    if (m_createNew) {
        // CreateFolderPath takes a modifiable string, so a copy is passed. On failure the panel
        // stays open with its text intact.
        std::string folder = entry.folder;
        if (!FolderFunctions::CreateFolderPath(folder))
            return;
        // Refreshed so the new folder appears in the folder list.
        Dir1->refresh();
    }
    // The result is not checked, because CheckPanelEntry has already refused a full table.
    AppendFolderRow(table(), RowFromPanel(entry));
    hideDetails();
    fillGrid();
}

void frmDataPath::btnCancel_Click()
{
    hideDetails();
}

void frmDataPath::btnOK_Click()
{
    // The data-folder table is checked whichever table is on show.
    if (programState().DataFolders.Count == 0) {
        done(QDialog::Accepted); // the closing check says why the window stays
        return;
    }
    ChartDialogs::Internal::BusyCursor busy;
    // Both lists are written, in this order, whatever the mode. The first failure stops the loop
    // and leaves the window open.
    const std::pair<bool (*)(), const char*> lists[] = {{&DataFileRoutines::SaveDataFolders, "datadir.au"},
                                                        {&DataFileRoutines::SaveActiveFolders, "ActiveDir.au"}};
    for (const auto& [write, file] : lists) {
        if (!write()) {
            // The busy cursor is restored before any message, so the message shows with the normal
            // pointer.
            busy.restore();
            ChartDialogs::ShowError(Message{std::string("The folder list ") + file + " could not be written.", "File Error"});
            return;
        }
    }
    busy.restore();
    done(QDialog::Accepted);
}

void frmDataPath::done(int result)
{
    // OK, Escape and the close box all end in done, so the window cannot close by any route while
    // the data-folder table is empty.
    if (programState().DataFolders.Count == 0) {
        ChartDialogs::ShowError({"There must be at least one data folder.", "Missing Data Folder"});
        return;
    }
    QDialog::done(result);
}

bool frmDataPath::eventFilter(QObject* watched, QEvent* event)
{
    // Clicks on the strip are consumed and moves are passed on. While the strip is disabled (panel
    // open) it gets neither.
    if (watched == picButtonBar && picButtonBar->isEnabled()) {
        if (event->type() == QEvent::MouseButtonPress) {
            picButtonBar_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            picButtonBar_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            return false;
        }
    }
    if ((watched == grdDataFolders->viewport() || watched == this) && event->type() == QEvent::MouseMove)
        ToolBarFunctions::RestoreButtonBar(this, m_highlighted);
    if ((watched == txtMarketCode || watched == txtMarketDesc) && event->type() == QEvent::FocusIn)
        MiscFunctions::SelectAllText(static_cast<QWidget*>(watched));
    return QDialog::eventFilter(watched, event);
}
