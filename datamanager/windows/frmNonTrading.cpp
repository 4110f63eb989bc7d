/*
 * Finds end-of-day files in a folder that have not traded for a given number of trading days, and
 * lets the user drop them from the list or remove the files. Choosing a folder refreshes
 * m_fileNames and the counters. Begin Search hands the names to NonTrading::FindNonTrading, whose
 * callback updates the counters and list and polls the shared stop flag. Delete then removes each
 * listed file to the recycle bin, to a chosen folder, or for good. When the data manager was
 * started in NonTrading mode, the first delete run also offers to test or remove the options
 * folder.
 */
#include <datamanager/frmNonTrading.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>
#include <datamanager/NonTrading.h>
#include <datamanager/Startup.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using platform::qt::fromQString;
using platform::qt::toQString;

namespace {

constexpr int kFinderWidth = 520;
constexpr int kFinderHeight = 444;
constexpr const char* kDeleteTitle = "DELETING ALL FILES";

// Each of these helpers creates a child of parent at a fixed position; labels are 22 pixels high.
QLabel* finderLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* result = new QLabel(text, parent);
    result->setGeometry(x, y, width, 22);
    return result;
}

// A label drawn as a sunken panel, used for paths that are only shown.
QLabel* finderPanel(QWidget* parent, const QString& text, int x, int y, int width)
{
    QLabel* result = finderLabel(parent, text, x, y, width);
    result->setFrameShape(QFrame::Panel);
    result->setFrameShadow(QFrame::Sunken);
    return result;
}

QPushButton* finderButton(QWidget* parent, const QString& text, int x, int y, int width, int height = 28)
{
    auto* result = new QPushButton(text, parent);
    result->setGeometry(x, y, width, height);
    return result;
}

// The folder "Folder" moves files to until the user chooses another: one of
// the install, never a fixed drive path.
std::string defaultDeleteFolder()
{
    return platform::paths::join(programState().ProgramFolder, "Temp");
}

// The period of a box checked to hold a number: rounded half to even, 0
// when blank or beyond a 16-bit count.
int32_t periodOf(const QLineEdit* box)
{
    // Example: "6.5" rounds to 6 and "7.5" to 8, and both are accepted; "4.5" rounds to 4 and is
    // refused by the check in btnFind_Click.
    const double value = MiscFunctions::CheckedBoxNumber(box);
    if (!std::isfinite(value) || std::fabs(value) > 32767)
        return 0;
    return static_cast<int32_t>(std::nearbyint(value));
}

} // namespace

frmNonTrading::frmNonTrading(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // The controls must exist before Form_Load, which fills the folder label and the counts.
    buildControls();
    Form_Load();
}

frmNonTrading::~frmNonTrading() = default;

void frmNonTrading::buildControls()
{
    setWindowTitle("TQ-Data Manager - Find Non-Trading Stocks");
    setFixedSize(kFinderWidth, kFinderHeight);

    finderLabel(this, "Look In", 12, 12, 60);
    // The initial text is replaced by showFolder during Form_Load.
    labCurrentPath = finderPanel(this, "c:\\", 76, 12, 392);
    btnBrowse = finderButton(this, "...", 474, 11, 34, 24);
    btnBrowse->setToolTip("Choose the folder to look in");
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });

    finderLabel(this, "Find stocks that have not traded for ", 12, 46, 224);
    txtTestingPeriod = new QLineEdit("30", this);
    txtTestingPeriod->setGeometry(238, 45, 48, 24);
    txtTestingPeriod->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The box sits inside a sentence; a refused period is named by what it is.
    txtTestingPeriod->setAccessibleName("Test Period");
    finderLabel(this, "trading days.", 292, 46, 120);

    finderLabel(this, "Inactive Stocks:-", 12, 80, 110);
    labFileCount = finderLabel(this, "0", 124, 80, 50);
    finderLabel(this, "of", 178, 80, 20);
    labFile1Count = finderLabel(this, "1000", 200, 80, 60);

    List1 = new QListWidget(this);
    List1->setGeometry(12, 108, 240, 324);

    ChkDerivativesOnly = new QCheckBox("Find Derivatives Only", this);
    ChkDerivativesOnly->setGeometry(268, 108, 240, 22);
    btnFind = finderButton(this, "<< &Begin Search", 268, 136, 240);
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFind_Click(); });
    finderLabel(this, "Remaining Tests:", 268, 170, 120);
    labTestingRemaining = finderLabel(this, "0", 392, 170, 80);
    btnAbort = finderButton(this, "&Stop Search", 268, 196, 240);
    btnAbort->setEnabled(false);
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });
    btnRemove = finderButton(this, "<< &Remove Stock from Listing", 268, 230, 240);
    btnRemove->setEnabled(false);
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemove_Click(); });
    btnDelete = finderButton(this, "<< &Delete Non-Trading Stocks >>", 268, 264, 240);
    btnDelete->setEnabled(false);
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });

    auto* frame = new QGroupBox("Delete Stocks to:", this);
    frame->setGeometry(268, 300, 240, 96);
    const char* captions[3] = {"Recycle Bin", "Folder", "Completely Delete"};
    for (int i = 0; i < 3; ++i) {
        optDeleteType[i] = new QRadioButton(captions[i], frame);
        // Only the Folder option is narrow, leaving room for the path panel and browse button
        // beside it.
        optDeleteType[i]->setGeometry(10, 20 + i * 24, i == ToFolder ? 76 : 200, 22);
        connect(optDeleteType[i], &QRadioButton::clicked, this, [this, i] { optDeleteType_Click(i); });
    }
    optDeleteType[ToRecycleBin]->setChecked(true);
    m_deleteFolder = defaultDeleteFolder();
    labDeletePath = finderPanel(frame, "", 88, 44, 112);
    btnDeleteBrowse = finderButton(frame, "...", 204, 43, 28, 24);
    btnDeleteBrowse->setToolTip("Choose the folder deleted files go to");
    connect(btnDeleteBrowse, &QPushButton::clicked, this, [this] { btnDeleteBrowse_Click(); });
    // Called here so the folder panel starts filled and disabled, matching the checked Recycle Bin
    // option.
    optDeleteType_Click(ToRecycleBin);

    btnAllDone = finderButton(this, "Done", 408, 404, 100);
    connect(btnAllDone, &QPushButton::clicked, this, [this] { btnAllDone_Click(); });
}

void frmNonTrading::Form_Load()
{
    DataManagerStartup::AnnounceDataManager();
    // The reference date is fixed when the window opens and is used by every search run. Clearing
    // m_optionsAsked lets the options step be offered once.
    m_referenceDate = NonTrading::ReferenceDate(programState().TodaySerial);
    m_optionsAsked = false;
    showFolder(programState().CurrentDataPath);
    btnDelete->setEnabled(false);
    btnRemove->setEnabled(false);
    btnAbort->setEnabled(false);
    btnAllDone->setEnabled(true);
}

void frmNonTrading::Form_Unload()
{
    // Guarded so the shutdown request is made only once, even if close events repeat.
    if (m_unloaded)
        return;
    m_unloaded = true;
    DataManagerStartup::ShutDownWhenStartModeWindowCloses();
}

void frmNonTrading::closeEvent(QCloseEvent* event)
{
    // While a search runs, its callback still updates this window's labels and list, so closing is
    // refused until it ends.
    if (m_searching) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmNonTrading::reject()
{
    close();
}

void frmNonTrading::listFolder(const std::string& folder)
{
    m_fileNames.clear();
    // Both counters are set to the number of matching files; the remaining counter then counts
    // down during a search.
    DataManagerFiles::ListMatchingFiles(m_fileNames, platform::paths::join(folder, "*.EOD"));
    const QString count = QString::number(m_fileNames.size());
    labFile1Count->setText(count);
    labTestingRemaining->setText(count);
}

void frmNonTrading::showFolder(const std::string& folder)
{
    m_folder = folder;
    // The label shows the path shortened in the middle to fit, and the tooltip keeps the full
    // path.
    labCurrentPath->setText(labCurrentPath->fontMetrics().elidedText(toQString(folder), Qt::ElideMiddle,
                                                                     labCurrentPath->width() - 6));
    labCurrentPath->setToolTip(toQString(folder));
    listFolder(folder);
}

void frmNonTrading::btnBrowse_Click()
{
    // Cancelling, or choosing nothing, keeps the current folder and list.
    const auto chosen = platform::dialogs().chooseFolder("Look In", m_folder);
    if (!chosen || chosen->empty())
        return;
    showFolder(*chosen);
}

void frmNonTrading::btnDeleteBrowse_Click()
{
    const auto chosen = platform::dialogs().chooseFolder("Delete Stocks to", m_deleteFolder);
    // Cancelling resets the destination to the default Temp folder. A chosen folder that does not
    // exist is kept with a warning, and btnDelete_Click checks it again.
    if (!chosen || chosen->empty()) {
        m_deleteFolder = defaultDeleteFolder();
    } else {
        m_deleteFolder = *chosen;
        if (!platform::folderExists(platform::paths::resolve(m_deleteFolder))) {
            platform::Beep();
            platform::MsgBox("The specified folder can not be found.", platform::MB_Critical, "Invalid Folder");
        }
    }
    labDeletePath->setText(labDeletePath->fontMetrics().elidedText(toQString(m_deleteFolder), Qt::ElideLeft,
                                                                   labDeletePath->width() - 6));
    labDeletePath->setToolTip(toQString(m_deleteFolder));
}

void frmNonTrading::optDeleteType_Click(int type)
{
    const bool folder = type == ToFolder;
    labDeletePath->setEnabled(folder);
    btnDeleteBrowse->setEnabled(folder);
    // The panel is filled only while it is empty; after that, btnDeleteBrowse_Click keeps it
    // current.
    if (labDeletePath->text().isEmpty()) {
        labDeletePath->setText(labDeletePath->fontMetrics().elidedText(toQString(m_deleteFolder), Qt::ElideLeft,
                                                                       labDeletePath->width() - 6));
        labDeletePath->setToolTip(toQString(m_deleteFolder));
    }
}

frmNonTrading::DeleteType frmNonTrading::chosenType() const
{
    // When neither of the other options is checked, Recycle Bin is assumed.
    if (optDeleteType[ToFolder]->isChecked())
        return ToFolder;
    if (optDeleteType[CompletelyDelete]->isChecked())
        return CompletelyDelete;
    return ToRecycleBin;
}

void frmNonTrading::btnAbort_Click()
{
    // Sets the shared stop flag that the search and delete loops poll through
    // processEventsAndCheck; each loop clears it when it ends.
    programState().StopRequested.request();
}

void frmNonTrading::btnRemove_Click()
{
    QListWidgetItem* item = List1->currentItem();
    // Needs a selected entry; otherwise it beeps and disables Delete and Stop. Only the list entry
    // goes, and the file itself stays on disk.
    if (List1->count() == 0 || !item || !item->isSelected()) {
        platform::Beep();
        btnDelete->setEnabled(false);
        btnAbort->setEnabled(false);
        return;
    }
    delete List1->takeItem(List1->row(item));
}

void frmNonTrading::setBusy(bool busy)
{
    btnFind->setEnabled(!busy);
    btnAllDone->setEnabled(!busy);
    btnAbort->setEnabled(busy);
    const bool entries = !busy && List1->count() > 0;
    btnDelete->setEnabled(entries);
    btnRemove->setEnabled(entries);
    // The override cursor is pushed when busy and popped when idle, so calls must come in pairs.
    // Delete and Remove are enabled only when idle with entries listed.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmNonTrading::btnFind_Click()
{
    // A period that is not a number is refused and reported by RefuseNonNumber before anything
    // else runs.
    if (MiscFunctions::RefuseNonNumber({txtTestingPeriod}))
        return;
    const int32_t period = periodOf(txtTestingPeriod);
    if (period < 5) {
        platform::Beep();
        platform::MsgBox("Number of test days must be greater that 5.", platform::MB_Critical, "Test Period Error");
        return;
    }
    if (m_fileNames.empty()) {
        platform::Beep();
        platform::MsgBox("There are not files in the selected folder.", platform::MB_Critical, "File Error");
        return;
    }
    // m_searching blocks closing while FindNonTrading runs, since its callback uses this window's
    // widgets.
    m_searching = true;
    List1->clear();
    setBusy(true);
    int32_t found = 0;
    labFileCount->setText("0");
    auto remaining = static_cast<int32_t>(m_fileNames.size());
    labTestingRemaining->setText(QString::number(remaining));
    NonTrading::FindNonTrading(NonTrading::FolderFiles(m_folder), m_fileNames, period, m_referenceDate,
                               ChkDerivativesOnly->isChecked(), [&](const std::string& name, bool listed) {
                                   // Called once per file examined. The remaining count drops by
                                   // one, and a file the search lists is added, counted and made
                                   // current. What processEventsAndCheck reports for the stop flag
                                   // is returned to FindNonTrading.
                                   labTestingRemaining->setText(QString::number(--remaining));
                                   if (listed) {
                                       labFileCount->setText(QString::number(++found));
                                       List1->addItem(toQString(name));
                                       List1->setCurrentRow(List1->count() - 1);
                                   }
                                   return platform::processEventsAndCheck(&programState().StopRequested);
                               });
    // Cleared so that a Stop pressed during this run does not end the next one.
    programState().StopRequested.clear();
    m_searching = false;
    setBusy(false);
}

std::string frmNonTrading::listedFile(const std::string& name) const
{
    // Only a file of the folder being examined is ever read or removed.
    return NonTrading::FolderFiles(m_folder).pathOf(name);
}

// Returns true only when the file is gone from the examined folder; an unknown type gives false.
bool frmNonTrading::removeListedFile(const std::string& path, const std::string& name, DeleteType type)
{
    switch (type) {
    case ToRecycleBin:
        NonTrading::RecycleFile(path);
        // Pending events are processed before the file is checked again. A file still present then
        // is removed outright.
        platform::processEventsAndCheck(nullptr);
        // What the trash would not take is deleted for good.
        return !platform::fileExists(path) || platform::removeFile(path);
    case ToFolder: {
        // The original goes only once its copy is safely written.
        const std::string target =
            platform::paths::join(platform::paths::resolve(platform::text::trim(m_deleteFolder)), name);
        return platform::copyFile(path, target) && platform::removeFile(path);
    }
    case CompletelyDelete:
        return platform::removeFile(path);
    }
    return false;
}

void frmNonTrading::btnDelete_Click()
{
    if (List1->count() == 0) {
        platform::Beep();
        return;
    }
    const DeleteType type = chosenType();
    // The trimmed folder is what the question shows and what is checked below; the copy step trims
    // it again.
    const std::string target = platform::text::trim(m_deleteFolder);
    platform::Beep();
    // The recycle bin choice only warns, while the other two choices need a Yes.
    if (type == ToRecycleBin) {
        platform::MsgBox("The deleted files will be placed in the recycle bin.", platform::MB_Exclamation,
                         "Delete To Recycle Bin");
    } else {
        const std::string question = type == ToFolder ? "About to delete all files to " + target + ". Continue?"
                                                      : "About to permanently delete all files. Continue?";
        if (platform::MsgBox(question, platform::MB_YesNo | platform::MB_Question, kDeleteTitle) != platform::IDYES)
            return;
    }
    if (type == ToFolder) {
        const std::string resolved = platform::paths::resolve(target);
        // Only the default Temp folder is created when missing; a folder the user chose must
        // already exist.
        if (target == defaultDeleteFolder())
            platform::paths::createFolders(resolved);
        if (!platform::folderExists(resolved)) {
            platform::Beep();
            platform::MsgBox("The specified folder can not be found.", platform::MB_Critical, "Invalid Folder");
            return;
        }
        // Copying a file onto itself and then deleting it would lose it.
        if (platform::paths::resolve(m_folder) == resolved) {
            platform::Beep();
            platform::MsgBox("Choose a folder other than the one being examined.", platform::MB_Critical,
                             "Invalid Folder");
            return;
        }
    }

    btnDelete->setEnabled(false);
    btnRemove->setEnabled(false);
    btnFind->setEnabled(false);
    btnAllDone->setEnabled(false);
    btnAbort->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int entries = List1->count();
    int row = 0;
    int failed = 0;
    // row points at the next entry to try: a removed entry is taken out so row stays, and a failed
    // one is passed over. i caps the passes at the starting count. Example: with three entries and
    // the second failing, pass 1 removes row 0, pass 2 fails at row 0 and moves row to 1, and pass
    // 3 removes row 1, leaving the failed entry listed.
    for (int i = 0; i < entries && row < List1->count(); ++i) {
        List1->setCurrentRow(row);
        const std::string name = platform::text::trim(fromQString(List1->item(row)->text()));
        const std::string path = listedFile(name);
        if (!path.empty() && removeListedFile(path, name, type)) {
            delete List1->takeItem(row);
            // Both counters drop by one for each removed file.
            labFileCount->setText(QString::number(labFileCount->text().toInt() - 1));
            labFile1Count->setText(QString::number(labFile1Count->text().toInt() - 1));
        } else {
            // A file that could not be removed stays listed.
            ++failed;
            ++row;
        }
        if (platform::processEventsAndCheck(&programState().StopRequested))
            break;
    }
    // The folder is rescanned so m_fileNames and the total match what remains on disk; the found
    // count is then reset.
    listFolder(m_folder);
    QApplication::restoreOverrideCursor();
    labFileCount->setText("0");
    programState().StopRequested.clear();
    btnDelete->setEnabled(false);
    btnRemove->setEnabled(false);
    btnAbort->setEnabled(false);
    btnFind->setEnabled(true);
    btnAllDone->setEnabled(true);
    if (failed > 0)
        platform::MsgBox(std::to_string(failed) + " files could not be removed and stay listed.", platform::MB_Critical,
                         kDeleteTitle);

    // In NonTrading start mode, the options step follows only the first delete run.
    if (dataManagerState().StartMode == StartModes::NonTrading && !m_optionsAsked)
        optionsStep();
}

// Offers to move the examination to the options folder. It then either searches that folder with
// the current settings or removes every file in it and updates the code table.
void frmNonTrading::optionsStep()
{
    platform::Beep();
    const int answer = platform::MsgBox("About to test the Options folder for inactive instruments. Continue?",
                                        platform::MB_YesNo | platform::MB_Question, "Test Options");
    // Set before the answer is checked, so the question comes at most once per window, whatever
    // the reply.
    m_optionsAsked = true;
    if (answer != platform::IDYES)
        return;
    // Only a folder beside a share folder is an options folder; any other
    // data folder is never emptied by this step.
    const std::string options = NonTrading::OptionsFolderOf(programState().CurrentDataPath);
    if (options.empty())
        return;
    // Switching folders changes m_folder and m_fileNames, so the later search and removals act on
    // the options folder.
    showFolder(platform::paths::resolve(options));
    if (m_fileNames.empty())
        return;
    const int remove = platform::MsgBox(
        "If you are NOT TRADING options the data can be removed from the computer.\r\n"
        "This will speed up overall processing and free up hard disk space. Options\r\n"
        "can be restored at a later date if necessary.\r\n"
        "Click 'YES' to remove options, click 'No' continue inactive tests.",
        platform::MB_YesNo | platform::MB_Information | platform::MB_DefaultButton2, "Remove Options");
    if (remove != platform::IDYES) {
        // Declining removal runs an ordinary search of the options folder, which can show its own
        // errors, such as a bad period.
        btnFind_Click();
        return;
    }
    // Counted before the files go, since listFolder below rescans; the message reports this count.
    const auto count = m_fileNames.size();
    for (const std::string& name : m_fileNames) {
        const std::string path = listedFile(name);
        if (!path.empty())
            platform::removeFile(path);
    }
    const std::string table = platform::paths::resolve(
        platform::paths::join({programState().ProgramFolder, "Common", "TQConv.dat"}));
    // The code table is rewritten only when it can be read, and in one atomic write, so a failed
    // read leaves it untouched.
    if (const auto text = platform::readTextFile(table))
        platform::writeFileAtomic(table, NonTrading::DisableOptionsInCodeTable(*text));
    listFolder(m_folder);
    platform::MsgBox(std::to_string(count) + " Options codes have been removed from the computer.",
                     platform::MB_Information, "Remove Options");
}

void frmNonTrading::btnAllDone_Click()
{
    close();
}
