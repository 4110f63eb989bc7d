/*
 * Runs the data manager's main window. It builds a fixed-size form with function buttons, a
 * data-folder box, a file-type box, a file list and a selection box, plus a hidden support frame
 * and hot spots that reveal it. Choosing a folder stores its path and 1-based table row in the
 * program state. Choosing a type stores the extension and sets the list's pattern. Picking a list
 * row fills the selection box, and typing in the box picks a row. Code that moves a box or the
 * list blocks that control's signals and then runs its handler once. After most dialogs,
 * ReloadFolderList brings the list back in step with the folder table.
 */
#include <datamanager/frmMainStartup.h>

#include "FolderComboBox.h"
#include "HotSpot.h"

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>
#include <datamanager/DataFileList.h>
#include <datamanager/Helpers.h>
#include <datamanager/CompanyNames.h>
#include <datamanager/Startup.h>
#include <datamanager/frmAdjust.h>
#include <datamanager/frmEditData.h>
#include <datamanager/frmNonTrading.h>
#include <datamanager/frmImportData.h>
#include <datamanager/frmImportTQData.h>
#include <datamanager/frmInstallData.h>
#include <datamanager/frmMergeFiles.h>

#include <chartdialogs/frmDataPath.h>

#include <common/DataFiles.h>
#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <utility>

using platform::qt::fromQString;
using platform::qt::toQString;

namespace MainWindowFunctions {

// Captions are indexed by button number, not by display row; index 5 gives "Rebuild Prices
// Database". A negative index, or one of kButtonCount or more, gives an empty string.
std::string ButtonCaption(int button)
{
    static const std::array<const char*, kButtonCount> captions = {
        "Import Data File",        "Add/Edit/Export Data File", "Adjust Data File",     "Install Historical Data",
        "Create New Data File",    "Rebuild Prices Database",   "Find Non-Trading Stocks",
        "Delete Active Charts",    "Update Company Names",      "Merge Data Files",     "Repair Data Files"};
    return button >= 0 && button < kButtonCount ? captions[static_cast<std::size_t>(button)] : "";
}

// The file name comes from InstrumentFileName for the box text and type code. A folder that
// already ends in '/' or '\' is simply prefixed, so no second separator is added. Any other
// folder, including an empty one, goes through paths::join.
std::string NamedDataFile(const std::string& folder, const std::string& boxText, const std::string& typeCode)
{
    const std::string name = DataFileRoutines::InstrumentFileName(boxText, typeCode);
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder + name;
    return platform::paths::join(folder, name);
}

std::string TypePattern(const std::string& typeCode, bool showAllCodes)
{
    return (showAllCodes ? "*." : "???.") + typeCode;
}

} // namespace MainWindowFunctions

namespace {

using namespace MainWindowFunctions;

// Window size in pixels (10140 by 6825 twips).
constexpr int kWidth = 676;
constexpr int kHeight = 455;

// The order of the function buttons from the top.
constexpr std::array<int, kButtonCount> kButtonOrder = {0, 1, 2, 3, 4, 6, 7, 9, 10, 5, 8};

// Labels are owned by the parent and are 18 pixels high. White text is for the dark background,
// and black is for captions on the light panel.
QLabel* caption(QWidget* parent, const char* text, int x, int y, int width, bool white = true)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 18);
    label->setStyleSheet(white ? "color: white;" : "color: black;");
    return label;
}
// Moves a list to position without its signals; the caller then runs the
// list's own handling once. False for a position the list does not have.
bool setPosition(QComboBox* box, int position)
{
    if (position < 0 || position >= box->count())
        return false;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(position);
    return true;
}

} // namespace

// Controls must exist before Form_Load, because Form_Load fills and selects them.
frmMainStartup::frmMainStartup(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    buildControls();
    Form_Load();
}

void frmMainStartup::buildControls()
{
    setWindowTitle("TQ-Data Manager");
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    setStyleSheet("frmMainStartup { background-color: #1d3557; }");
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x1d, 0x35, 0x57));
    setPalette(background);

    auto* logo = caption(this, "TQ-Data Manager", 15, 10, 260);
    logo->setStyleSheet("color: white; font-size: 20px; font-weight: bold;");
    logo->setFixedHeight(30);
    // Left empty here; Form_Load writes the version text.
    labVersionNum = caption(this, "", 15, 42, 260);

    btnOK = new QPushButton("Close", this);
    btnOK->setGeometry(596, 10, 64, 26);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The row sets the vertical place (75 + row * 32) and the index sets the caption and the
    // imgButton slot. Row 5 holds button 6 at y = 235, so imgButton is indexed by button number,
    // not by row.
    for (std::size_t row = 0; row < kButtonOrder.size(); ++row) {
        const int index = kButtonOrder[row];
        auto* button = new QPushButton(toQString(ButtonCaption(index)), this);
        button->setGeometry(15, 75 + static_cast<int>(row) * 32, 240, 26);
        connect(button, &QPushButton::clicked, this, [this, index] { imgButton_Click(index); });
        imgButton[static_cast<std::size_t>(index)] = button;
    }
    // Starts hidden; the Image1 hot spot shows it.
    imgButton[UpdateCompanyNames]->hide();

    // The browser.
    caption(this, "Look In:", 280, 76, 60);
    cmbDataFolders = new DataManagerInternal::FolderComboBox(this);
    cmbDataFolders->setGeometry(340, 73, 240, 24);
    // QComboBox::activated fires only on a user's choice, so code that moves the box must call
    // selectDataFolder to get the same handling.
    connect(cmbDataFolders, &QComboBox::activated, this, [this](int position) { selectDataFolder(position); });
    imgBrowse = new QPushButton("Browse", this);
    imgBrowse->setGeometry(590, 72, 70, 26);
    connect(imgBrowse, &QPushButton::clicked, this, [this] { imgBrowse_Click(); });

    caption(this, "Market Code............", 280, 106, 150);
    labMarketCode = caption(this, "N/A", 430, 106, 230);
    caption(this, "Market Description...", 280, 126, 150);
    labMarketDesc = caption(this, "N/A", 430, 126, 230);

    auto* panel = new QWidget(this);
    panel->setGeometry(272, 150, 396, 290);
    panel->setAutoFillBackground(true);
    QPalette light = panel->palette();
    light.setColor(QPalette::Window, QColor(0xe9, 0xee, 0xf3));
    panel->setPalette(light);
    // Lowering puts the panel under every sibling, including captions made before it, so they stay
    // visible on top.
    panel->lower();

    caption(this, "Select Instrument", 280, 156, 150, false);
    txtSelectedInstrument = new QLineEdit("*.*", this);
    txtSelectedInstrument->setGeometry(280, 176, 160, 24);
    // The filter swallows Enter, marks typing and selects all text on focus; see eventFilter.
    txtSelectedInstrument->installEventFilter(this);
    connect(txtSelectedInstrument, &QLineEdit::textChanged, this, [this] { txtSelectedInstrument_Change(); });
    chkShowAllCodes = new QCheckBox("Show all Instruments", this);
    chkShowAllCodes->setGeometry(450, 178, 200, 20);
    connect(chkShowAllCodes, &QCheckBox::clicked, this, [this] { chkShowAllCodes_Click(); });

    // The list is narrow enough to leave a column on its right for Delete,
    // Stop and the support frame, so the frame never covers a function
    // button or the browser when it is revealed.
    File1 = new DataFileList(this);
    File1->setGeometry(280, 206, 170, 196);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The keys move the selection with the current row; the mouse makes the
    // row current before it selects it, so a click is heard once it is
    // done, also on the row already current.
    connect(File1, &QListWidget::currentRowChanged, this, [this] { File1_Click(); });
    connect(File1, &QListWidget::itemClicked, this, [this] { File1_Click(); });
    imgDelete = new QPushButton("<< Delete", this);
    imgDelete->setGeometry(460, 206, 90, 26);
    connect(imgDelete, &QPushButton::clicked, this, [this] { imgDelete_Click(); });
    imgStop = new QPushButton("Stop", this);
    imgStop->setGeometry(460, 236, 90, 26);
    connect(imgStop, &QPushButton::clicked, this, [this] { imgStop_Click(); });

    caption(this, "File Type", 280, 412, 60, false);
    cmbInstrumentType = new QComboBox(this);
    cmbInstrumentType->setGeometry(340, 409, 240, 24);
    connect(cmbInstrumentType, &QComboBox::activated, this, [this](int position) { selectInstrumentType(position); });

    // The support frame, shown by its hot spot.
    fmeConvert = new QGroupBox("Support Use Only", this);
    fmeConvert->setGeometry(458, 266, 204, 138);
    fmeConvert->setAutoFillBackground(true);
    QPalette white = fmeConvert->palette();
    white.setColor(QPalette::Window, Qt::white);
    fmeConvert->setPalette(white);
    // Each entry pairs a member slot with its caption. The members are only set inside the loop
    // below, so the connections must come after it.
    const std::array<std::pair<QPushButton**, const char*>, 5> tools = {{{&btnAscii, "Convert All EOD Files to CSV"},
                                                                         {&btnAbort, "Stop Conversion"},
                                                                         {&btnMinToCSV, "Convert All MIN Files to CSV"},
                                                                         {&Command4, "Get an EOD Price Record "},
                                                                         {&Command3, "Get File Start dates"}}};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        auto* button = new QPushButton(tools[i].second, fmeConvert);
        button->setGeometry(6, 20 + static_cast<int>(i) * 23, 192, 22);
        *tools[i].first = button;
    }
    // The buttons are stacked 23 pixels apart from y = 20 inside the frame.
    connect(btnAscii, &QPushButton::clicked, this, [this] { btnAscii_Click(); });
    connect(btnMinToCSV, &QPushButton::clicked, this, [this] { btnMinToCSV_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });
    btnAbort->setEnabled(false);
    fmeConvert->hide();

    // Three hot spots. The bottom-left one shows Update Company Names, the one on the File Type
    // caption shows the support frame, and the bottom-right one opens the TQ import dialog.
    Image1 = new DataManagerInternal::HotSpot(this, [this] { Image1_Click(); });
    Image1->setGeometry(3, 428, 20, 27);
    Image4 = new DataManagerInternal::HotSpot(this, [this] { Image4_Click(); });
    // On the "File Type" caption.
    Image4->setGeometry(275, 414, 60, 12);
    Image3 = new DataManagerInternal::HotSpot(this, [this] { Image3_Click(); });
    Image3->setGeometry(598, 428, 78, 27);
}

// m_isLoading holds off the activation refresh and the Show-all handler while the controls are
// filled.
void frmMainStartup::Form_Load()
{
    auto& state = programState();
    auto& manager = dataManagerState();
    m_isLoading = true;
    state.StopRequested.clear();
    imgStop->setEnabled(false);
    manager.NewFileMode = false;

    DataManagerStartup::AnnounceDataManager();
    labVersionNum->setText(toQString("Version Number: " + manager.DataManagerVersion));
    chkShowAllCodes->setChecked(manager.ShowAllCodes);

    {
        // The chosen type is the one whose code equals the trimmed, upper-cased current extension;
        // " eod" matches "EOD". With no match the first type is used. The folder box is only
        // filled later, so the type handler runs before any folder is listed; selecting the folder
        // below then sets the list's real path.
        const QSignalBlocker blocker(cmbInstrumentType);
        cmbInstrumentType->clear();
        int chosen = 0;
        for (std::size_t i = 0; i < manager.DataFileTypes.size(); ++i) {
            cmbInstrumentType->addItem(toQString(manager.DataFileTypes[i]));
            if (DataManagerHelpers::FileTypeCode(manager.DataFileTypes[i]) ==
                platform::text::upper(platform::text::trim(manager.CurrentDataExtension)))
                chosen = static_cast<int>(i);
        }
        selectInstrumentType(chosen);
    }

    fillFolderList();
    // CurrentFolderIndex is a 1-based table row while box positions are 0-based, hence the minus
    // one. A stored row past the table's count falls back to row 1.
    if (state.CurrentFolderIndex > state.DataFolders.Count)
        state.CurrentFolderIndex = 1;
    selectDataFolder(state.CurrentFolderIndex - 1);
    // The labels are set again here, so they also update when the position is not in the box and
    // no handler ran.
    showMarketOfRow(state.CurrentFolderIndex);

    // Records the running version in the INI file.
    MainIni::WriteINI("Version - RizuVorovod", manager.DataManagerVersion);
    m_isLoading = false;
}

void frmMainStartup::Form_Unload()
{
    // The flag makes the "not running" mark get written only once, however often unload is
    // reached.
    if (m_unloaded)
        return;
    m_unloaded = true;
    DataManagerStartup::WriteDataManagerRunning("0");
}

void frmMainStartup::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmMainStartup::changeEvent(QEvent* event)
{
    // Each time the window becomes active, the list is checked against the disk, so files changed
    // while other windows had focus show up. Busy or loading states skip it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_isBusy && !m_isLoading)
        refreshFileList();
    QWidget::changeEvent(event);
}

// Nothing is done when the list has no path or the matching files equal the listed names.
// Otherwise the list reloads with its signals blocked, so the selection box is not overwritten.
// The previously selected name is selected again if it is still there, and the scroll position is
// restored.
void frmMainStartup::refreshFileList()
{
    if (File1->path().empty() ||
        FolderLists::MatchingFiles(File1->path(), File1->pattern()) == File1->names())
        return;
    const std::string selected = File1->currentName();
    const int top = File1->verticalScrollBar()->value();
    const QSignalBlocker blocker(File1);
    File1->refresh();
    const auto names = File1->names();
    const auto at = std::find(names.begin(), names.end(), selected);
    if (!selected.empty() && at != names.end())
        File1->setCurrentRow(static_cast<int>(at - names.begin()));
    File1->verticalScrollBar()->setValue(top);
}

void frmMainStartup::btnOK_Click()
{
    close();
}

// Both stop buttons set the shared StopRequested flag, which long operations receive and poll.
void frmMainStartup::btnAbort_Click()
{
    programState().StopRequested.request();
}

void frmMainStartup::imgStop_Click()
{
    programState().StopRequested.request();
}

void frmMainStartup::Image1_Click()
{
    imgButton[UpdateCompanyNames]->show();
}

void frmMainStartup::Image4_Click()
{
    fmeConvert->show();
    fmeConvert->raise();
}

void frmMainStartup::Image3_Click()
{
    frmImportTQData window(this);
    window.exec();
    // Delivered end-of-day files may have come into the listed folder.
    ReloadFolderList();
}

void frmMainStartup::imgButton_Click(int index)
{
    // Disabled buttons are ignored; while active-chart mode is on, every button except
    // ActiveCharts is disabled. Pending events are handled before the action starts.
    if (index < 0 || index >= kButtonCount || !imgButton[static_cast<std::size_t>(index)]->isEnabled())
        return;
    platform::processEventsAndCheck(nullptr);
    runButtonAction(index);
}

void frmMainStartup::runButtonAction(int index)
{
    switch (index) {
    case ImportDataFile: openTextImport(); break;
    case EditDataFile: editNamedFile(false); break;
    case AdjustDataFile: editNamedFile(true); break;
    case CreateNewDataFile: createNewDataFile(); break;
    // The same button toggles active-chart mode; while the mode is on, its caption reads "Reset
    // Data Files".
    case ActiveCharts:
        if (m_activeChartMode)
            leaveActiveChartMode();
        else
            enterActiveChartMode();
        break;
    case InstallHistoricalData: installHistoricalData(); break;
    case RebuildPricesDatabase: rebuildPricesDatabase(); break;
    case FindNonTrading: findNonTrading(); break;
    case UpdateCompanyNames: updateCompanyNames(); break;
    case MergeDataFiles: mergeDataFiles(); break;
    case RepairDataFiles: repairDataFiles(); break;
    default: break;
    }
}

void frmMainStartup::openTextImport()
{
    frmImportData window(this);
    // The import dialog takes the main window's exact position and size.
    window.setGeometry(geometry());
    window.exec();
    ReloadFolderList();
}

void frmMainStartup::updateCompanyNames()
{
    // Stop is enabled and the flag is cleared before the run. The flag is cleared again
    // afterwards, so a late Stop press cannot carry over into the next operation.
    imgStop->setEnabled(true);
    programState().StopRequested.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<CompanyNames::NotWritten> notWritten;
    // UpdateFolder works on the folder box text and returns how many files were updated. Files it
    // could not write are added to notWritten. The callback beeps and asks before a stop is
    // honoured; the stop goes ahead only on Yes.
    const int32_t updated = CompanyNames::UpdateFolder(
        fromQString(cmbDataFolders->currentText()), programState().StopRequested,
        [] {
            platform::Beep();
            return platform::MsgBox("Are you sure you want to STOP this operation now?",
                                    platform::MB_YesNo | platform::MB_Question, "Stop Import Function") == platform::IDYES;
        },
        &notWritten);
    QApplication::restoreOverrideCursor();
    imgStop->setEnabled(false);
    programState().StopRequested.clear();
    // The summary is shown as critical when any file was not written, and as information
    // otherwise.
    platform::MsgBox(CompanyNames::UpdateSummary(updated, notWritten),
                     notWritten.empty() ? platform::MB_Information : platform::MB_Critical, "File Information");
}

void frmMainStartup::findNonTrading()
{
    frmNonTrading window(this);
    window.exec();
    ReloadFolderList();
}

void frmMainStartup::mergeDataFiles()
{
    frmMergeFiles window(this);
    window.exec();
    ReloadFolderList();
}

void frmMainStartup::installHistoricalData()
{
    frmInstallData window(this);
    window.exec();
    ReloadFolderList();
}

// Adjust leaves NewFileMode alone, and the list is not reloaded after it; editing clears
// NewFileMode and reloads afterwards.
void frmMainStartup::editNamedFile(bool adjust)
{
    auto& manager = dataManagerState();
    if (!adjust)
        manager.NewFileMode = false;
    // The path is the list's folder plus the selection box text, named with the current type's
    // code.
    manager.SelectedFilePath = NamedDataFile(File1->path(), fromQString(txtSelectedInstrument->text()),
                                             DataManagerHelpers::FileTypeCode(fromQString(cmbInstrumentType->currentText())));
    if (!platform::fileExists(platform::paths::resolve(manager.SelectedFilePath))) {
        platform::MsgBox("The selected file can not be found. Select another file to continue.", platform::MB_Critical,
                         "File Error");
        return;
    }
    if (!adjust) {
        frmEditData window(this);
        window.move(mapToGlobal(QPoint(0, 0)));
        window.exec();
        ReloadFolderList();
        return;
    }
    frmAdjust window(this);
    window.exec();
}

void frmMainStartup::createNewDataFile()
{
    auto& manager = dataManagerState();
    platform::FileDialogRequest request;
    request.title = "Create New Data File";
    // With extension "EOD", the dialog suggests "*.EOD" and filters on "EOD|*.EOD".
    request.fileName = "*." + manager.CurrentDataExtension;
    request.filter = manager.CurrentDataExtension + "|*." + manager.CurrentDataExtension;
    request.initialFolder = fromQString(cmbDataFolders->currentText());
    // An existing file is refused below with the system's own message.
    request.confirmOverwrite = false;
    // The captured type code turns whatever name is typed into a data file name in the typed
    // folder.
    request.writtenAs = [code = DataManagerHelpers::FileTypeCode(fromQString(cmbInstrumentType->currentText()))](
                            const std::string& typed) {
        return NamedDataFile(platform::paths::parent(typed), platform::paths::fileName(typed), code);
    };
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen)
        return;
    manager.SelectedFilePath = *chosen;
    if (platform::fileExists(platform::paths::resolve(manager.SelectedFilePath))) {
        platform::Beep();
        platform::MsgBox("This file exists, use the Add/Edit button to edit the data.", platform::MB_Critical,
                         "Existing Data File");
        return;
    }
    // NewFileMode is true only while the edit dialog exists. The inner block destroys the dialog
    // before the flag is cleared and the list reloads.
    manager.NewFileMode = true;
    {
        frmEditData window(this);
        window.move(mapToGlobal(QPoint(0, 0)));
        window.exec();
    }
    manager.NewFileMode = false;
    ReloadFolderList();
}

void frmMainStartup::enterActiveChartMode()
{
    for (int i = 0; i < kButtonCount; ++i)
        if (i != ActiveCharts)
            imgButton[static_cast<std::size_t>(i)]->setEnabled(false);
    // Both positions are saved so leaving the mode can restore them. The type switches to the last
    // entry before the active-chart folder is appended, and the type handler reads the folder
    // box's current text.
    m_savedTypeListIndex = cmbInstrumentType->currentIndex();
    selectInstrumentType(cmbInstrumentType->count() - 1);
    m_savedFolderListIndex = cmbDataFolders->currentIndex();
    {
        const QSignalBlocker blocker(cmbDataFolders);
        // The active-chart path is appended as a temporary last entry with signals blocked, then
        // selected through the normal handler.
        cmbDataFolders->addItem(toQString(programState().CurrentActivePath));
    }
    m_activeChartMode = true;
    selectDataFolder(cmbDataFolders->count() - 1);
    cmbInstrumentType->setEnabled(false);
    // Set after the type handler, so this pattern replaces the one that handler chose.
    File1->setPattern("*.ACT");
    imgButton[ActiveCharts]->setText("Reset Data Files");
    clearSelectionBox();
}

void frmMainStartup::leaveActiveChartMode()
{
    // Every button is enabled again, including ones that were never disabled.
    for (auto* button : imgButton)
        button->setEnabled(true);
    m_activeChartMode = false;
    // The active-chart folder leaves the list again, so it is never chosen
    // as a data folder.
    {
        const QSignalBlocker blocker(cmbDataFolders);
        cmbDataFolders->removeItem(cmbDataFolders->count() - 1);
    }
    selectDataFolder(m_savedFolderListIndex);
    selectInstrumentType(m_savedTypeListIndex);
    cmbInstrumentType->setEnabled(true);
    File1->setPattern("*.EOD");
    imgButton[ActiveCharts]->setText(toQString(ButtonCaption(ActiveCharts)));
    clearSelectionBox();
}

// Signals are blocked so that clearing the box does not start a prefix search that would reselect
// a file.
void frmMainStartup::clearSelectionBox()
{
    const QSignalBlocker blocker(txtSelectedInstrument);
    txtSelectedInstrument->clear();
}

// Only rows 1 to Count are listed, so box position p always stands for table row p + 1. Paths are
// trimmed.
void frmMainStartup::fillFolderList()
{
    const auto& table = programState().DataFolders;
    const QSignalBlocker blocker(cmbDataFolders);
    cmbDataFolders->clear();
    for (int i = 1; i <= table.Count; ++i)
        cmbDataFolders->addItem(toQString(platform::text::trim(table.Rows[static_cast<std::size_t>(i)].Path)));
}

void frmMainStartup::showMarketOfRow(int row)
{
    const auto& table = programState().DataFolders;
    // A row outside 1 to Count blanks both labels; Rows[0] is read then but not shown.
    const bool inTable = row >= 1 && row <= table.Count;
    const auto& entry = table.Rows[static_cast<std::size_t>(inTable ? row : 0)];
    labMarketCode->setText(inTable ? toQString(platform::text::trim(entry.Code)) : QString());
    labMarketDesc->setText(inTable ? toQString(platform::text::trim(entry.Description)) : QString());
}

bool frmMainStartup::applyDataFolder(int position)
{
    // The labels update even when the folder turns out not to exist. On success, position 2 is
    // stored as folder index 3.
    showMarketOfRow(position + 1);
    if (!File1->setPath(fromQString(cmbDataFolders->itemText(position))))
        return false;
    auto& state = programState();
    state.CurrentDataPath = File1->path();
    state.CurrentFolderIndex = static_cast<int16_t>(position + 1);
    File1->refresh();
    platform::processEventsAndCheck(nullptr);
    return true;
}

void frmMainStartup::selectDataFolder(int position)
{
    if (setPosition(cmbDataFolders, position))
        cmbDataFolders_Click();
}

void frmMainStartup::cmbDataFolders_Click()
{
    auto& state = programState();
    // Fallback order: the chosen folder, then the previously stored one (unless it is the same
    // position), then the stored data path, or the program folder if that path no longer exists.
    if (applyDataFolder(cmbDataFolders->currentIndex()))
        return;
    // The chosen folder is missing: the previous choice comes back, silently.
    const int previous = state.CurrentFolderIndex - 1;
    if (previous >= 0 && previous < cmbDataFolders->count() && previous != cmbDataFolders->currentIndex()) {
        const QSignalBlocker blocker(cmbDataFolders);
        // Putting the old entry back with signals blocked keeps this handler from running again.
        cmbDataFolders->setCurrentIndex(previous);
        if (applyDataFolder(previous))
            return;
    }
    if (!platform::folderExists(platform::paths::resolve(state.CurrentDataPath)))
        state.CurrentDataPath = state.ProgramFolder;
    File1->setPath(state.CurrentDataPath);
    File1->refresh();
}

void frmMainStartup::selectInstrumentType(int position)
{
    if (setPosition(cmbInstrumentType, position))
        cmbInstrumentType_Click();
}

void frmMainStartup::cmbInstrumentType_Click()
{
    const std::string code = DataManagerHelpers::FileTypeCode(fromQString(cmbInstrumentType->currentText()));
    dataManagerState().CurrentDataExtension = code;
    // The list's existing path is kept when the box's folder cannot be set. A drive root is used
    // only when the list has no path at all.
    if (!File1->setPath(fromQString(cmbDataFolders->currentText())) && File1->path().empty())
        File1->setPath(platform::paths::fromStored("C:\\"));
    File1->setPattern(TypePattern(code, chkShowAllCodes->isChecked()));
    // With two or more matching files, the first one is selected. Otherwise the box shows the
    // pattern, for example "*.EOD", and no row is selected.
    if (File1->count() >= 2)
        selectFile(0);
    else
        txtSelectedInstrument->setText(toQString("*." + code));
}

void frmMainStartup::chkShowAllCodes_Click()
{
    // Setting the check box during load must not reload the list.
    if (!m_isLoading)
        cmbInstrumentType_Click();
}

// The row is set with signals blocked and scrolled to the top, and then the click handling runs
// exactly once.
void frmMainStartup::selectFile(int position)
{
    {
        const QSignalBlocker blocker(File1);
        File1->setCurrentRow(position);
    }
    if (File1->item(position))
        File1->scrollToItem(File1->item(position), QAbstractItemView::PositionAtTop);
    File1_Click();
}

void frmMainStartup::File1_Click()
{
    // While busy, selections are ignored.
    if (m_isBusy)
        return;
    const std::string name = File1->currentName();
    if (name.empty())
        return;
    // Remembers the full path of the picked name.
    m_selectedDataFile = File1->pathOf(name);
    // While the user is typing, the typed prefix is kept rather than replaced by the full name.
    // Typing mode ends only after the file's header is read successfully.
    if (!m_isTyping)
        txtSelectedInstrument->setText(toQString(name));
    if (DataManagerFiles::GetEODFileHeader(m_selectedDataFile))
        m_isTyping = false;
}

void frmMainStartup::txtSelectedInstrument_Change()
{
    // m_inChange stops re-entry when selecting a row writes to this box and fires textChanged
    // again.
    if (m_inChange)
        return;
    m_inChange = true;
    const std::string text = fromQString(txtSelectedInstrument->text());
    // An empty box selects row 0. Otherwise the row comes from findPrefix, and a row outside the
    // list just repeats the click handling for the current row.
    const int found = text.empty() ? 0 : File1->findPrefix(text);
    if (found >= 0 && found < File1->count())
        selectFile(found);
    else
        File1_Click();
    m_inChange = false;
}

bool frmMainStartup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSelectedInstrument) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Returning true consumes Enter, so it never reaches the line edit.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return true;
            // Only keys that produce text count as typing; arrows and modifiers do not.
            if (!key->text().isEmpty())
                m_isTyping = true;
        } else if (event->type() == QEvent::FocusIn) {
            MiscFunctions::SelectAllText(txtSelectedInstrument);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMainStartup::imgBrowse_Click()
{
    auto& state = programState();
    // The folder manager dialog may change the folder table, so the box is refilled. A stored
    // index past the new count selects the first position.
    frmDataPath manager(DataFolderManager::kDataFolders, this);
    manager.exec();
    fillFolderList();
    selectDataFolder(state.CurrentFolderIndex > state.DataFolders.Count ? 0 : state.CurrentFolderIndex - 1);
}

void frmMainStartup::ReloadFolderList()
{
    auto& state = programState();
    fillFolderList();
    // The index is clamped to rows 1 to Count; with Count 3 and index 5, row 1 at position 0 is
    // used.
    if (state.CurrentFolderIndex > state.DataFolders.Count || state.CurrentFolderIndex < 1)
        state.CurrentFolderIndex = 1;
    selectDataFolder(state.CurrentFolderIndex - 1);
    showMarketOfRow(state.CurrentFolderIndex);
    const std::string folder =
        platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(state.CurrentFolderIndex)].Path);
    // The list path is set straight from the table row, so a missing folder is reported here even
    // if the selection fell back to another folder. The list then shows the program folder.
    if (!File1->setPath(folder)) {
        platform::Beep();
        platform::MsgBox("The selected folder " + folder +
                             " does not exist. Click the 'Browse' button to create this folder.",
                         platform::MB_Critical, "Path Error");
        File1->setPath(state.ProgramFolder);
    }
    File1->refresh();
}

void frmMainStartup::imgDelete_Click()
{
    // An empty list returns without a message; a list with no selected name beeps and explains.
    if (File1->count() == 0)
        return;
    const std::string name = File1->currentName();
    if (name.empty()) {
        platform::Beep();
        platform::MsgBox("No file has been selected.", platform::MB_Critical, "Delete File");
        return;
    }
    if (platform::MsgBox("File " + name + " is about to be deleted. CONTINUE?", platform::MB_YesNo + platform::MB_Question,
                         "Delete File") != platform::IDYES)
        return;
    // The list reloads and the selection box is cleared, with signals blocked, after the delete.
    DataManagerHelpers::DeleteDataFile(File1->pathOf(name));
    File1->refresh();
    clearSelectionBox();
}
