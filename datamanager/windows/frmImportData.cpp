/*
 * A fixed-size dialog that imports price text files into a chosen data folder, with every control
 * placed by hand in buildControls and filled by Form_Load from the INI file and the shared data
 * manager state. Files come either from the folder listing in File1 or from the name list in
 * List1, which is filled from the import-list file or from DDE commands. In list mode a
 * single-shot timer presses Import once loading ends. btnImport_Click gathers the controls into
 * ImportSettings, hands the names to TextImport::RunImport and shows progress through a label
 * observer, keeping the refused lines for their own dialog. Form_Unload saves the settings once,
 * guarded by m_unloaded.
 */
#include <datamanager/frmImportData.h>

#include "../mainwindow/FolderComboBox.h"
#include "../mainwindow/HotSpot.h"

#include <datamanager/DataManagerState.h>
#include <datamanager/DataFileList.h>
#include <datamanager/Helpers.h>
#include <datamanager/Startup.h>

#include <chartdialogs/frmBrowse.h>
#include <chartdialogs/frmDataPath.h>

#include <common/FolderFunctions.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/ddeitem.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using platform::qt::fromQString;
using platform::qt::toQString;

namespace ImportWindowFunctions {

// The entries follow the order of the lists in readSettings and saveSettings: the five setting
// lists first, then the field lists in position order. Each entry gives the INI key, the default
// text and the lowest and highest list index allowed.
const std::array<ImportIniKey, 15>& ListIndexKeys()
{
    static const std::array<ImportIniKey, 15> keys = {{
        {"Import File Type", "0", 0, 3},
        {"Import Data Currency", "1", 0, 1},
        {"Import Date Format", "0", 0, 5},
        {"Import Date Seperator", "0", 0, 3},
        {"Import Num Fields", "2", 0, 5},
        {"Import Field1", "1", 0, 11},
        {"Import Field2", "0", 0, 11},
        {"Import Field3", "5", 0, 11},
        {"Import Field4", "6", 0, 11},
        {"Import Field5", "7", 0, 11},
        {"Import Field6", "8", 0, 11},
        {"Import Field7", "9", 0, 11},
        {"Import Field8", "11", 0, 11},
        {"Import Field9", "11", 0, 11},
        {"Import Field10", "11", 0, 11},
    }};
    return keys;
}

namespace {

// Indexes 0 to 3 match the first four entries of kFileTypes; index 4, "All Files", has no
// extension here.
constexpr std::array<const char*, 4> kTypeExtensions = {"TXT", "CSV", "HIS", "MTS"};

} // namespace

// For example, 1 gives "*.CSV", while 4 or -1 gives "*.*".
std::string TypePattern(int fileType)
{
    return fileType >= 0 && fileType < 4 ? std::string("*.") + kTypeExtensions[static_cast<std::size_t>(fileType)]
                                         : "*.*";
}

// Outside 0 to 3 this gives "*", but enableHideButtons keeps the backup buttons, which build
// patterns from it, off for those types.
std::string TypeExtension(int fileType)
{
    return fileType >= 0 && fileType < 4 ? kTypeExtensions[static_cast<std::size_t>(fileType)] : "*";
}

// Splits the file on commas and line breaks, trims each piece, strips one pair of enclosing quotes
// and drops empty pieces, so "\"A.TXT\", B.TXT\r\n" gives A.TXT and B.TXT. refusal may be null. An
// unreadable file gives an empty list with no refusal; a refused one gives an empty list and the
// reason.
std::vector<std::string> ReadImportList(const std::string& path, std::string* refusal)
{
    std::vector<std::string> names;
    if (refusal)
        refusal->clear();
    const auto read = platform::readOutsideTextFile(path);
    if (!read)
        return names;
    if (!read->refusal.empty()) {
        if (refusal)
            *refusal = read->refusal;
        return names;
    }
    // The text is decoded from Windows-1252 before it is split.
    const std::string text = platform::text::fromCp1252(read->text);
    std::string item;
    auto take = [&] {
        std::string name = platform::text::trim(item);
        // Quotes are stripped only when both ends have one, and the inside is trimmed again, so
        // "\" A \"" becomes A.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = platform::text::trim(name.substr(1, name.size() - 2));
        if (!name.empty())
            names.push_back(name);
        item.clear();
    };
    // A CRLF ends an item at the CR and then yields an empty one at the LF, which take drops.
    for (char c : text) {
        if (c == ',' || c == '\r' || c == '\n')
            take();
        else
            item += c;
    }
    // Takes the last item, which has no separator after it.
    take();
    return names;
}

} // namespace ImportWindowFunctions

namespace {

using namespace ImportWindowFunctions;

constexpr int kWidth = 676;
constexpr int kHeight = 455;

// The position of each entry is the file type index saved as "Import File Type".
const std::array<const char*, 5> kFileTypes = {"Text Files *.TXT", "Comma Delimited Files *.CSV",
                                              "History Files *.HIS", "InfoScan Files *.MTS", "All Files *.*"};

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

QComboBox* list(QWidget* parent, std::initializer_list<const char*> entries, int x, int y, int width)
{
    auto* box = new QComboBox(parent);
    for (const char* entry : entries)
        box->addItem(entry);
    box->setGeometry(x, y, width, 24);
    return box;
}

QPushButton* button(QWidget* parent, const char* text, int x, int y, int width, int height = 24)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setGeometry(x, y, width, height);
    return pushButton;
}

// The INI stores a ticked box as "-1" and an unticked one as "0"; readSettings counts any nonzero
// leading number as ticked.
std::string checkValue(const QCheckBox* box)
{
    return box->isChecked() ? "-1" : "0";
}

// The import's progress in the window's labels.
class LabelObserver : public TextImport::ImportObserver {
public:
    // Holds raw pointers to labels owned by the dialog; it lives on the stack only for the length
    // of one run in btnImport_Click.
    LabelObserver(QLabel* current, QLabel* updating) : m_current(current), m_updating(updating) {}
    void currentFile(const std::string& name) override { m_current->setText(toQString(name)); }
    void updating(const std::string& text) override { m_updating->setText(toQString(text)); }

private:
    QLabel* m_current;
    QLabel* m_updating;
};

} // namespace

// buildControls must come first, because Form_Load fills and reads the controls it creates.
frmImportData::frmImportData(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    buildControls();
    Form_Load();
}

frmImportData::~frmImportData() = default;

// Uses absolute geometry and no layouts. Every widget is parented to the dialog, so Qt deletes it
// along with the dialog.
void frmImportData::buildControls()
{
    setWindowTitle("TQ-Data Manager - Import Text File");
    setFixedSize(kWidth, kHeight);

    caption(this, "Look In:", 10, 10, 60);
    txtImportFolder = new QLineEdit(this);
    txtImportFolder->setGeometry(70, 8, 190, 24);
    btnBrowse = button(this, "Browse", 265, 8, 65);
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(txtImportFolder, &QLineEdit::editingFinished, this, [this] { txtImportFolder_Changed(); });

    caption(this, "Import Files", 10, 36, 200);
    File1 = new DataFileList(this);
    File1->setGeometry(10, 56, 320, 198);
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1 = new QListWidget(this);
    // List1 takes File1's rectangle; showImportList keeps exactly one of the two visible.
    List1->setGeometry(File1->geometry());
    List1->hide();

    caption(this, "File Type", 10, 262, 65);
    cmbInstrumentType = new QComboBox(this);
    for (const char* type : kFileTypes)
        cmbInstrumentType->addItem(type);
    cmbInstrumentType->setGeometry(80, 260, 250, 24);
    // activated fires only on a user choice, so readSettings calls cmbInstrumentType_Click itself
    // after setting the index.
    connect(cmbInstrumentType, &QComboBox::activated, this, [this] { cmbInstrumentType_Click(); });

    btnShowBackup = button(this, "Show Backup", 10, 290, 95);
    btnShowMain = button(this, "Show Files", 109, 290, 75);
    btnHide = button(this, "Hide", 188, 290, 68);
    btnRestore = button(this, "Restore", 260, 290, 70);
    btnRestore->setEnabled(false);
    connect(btnShowBackup, &QPushButton::clicked, this, [this] { btnShowBackup_Click(); });
    connect(btnShowMain, &QPushButton::clicked, this, [this] { btnShowMain_Click(); });
    connect(btnHide, &QPushButton::clicked, this, [this] { btnHide_Click(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { btnRestore_Click(); });

    caption(this, "Last File Imported:-", 10, 322, 130);
    labImportFile = caption(this, "", 140, 322, 190);
    caption(this, "Now Importing File:-", 10, 344, 130);
    labCurrentRead = caption(this, "Nothing", 140, 344, 190);
    caption(this, "Updating:-", 10, 366, 130);
    // Two lines: a run that left lines out says how many there.
    labUpdating = caption(this, "", 140, 366, 190);
    labUpdating->setGeometry(140, 368, 190, 30);
    labUpdating->setWordWrap(true);
    labUpdating->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnImport = button(this, "Import", 10, 398, 110, 30);
    // Import and Stop share one place; a run swaps them and swaps them back when it ends.
    btnAbort = button(this, "&Stop", 10, 398, 110, 30);
    btnAbort->hide();
    // The lines a run refused stay to be seen after its message has gone.
    btnRefusedLines = button(this, "Refused Lines", 124, 398, 92, 30);
    btnRefusedLines->setEnabled(false);
    connect(btnRefusedLines, &QPushButton::clicked, this, [this] { btnRefusedLines_Click(); });
    btnOK = button(this, "Close", 220, 398, 110, 30);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImport_Click(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    chkNoDataBase = new QCheckBox("Do not update the last price database", this);
    chkNoDataBase->setGeometry(24, 434, 300, 18);
    chkNoDataBase->hide();
    Image1 = new DataManagerInternal::HotSpot(this, [this] { Image1_Click(); });
    Image1->setGeometry(0, 437, 16, 18);

    // The settings panel.
    auto* picImportData = new QFrame(this);
    picImportData->setGeometry(340, 4, 330, 446);
    picImportData->setFrameShape(QFrame::StyledPanel);
    // Lowering keeps the panel under every sibling, so the settings captions and lists draw on top
    // of it.
    picImportData->lower();
    caption(this, "Price Format", 350, 10, 110);
    cmbCentsDollars = list(this, {"Dollars", "Cents"}, 470, 8, 190);
    caption(this, "Date Format", 350, 36, 110);
    cmbDateFormat = new QComboBox(this);
    for (const char* format : TextImport::kDateFormats)
        cmbDateFormat->addItem(format);
    cmbDateFormat->setGeometry(470, 34, 190, 24);
    caption(this, "Date Delimiter", 350, 62, 110);
    cmbDateDelimiter = list(this, {"None", "/", "-", "Space"}, 470, 60, 190);
    chkUpdateTradedOnly = new QCheckBox("Update traded instruments only", this);
    chkUpdateTradedOnly->setGeometry(350, 88, 310, 20);
    chkAutoHide = new QCheckBox("Automatically hide files after processing", this);
    chkAutoHide->setGeometry(350, 108, 310, 20);
    chkIgnorHeaderLine = new QCheckBox("Ignor the first line in the file as it is a header line", this);
    chkIgnorHeaderLine->setGeometry(350, 128, 315, 20);

    auto* line = new QFrame(this);
    line->setGeometry(345, 152, 320, 2);
    line->setFrameShape(QFrame::HLine);

    labFolderDesc = caption(this, "Output Folder", 350, 158, 310);
    QFont bold = labFolderDesc->font();
    bold.setBold(true);
    labFolderDesc->setFont(bold);
    caption(this, "Store In:", 350, 182, 60);
    CmbDataFolders = new DataManagerInternal::FolderComboBox(this);
    CmbDataFolders->setGeometry(410, 180, 185, 24);
    connect(CmbDataFolders, &QComboBox::activated, this, [this] { CmbDataFolders_Click(); });
    btnBrowse2 = button(this, "Folders", 600, 180, 60);
    connect(btnBrowse2, &QPushButton::clicked, this, [this] { btnBrowse2_Click(); });
    caption(this, "File Extn:", 350, 208, 60);
    cmbMarket = new QComboBox(this);
    cmbMarket->setGeometry(410, 206, 250, 24);

    auto* layoutHeading = caption(this, "Text File Layout", 350, 236, 130);
    layoutHeading->setFont(bold);
    caption(this, "Number of Fields", 490, 236, 100);
    cmbNumFields = new QComboBox(this);
    for (int count : TextImport::kFieldCounts)
        cmbNumFields->addItem(QString::number(count));
    cmbNumFields->setGeometry(600, 234, 60, 24);
    connect(cmbNumFields, &QComboBox::activated, this, [this] { cmbNumFields_Click(); });

    // Each field's caption stands over its list, so the lists are wide
    // enough to show "Derivative Code" and "Open Interest" whole.
    for (int i = 0; i < TextImport::kFieldPositions; ++i) {
        // Lays out two columns of five: positions 0 to 4 at x 350 and 5 to 9 at x 508, with rows
        // 37 apart. Position 7, for example, sits at x 508, y 262 + 2*37 = 336.
        const int x = 350 + (i / 5) * 158;
        const int y = 262 + (i % 5) * 37;
        caption(this, QString("Field %1").arg(i + 1), x, y, 150)->setFixedHeight(15);
        auto* box = new QComboBox(this);
        for (const char* type : TextImport::FieldTypeNames())
            box->addItem(type);
        box->setGeometry(x, y + 15, 152, 22);
        cmbFieldType[static_cast<std::size_t>(i)] = box;
    }

    DDEImportItem = new QLabel(this);
    DDEImportItem->hide();
    // Started only by Form_Load in list mode, so the run begins 200 ms after loading rather than
    // inside the constructor.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // Enter in "Look In:" takes the typed folder; it must not press a button.
    for (auto* pushButton : findChildren<QPushButton*>())
        pushButton->setAutoDefault(false);
}

// Settings are applied under m_isLoading. The DDE server is created before the import list is
// read, and the timer starts last, only when that list is usable.
void frmImportData::Form_Load()
{
    auto& manager = dataManagerState();
    DataManagerStartup::AnnounceDataManager();
    Timer1->stop();
    // Only start-up, before it sets the start mode, opens the window in list
    // mode; an opening from the main window starts outside it.
    if (manager.StartMode != StartModes::None)
        manager.ImportListMode = false;

    cmbMarket->clear();
    int chosen = 0;
    // Picks the last type whose code matches the current extension, trimmed and upper-cased; if
    // none matches, the first type is chosen.
    for (std::size_t i = 0; i < manager.DataFileTypes.size(); ++i) {
        cmbMarket->addItem(toQString(manager.DataFileTypes[i]));
        if (DataManagerHelpers::FileTypeCode(manager.DataFileTypes[i]) ==
            platform::text::upper(platform::text::trim(manager.CurrentDataExtension)))
            chosen = static_cast<int>(i);
    }
    cmbMarket->setCurrentIndex(chosen);

    fillFolderList();

    // Stops cmbNumFields_Click from replacing the stored field layout with a default one while
    // settings are being applied.
    m_isLoading = true;
    readSettings();
    showImportFolder();
    disableUnusedFields();

    // Each text sent to the item goes into the hidden label and then into DDEImportItem_Change.
    // Form_Unload destroys the server before saving, so no command arrives after the window has
    // unloaded.
    m_ddeItem = std::make_unique<platform::qt::DdeItemServer>(
        kDataManagerProgram, "DDEImportItem", [this](const std::string& text) {
            DDEImportItem->setText(toQString(text));
            DDEImportItem_Change(fromQString(DDEImportItem->text()));
        });

    std::string refusal;
    std::vector<std::string> listed;
    const std::string listFile = platform::paths::resolve(manager.ImportListFile);
    // The list file is read only in list mode and only if it exists; otherwise the folder listing
    // is shown.
    const bool listFound = manager.ImportListMode && platform::fileExists(listFile);
    if (listFound)
        listed = ReadImportList(listFile, &refusal);
    if (!refusal.empty()) {
        platform::Beep();
        platform::MsgBox("No file of the import list " + listFile + " is imported: " + refusal + ".",
                         platform::MB_Exclamation, "File Error");
    }
    // A refused list has already shown its message, and the window then falls back to the folder
    // listing with no timed run.
    if (listFound && refusal.empty()) {
        List1->clear();
        for (const auto& name : listed)
            List1->addItem(toQString(name));
        showImportList(true);
        // Lets pending events run before the timer is started, so the window is up when the run
        // begins.
        platform::processEventsAndCheck(nullptr);
        Timer1->start();
    } else {
        showImportList(false);
    }
    m_isLoading = false;
}

void frmImportData::readSettings()
{
    MainIni::ScopedIniSection section(kDataManagerSection);
    txtImportFolder->setText(toQString(MainIni::ReadINI("Import Folder", programState().ProgramFolder)));
    labImportFile->setText(toQString(MainIni::ReadINI("Import Last File", "")));

    // The array holds 15 entries to match ListIndexKeys: the five named lists, then the field
    // lists from index 5.
    std::array<QComboBox*, 15> lists = {cmbInstrumentType, cmbCentsDollars, cmbDateFormat, cmbDateDelimiter,
                                        cmbNumFields};
    for (int i = 0; i < TextImport::kFieldPositions; ++i)
        lists[static_cast<std::size_t>(5 + i)] = cmbFieldType[static_cast<std::size_t>(i)];
    const auto& keys = ListIndexKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& key = keys[i];
        const std::string value = MainIni::ReadINI(key.key, key.defaultValue, 1, static_cast<float>(key.minimum),
                                                   static_cast<float>(key.maximum));
        // The stored text is rounded half to even and clamped once more to the key's range, so
        // "2.5" gives 2 and a field value of 14 gives 11.
        const auto index = static_cast<int>(platform::roundHalfEven(platform::text::leadingNumber(value)));
        lists[i]->setCurrentIndex(std::clamp(index, key.minimum, key.maximum));
        // Setting the index from code fires no activated signal, so the file pattern and extension
        // are set here.
        if (lists[i] == cmbInstrumentType)
            cmbInstrumentType_Click();
    }
    auto ticked = [](const char* key, const char* defaultValue) {
        return platform::text::leadingNumber(MainIni::ReadINI(key, defaultValue)) != 0;
    };
    chkUpdateTradedOnly->setChecked(ticked("Update Traded", "-1"));
    chkAutoHide->setChecked(ticked("Import AutoHide", "-1"));
    chkIgnorHeaderLine->setChecked(ticked("Import IgnorHeader", "0"));
}

// Writes the window's values into the data manager section, updates the shared folder and
// extension state, and then writes those into the General section.
void frmImportData::saveSettings()
{
    auto& state = programState();
    auto& manager = dataManagerState();
    {
        MainIni::ScopedIniSection section(kDataManagerSection);
        MainIni::WriteINI("Import Folder", platform::text::trim(fromQString(txtImportFolder->text())));
        // Writes the last file only when a run has recorded one, so a stored name is not blanked.
        if (!m_lastImportedFile.empty())
            MainIni::WriteINI("Import Last File", m_lastImportedFile);
        const std::array<QComboBox*, 5> lists = {cmbInstrumentType, cmbCentsDollars, cmbDateFormat, cmbDateDelimiter,
                                                 cmbNumFields};
        const auto& keys = ListIndexKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Indexes 0 to 4 take the named lists and index i from 5 on takes field position i -
            // 5, matching the key order.
            const QComboBox* box = i < lists.size() ? lists[i] : cmbFieldType[i - lists.size()];
            MainIni::WriteINI(keys[i].key, std::to_string(box->currentIndex()));
        }
        MainIni::WriteINI("Update Traded", checkValue(chkUpdateTradedOnly));
        MainIni::WriteINI("Import AutoHide", checkValue(chkAutoHide));
        MainIni::WriteINI("Import IgnorHeader", checkValue(chkIgnorHeaderLine));
    }
    manager.CurrentDataExtension = DataManagerHelpers::FileTypeCode(fromQString(cmbMarket->currentText()));
    // The combo box shows table rows from 1 upward, so combo index i is row i + 1; with no
    // selection the shared folder state is left as it was.
    if (CmbDataFolders->currentIndex() >= 0) {
        state.CurrentFolderIndex = static_cast<int16_t>(CmbDataFolders->currentIndex() + 1);
        state.CurrentMarketCode =
            platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(state.CurrentFolderIndex)].Code);
    }
    // This second section opens only after the block above has closed the first.
    MainIni::ScopedIniSection general("General");
    MainIni::WriteINI("Default Market", state.CurrentMarketCode);
    MainIni::WriteINI("Default Data Extn", manager.CurrentDataExtension);
}

// m_unloaded makes this run once, even when several close paths reach it. It stops the timer and
// the DDE server before saving, then calls the start-mode shutdown helper.
void frmImportData::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    m_ddeItem.reset();
    saveSettings();
    DataManagerStartup::ShutDownWhenStartModeWindowCloses();
}

void frmImportData::closeEvent(QCloseEvent* event)
{
    // A close during a run is refused, so the settings and state are not saved in the middle of
    // it.
    if (m_importRunning) {
        event->ignore();
        return;
    }
    Form_Unload();
    // Hiding ends a modal showing; QDialog's own handling would go round
    // through reject() again.
    event->accept();
}

// Esc closes the window as its close button does.
void frmImportData::reject()
{
    // Going through close means Esc also passes the running-import check and Form_Unload in
    // closeEvent.
    close();
}

void frmImportData::btnOK_Click()
{
    close();
}

void frmImportData::btnAbort_Click()
{
    // Only raises the shared stop request; the run sees it through the flag passed to RunImport.
    programState().StopRequested.request();
}

void frmImportData::Image1_Click()
{
    // The hot spot is the only thing in this dialog that shows the hidden checkbox.
    chkNoDataBase->show();
}

// Combo index i names table row i + 1. An empty combo gives -1, which is row 0, and then the
// heading is left unchanged.
void frmImportData::CmbDataFolders_Click()
{
    const auto& table = programState().DataFolders;
    const int row = CmbDataFolders->currentIndex() + 1;
    if (row < 1 || row > table.Count)
        return;
    const auto& entry = table.Rows[static_cast<std::size_t>(row)];
    labFolderDesc->setText(toQString("Output Folder for " + platform::text::trim(entry.Description) + " (" +
                                     platform::text::trim(entry.Code) + ")"));
}

// Refreshes the hide buttons, the stored extension and the listing pattern for the chosen type, so
// "Show Files" and the backup view use the same extension.
void frmImportData::cmbInstrumentType_Click()
{
    const int type = cmbInstrumentType->currentIndex();
    enableHideButtons();
    m_fileTypeExtension = TypeExtension(type);
    File1->setPattern(TypePattern(type));
}

// Hide and both show buttons work only for one file type (indexes 0 to 3). Restore is always
// turned off here, since it belongs to the backup view.
void frmImportData::enableHideButtons()
{
    const int type = cmbInstrumentType->currentIndex();
    const bool oneType = type >= 0 && type < 4;
    btnRestore->setEnabled(false);
    btnHide->setEnabled(oneType);
    btnShowBackup->setEnabled(oneType);
    btnShowMain->setEnabled(oneType);
}

// Every box is enabled before its index is set; callers then run disableUnusedFields to grey out
// the unused positions.
void frmImportData::setFieldLayout(const TextImport::FieldLayout& layout)
{
    for (int i = 0; i < TextImport::kFieldPositions; ++i) {
        cmbFieldType[static_cast<std::size_t>(i)]->setEnabled(true);
        cmbFieldType[static_cast<std::size_t>(i)]->setCurrentIndex(layout[static_cast<std::size_t>(i)]);
    }
}

void frmImportData::disableUnusedFields()
{
    for (auto* box : cmbFieldType)
        box->setEnabled(box->currentIndex() != TextImport::NotUsed);
}

// Replaces the whole layout with the default for the chosen count, read from the list text, so any
// hand-picked field types are lost.
void frmImportData::cmbNumFields_Click()
{
    if (m_isLoading)
        return;
    setFieldLayout(TextImport::DefaultLayout(cmbNumFields->currentText().toInt()));
    disableUnusedFields();
}

void frmImportData::showImportFolder()
{
    const std::string text = platform::text::trim(fromQString(txtImportFolder->text()));
    if (!text.empty() && FolderFunctions::PathExists(text, FolderFunctions::kFolderAttribute) &&
        File1->setPath(platform::paths::fromStored(text.size() == 2 ? text + "\\" : text))) {
        File1->refresh();
        return;
    }
    File1->setPath(platform::paths::fromStored("C:\\"));
    File1->refresh();
    txtImportFolder->setText(toQString(File1->path()));
}

void frmImportData::showImportList(bool show)
{
    List1->setGeometry(File1->geometry());
    List1->setVisible(show);
    File1->setVisible(!show);
}

// An empty result from the picker means cancel, and the folder typed before is kept.
void frmImportData::btnBrowse_Click()
{
    const QString kept = txtImportFolder->text();
    // The folder keeps its letter case: on this system other letters name
    // another folder.
    const std::string chosen = FolderPicker::BrowseFolder(File1->path(), this);
    txtImportFolder->setText(chosen.empty() ? kept : toQString(chosen));
    showImportFolder();
}

// Does nothing when the typed folder is the one already listed, comparing both with a trailing
// separator. A missing or unusable folder puts the listed path back in the box and reports an
// error; empty text also reaches that error.
void frmImportData::txtImportFolder_Changed()
{
    const std::string text = platform::text::trim(fromQString(txtImportFolder->text()));
    const std::string folder = platform::paths::fromStored(text.size() == 2 ? text + "\\" : text);
    if (!text.empty() && platform::paths::withTrailingSeparator(folder) ==
                             platform::paths::withTrailingSeparator(File1->path()))
        return;
    if (!text.empty() && FolderFunctions::PathExists(text, FolderFunctions::kFolderAttribute) &&
        File1->setPath(folder)) {
        File1->refresh();
        return;
    }
    txtImportFolder->setText(toQString(File1->path()));
    platform::Beep();
    platform::MsgBox("The folder " + text + " does not exist.", platform::MB_Critical, "Folder Error");
}

// An empty folder table is given one first row before the manager opens, so it has an entry to
// show. The list is refilled after the modal manager closes.
void frmImportData::btnBrowse2_Click()
{
    auto& state = programState();
    if (state.DataFolders.Count == 0) {
        state.DataFolders.Count = 1;
        state.DataFolders.Rows[1] = {state.CurrentDataPath, "ASX", "Australia"};
    }
    frmDataPath manager(DataFolderManager::kDataFolders, this);
    manager.exec();
    fillFolderList();
}

// A stored index past the table's end falls back to row 1. With a count of 3, index 5 gives row 1,
// combo index 0, and index 0 is clamped up to combo index 0 too.
void frmImportData::fillFolderList()
{
    const auto& state = programState();
    CmbDataFolders->clear();
    for (int i = 1; i <= state.DataFolders.Count; ++i)
        CmbDataFolders->addItem(toQString(platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(i)].Path)));
    const int row = state.CurrentFolderIndex > state.DataFolders.Count ? 1 : state.CurrentFolderIndex;
    CmbDataFolders->setCurrentIndex(std::clamp(row - 1, 0, std::max(CmbDataFolders->count() - 1, 0)));
    CmbDataFolders_Click();
}

void frmImportData::btnShowBackup_Click()
{
    // Backups share the extension's first two letters followed by '#', so "CSV" lists "*.CS#".
    // Import stays off while backups are shown.
    File1->setPattern("*." + platform::text::leftChars(m_fileTypeExtension, 2) + "#");
    btnHide->setEnabled(false);
    btnImport->setEnabled(false);
    btnRestore->setEnabled(true);
}

void frmImportData::btnShowMain_Click()
{
    File1->setPattern("*." + m_fileTypeExtension);
    btnHide->setEnabled(true);
    btnImport->setEnabled(true);
    btnRestore->setEnabled(false);
}

// Each selected file is renamed to its hidden or visible name, and any file already holding that
// name is deleted first. The loop stops at the first target that cannot be deleted; files renamed
// before it stay renamed.
void frmImportData::renameSelected(bool hide)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const auto& name : File1->selectedNames()) {
        const std::string target = File1->pathOf(hide ? TextImport::HiddenName(name, m_fileTypeExtension)
                                                       : TextImport::VisibleName(name, m_fileTypeExtension));
        if (platform::paths::exists(target) && !DataManagerHelpers::DeleteDataFile(target))
            break;
        platform::renameFile(File1->pathOf(name), target);
    }
    File1->refresh();
    QApplication::restoreOverrideCursor();
}

void frmImportData::btnHide_Click()
{
    renameSelected(true);
}

void frmImportData::btnRestore_Click()
{
    renameSelected(false);
}

// Reads every import option from the controls. The market code and description are filled only
// when the chosen folder matches a table row.
TextImport::ImportSettings frmImportData::CurrentSettings() const
{
    const auto& table = programState().DataFolders;
    TextImport::ImportSettings settings;
    settings.FieldCount = cmbNumFields->currentText().toInt();
    for (int i = 0; i < TextImport::kFieldPositions; ++i)
        settings.FieldTypes[static_cast<std::size_t>(i)] = cmbFieldType[static_cast<std::size_t>(i)]->currentIndex();
    // List index 1, "Cents", gives a divisor of 100; "Dollars" gives 1.
    settings.PriceDivisor = cmbCentsDollars->currentIndex() == 1 ? 100.0f : 1.0f;
    settings.DateMask = fromQString(cmbDateFormat->currentText());
    // Any delimiter except "None" counts as separators being present.
    settings.DateSeparators = cmbDateDelimiter->currentIndex() != 0;
    settings.SkipHeaderLine = chkIgnorHeaderLine->isChecked();
    settings.TradedOnly = chkUpdateTradedOnly->isChecked();
    settings.HideAfterImport = chkAutoHide->isChecked();
    settings.SourceFolder = File1->path();
    settings.FileTypeExtension = m_fileTypeExtension;
    settings.OutputFolder = platform::text::trim(fromQString(CmbDataFolders->currentText()));
    const int row = CmbDataFolders->currentIndex() + 1;
    if (row >= 1 && row <= table.Count) {
        settings.MarketCode = platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Code);
        settings.FolderDescription = platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Description);
    }
    settings.Extension = DataManagerHelpers::FileTypeCode(fromQString(cmbMarket->currentText()));
    return settings;
}

// Labels are left enabled so that the progress text stays readable. The Stop button is disabled as
// well, so callers re-enable it afterwards.
void frmImportData::setControlsEnabled(bool enabled)
{
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(child))
            child->setEnabled(enabled);
}

void frmImportData::btnImport_Click()
{
    // A folder typed but not yet taken (the run may start from a key or the
    // timer, with the box still holding the focus) is the one imported from.
    txtImportFolder_Changed();
    const auto settings = CurrentSettings();
    // Both the confirmation and the settings check come before any control changes, so refusing
    // either leaves the window as it was.
    if (!TextImport::ConfirmImport(settings))
        return;
    const bool listMode = dataManagerState().ImportListMode;
    std::vector<std::string> files;
    if (listMode) {
        for (int i = 0; i < List1->count(); ++i)
            files.push_back(fromQString(List1->item(i)->text()));
    } else {
        files = File1->selectedNames();
    }
    if (const auto failure = TextImport::CheckSettings(settings, listMode, files.size())) {
        platform::Beep();
        platform::MsgBox(failure->text, platform::MB_Critical, failure->title);
        return;
    }

    setControlsEnabled(false);
    btnImport->hide();
    // Re-enabled after the blanket disable above, so that a run can be stopped.
    btnAbort->setEnabled(true);
    btnAbort->show();
    m_importRunning = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    LabelObserver observer(labCurrentRead, labUpdating);
    // RunImport returns only when the run ends; m_importRunning keeps closeEvent from closing the
    // window meanwhile.
    const auto result = TextImport::RunImport(settings, files, observer, programState().StopRequested);
    m_refusedLines = result.refusals;
    // A run that kept only part of its refusals gets one more line, for example "and 3 more lines
    // not listed." for 3 lines left out.
    if (result.refusalsNotKept > 0)
        m_refusedLines.push_back("and " + std::to_string(result.refusalsNotKept) + " more lines not listed.");

    const QListWidget* source = listMode ? static_cast<QListWidget*>(List1) : File1;
    // The last imported file is the current item of the list that was used, or empty if it has
    // none.
    m_lastImportedFile = source->currentItem() ? fromQString(source->currentItem()->text()) : std::string();
    btnAbort->hide();
    btnImport->show();
    setControlsEnabled(true);
    // The blanket enable above turned on unused field boxes, which this greys out again.
    disableUnusedFields();
    // "All Files" keeps Hide and the backup buttons off after a run too.
    enableHideButtons();
    btnRefusedLines->setEnabled(!m_refusedLines.empty());
    File1->refresh();
    QApplication::restoreOverrideCursor();
    m_importRunning = false;
}

// Shows the kept refusals one per line, without wrapping, in a modal dialog made on the stack.
void frmImportData::btnRefusedLines_Click()
{
    QDialog list(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    list.setWindowTitle("TQ-Data Manager - Refused Lines");
    list.resize(700, 340);
    auto* lines = new QPlainTextEdit(&list);
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    std::string text;
    for (const auto& refusal : m_refusedLines)
        text += (text.empty() ? "" : "\n") + refusal;
    lines->setPlainText(toQString(text));
    auto* close = new QPushButton("Close", &list);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, &list, &QDialog::accept);
    auto* layout = new QVBoxLayout(&list);
    layout->addWidget(lines);
    layout->addWidget(close, 0, Qt::AlignRight);
    list.exec();
}

void frmImportData::Timer1_Timer()
{
    // Stopped first so the single run cannot start again, whatever path the click takes.
    Timer1->stop();
    btnImport_Click();
}

void frmImportData::DDEImportItem_Change(const std::string& text)
{
    HandleImportCommand(platform::text::trim(text));
}

// Matching ignores case and looks for substrings anywhere in the command. Outside list mode,
// "STARTC" opens a new list. In list mode, every command without "UPDATE" is added as a file name,
// including another "STARTC", and "UPDATE" imports the list and leaves list mode. Any other
// command outside list mode shows the folder listing, and one that contains "FIN" also closes the
// window.
void frmImportData::HandleImportCommand(const std::string& command)
{
    auto& manager = dataManagerState();
    const bool update = platform::text::ifind(command, "UPDATE") != std::string::npos;
    if (platform::text::ifind(command, "STARTC") != std::string::npos && !manager.ImportListMode) {
        // A new list each time, so a later update never takes the names of
        // an earlier one again.
        List1->clear();
        manager.ImportListMode = true;
        showImportList(true);
    } else if (manager.ImportListMode && !update) {
        List1->addItem(toQString(command));
    } else if (manager.ImportListMode) {
        btnImport_Click();
        showImportList(false);
        manager.ImportListMode = false;
    } else {
        showImportList(false);
        manager.ImportListMode = false;
        if (platform::text::ifind(command, "FIN") != std::string::npos)
            btnOK_Click();
    }
}
