/*
 * Shows the data service's files already in a chosen import folder and runs an import over them
 * through ServiceImport::RunImport, using an ImportCalls object the dialog owns. The controls are
 * built in code at fixed pixel positions and then filled from the saved settings. During a run, a
 * WindowObserver sends step text to the progress list, percentages to the bar and folder changes
 * to the file list, while setRunning leaves Stop as the only live button. Stop only sets the
 * shared StopRequested flag. In ServiceCatchUp start mode the window minimises and a single-shot
 * timer runs the import and then closes the window. A close is refused mid-run; otherwise the
 * first accepted close writes the settings back and hands over to the startup shutdown logic.
 */
#include <datamanager/frmImportTQData.h>

#include "../mainwindow/HotSpot.h"

#include <datamanager/CorrectionFiles.h>
#include <datamanager/DataFileList.h>
#include <datamanager/DataManagerState.h>
#include <datamanager/Startup.h>

#include <chartdialogs/frmBrowse.h>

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
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>


using platform::qt::fromQString;
using platform::qt::toQString;

namespace {

// Every control is placed in absolute pixels against this fixed size; for example the hot spot's x
// is 620 - 54 = 566.
constexpr int kWindowWidth = 620;
constexpr int kWindowHeight = 566;
// Mode 8 starts its catch-up this long after the window loaded.
constexpr int kCatchUpDelay = 200;

// Labels are always 20 pixels high, and the Qt parent owns each one.
QLabel* windowLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

// Buttons are 30 pixels high unless a height is given; the parent owns them.
QPushButton* windowButton(QWidget* parent, const char* text, int x, int y, int width, int height = 30)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setGeometry(x, y, width, height);
    return pushButton;
}

// What the window shows of a run: the log, the current file's progress and
// the import folder's list.
class WindowObserver : public ServiceImport::RunObserver {
public:
    // Holds plain pointers to the dialog's own widgets and owns none of them; it is only built on
    // the stack inside btnImport_Click, so it never outlives them.
    WindowObserver(QListWidget* log, QProgressBar* bar, DataFileList* files) : m_log(log), m_bar(bar), m_files(files) {}

    // The run happens inside the button handler, so this call after each line is the point where
    // the window can handle input, such as a Stop click, during the run.
    void step(const std::string& text) override
    {
        m_log->addItem(toQString(text));
        m_log->scrollToBottom();
        platform::processEventsAndCheck(nullptr);
    }
    void progress(int percent) override { m_bar->setValue(percent); }
    void folderChanged() override { m_files->refresh(); }

private:
    QListWidget* m_log;
    QProgressBar* m_bar;
    DataFileList* m_files;
};

} // namespace

// With CustomizeWindowHint, the title bar shows only the hints named here (title and minimise), so
// Qt gives it no close button. buildControls must run before Form_Load, because Form_Load writes
// into the widgets.
frmImportTQData::frmImportTQData(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Calls(std::make_unique<ServiceImport::ImportCalls>())
{
    buildControls();
    Form_Load();
}

frmImportTQData::~frmImportTQData() = default;

void frmImportTQData::buildControls()
{
    setWindowTitle("TQ-Data Manager - Import Data Service Files");
    setFixedSize(kWindowWidth, kWindowHeight);

    labHeading = windowLabel(this, "Data Service Import", 10, 10, 400);
    QFont heading = labHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    labHeading->setFont(heading);
    labHeading->setFixedHeight(26);

    // A click on the hot spot reveals the support buttons, which Form_Load hides.
    Image3 = new DataManagerInternal::HotSpot(this, [this] { Image3_Click(); });
    Image3->setGeometry(kWindowWidth - 54, 8, 44, 32);
    // The picture: the click goes through it to the spot.
    auto* picture = new QLabel("TQ", Image3);
    picture->setGeometry(0, 0, 44, 32);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet("background-color: #1d3557; color: white; font-weight: bold;");
    // Without this the label would take the mouse click and the HotSpot beneath it would never see
    // it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    windowLabel(this, "Import Folder:", 10, 50, 100);
    txtImportFolder = new QLineEdit(this);
    txtImportFolder->setGeometry(110, 48, 410, 24);
    btnBrowse = windowButton(this, "Change", 530, 48, 80, 24);

    windowLabel(this, "Files in the Import Folder", 10, 82, 290);
    File1 = new DataFileList(this);
    File1->setGeometry(10, 102, 290, 232);
    // The list only shows what is in the folder; the import does not read a selection from it.
    File1->setSelectionMode(QAbstractItemView::NoSelection);

    windowLabel(this, "Last File Downloaded:", 310, 102, 300);
    txtLastDownload = new QLineEdit(this);
    txtLastDownload->setGeometry(310, 122, 300, 24);
    windowLabel(this, "Last File Processed:", 310, 152, 300);
    txtLastProcessed = new QLineEdit(this);
    txtLastProcessed->setGeometry(310, 172, 300, 24);
    labLastStatus = windowLabel(this, "", 310, 200, 300);

    chkAdjustData = new QCheckBox("Automatically Adjust the Data", this);
    chkAdjustData->setGeometry(310, 228, 300, 22);
    chkAdjustLog = new QCheckBox("Keep a Copy of Each Correction File", this);
    chkAdjustLog->setGeometry(310, 252, 300, 22);

    fmeSupport = new QGroupBox("Support Use Only", this);
    fmeSupport->setGeometry(310, 280, 300, 56);
    btnTestAdjust = windowButton(fmeSupport, "Test Adjustment File", 6, 20, 132, 28);
    btnEncode = windowButton(fmeSupport, "Encode File", 142, 20, 74, 28);
    btnDecode = windowButton(fmeSupport, "Decode File", 220, 20, 74, 28);

    windowLabel(this, "Progress", 10, 344, 200);
    lstProgress = new QListWidget(this);
    lstProgress->setGeometry(10, 364, 600, 128);
    lstProgress->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(10, 498, 600, 18);
    // Matches the 0 to 100 percentages passed to WindowObserver::progress.
    ProgressBar1->setRange(0, 100);

    btnImport = windowButton(this, "&Import Data", 10, 526, 130);
    btnAbort = windowButton(this, "&Stop", 150, 526, 100);
    btnOK = windowButton(this, "Close", 480, 526, 130);

    // The timer is only started in catch-up mode, and single-shot stops it from firing a second
    // import.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kCatchUpDelay);

    // editingFinished, not textChanged, so the folder is listed once when editing ends rather than
    // on every keystroke.
    connect(txtImportFolder, &QLineEdit::editingFinished, this, [this] { txtImportFolder_Change(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnTestAdjust, &QPushButton::clicked, this, [this] { btnTestAdjust_Click(); });
    connect(btnEncode, &QPushButton::clicked, this, [this] { btnEncode_Click(); });
    connect(btnDecode, &QPushButton::clicked, this, [this] { btnDecode_Click(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImport_Click(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmImportTQData::Form_Load()
{
    DataManagerStartup::AnnounceDataManager();
    const ServiceImport::Settings settings = ServiceImport::ReadSettings();
    // The shared state gets the saved AdjustmentLog before any run or test can read it.
    dataManagerState().AdjustmentLog = settings.AdjustmentLog;
    showSettings(settings);
    fmeSupport->hide();
    setRunning(false);
    lstProgress->addItem("Downloading from the data service is not available in this version of the Data Manager.");
    lstProgress->addItem("Import Data processes the data service's files already in the import folder.");
    // The delay lets the window finish loading before the import blocks it.
    if (dataManagerState().StartMode == StartModes::ServiceCatchUp) {
        setWindowState(Qt::WindowMinimized);
        Timer1->start();
    }
}

// The last step points the file list at the folder that was just shown.
void frmImportTQData::showSettings(const ServiceImport::Settings& settings)
{
    txtImportFolder->setText(toQString(settings.Folder));
    txtLastDownload->setText(toQString(settings.LastDownload));
    txtLastProcessed->setText(toQString(settings.LastProcessed));
    showLastStatus(settings.LastStatus);
    chkAdjustData->setChecked(settings.AdjustData);
    chkAdjustLog->setChecked(settings.AdjustmentLog);
    txtImportFolder_Change();
}

void frmImportTQData::showLastStatus(int status)
{
    // Any positive status counts as completed and is stored as 1; zero or negative is stored as 0.
    // For example, 5 shows "completed" and is written back as 1.
    m_lastStatus = status > 0 ? 1 : 0;
    labLastStatus->setText(m_lastStatus ? "Last Import: completed" : "Last Import: ended with an error");
}

// Gathers trimmed text from the form. LastStatus comes from the stored 0 or 1, not from the label.
ServiceImport::Settings frmImportTQData::CurrentSettings() const
{
    ServiceImport::Settings settings;
    settings.Folder = importFolder();
    settings.LastDownload = platform::text::trim(fromQString(txtLastDownload->text()));
    settings.LastProcessed = platform::text::trim(fromQString(txtLastProcessed->text()));
    settings.LastStatus = m_lastStatus;
    settings.AdjustData = chkAdjustData->isChecked();
    settings.AdjustmentLog = chkAdjustLog->isChecked();
    return settings;
}

std::string frmImportTQData::importFolder() const
{
    return platform::text::trim(fromQString(txtImportFolder->text()));
}

// Close is disabled together with Import, and closeEvent also refuses a close while m_running is
// set.
void frmImportTQData::setRunning(bool running)
{
    m_running = running;
    btnImport->setEnabled(!running);
    btnOK->setEnabled(!running);
    btnBrowse->setEnabled(!running);
    fmeSupport->setEnabled(!running);
    btnAbort->setEnabled(running);
}

void frmImportTQData::txtImportFolder_Change()
{
    const std::string folder = platform::paths::resolve(importFolder());
    // When the path cannot be used, the list is emptied so it does not go on showing the old
    // folder's files.
    if (!File1->setPath(folder)) {
        File1->clear();
        return;
    }
    File1->setPattern("*.*");
    File1->refresh();
}

void frmImportTQData::btnBrowse_Click()
{
    const std::string chosen = FolderPicker::BrowseFolder(platform::paths::resolve(importFolder()), this);
    // An empty result is taken as a cancelled pick, and the folder stays as it was.
    if (chosen.empty())
        return;
    txtImportFolder->setText(toQString(chosen));
    txtImportFolder_Change();
}

void frmImportTQData::btnImport_Click()
{
    // Guards against a second run starting while the first one is processing events.
    if (m_running)
        return;
    ServiceImport::Settings settings = CurrentSettings();
    auto& stop = programState().StopRequested;
    // Cleared before the run so a Stop left over from earlier cannot end this run at once, and
    // cleared again afterwards so a late Stop does not reach the next one.
    stop.clear();
    setRunning(true);
    lstProgress->clear();
    ProgressBar1->reset();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WindowObserver observer(lstProgress, ProgressBar1, File1);
    // The settings are passed to the run and then shown again after it returns, so the fields show
    // them as they stand after the run.
    ServiceImport::RunImport(settings, *Calls, observer);
    QApplication::restoreOverrideCursor();
    stop.clear();
    ProgressBar1->reset();
    showSettings(settings);
    setRunning(false);
}

void frmImportTQData::btnAbort_Click()
{
    // Only raises the shared flag; the run stops when it next checks it.
    programState().StopRequested.request();
}

void frmImportTQData::Image3_Click()
{
    // Nothing in this window hides the frame again once it is shown.
    fmeSupport->show();
    fmeSupport->raise();
}

void frmImportTQData::btnTestAdjust_Click()
{
    // The resolved import folder is held by this scoped object for the length of the test. The
    // shared AdjustmentLog takes the checkbox as it is now, even if it has not been saved.
    ServiceImport::ScopedImportFolder folder(platform::paths::resolve(importFolder()));
    dataManagerState().AdjustmentLog = chkAdjustLog->isChecked();
    const CorrectionFiles::PassOutcome tested = Calls->ApplyCorrectionFiles(true);
    // What the test run passed over or could not do stays in the log.
    for (const auto& note : tested.notes)
        lstProgress->addItem(toQString(note));
    if (!tested.notes.empty())
        lstProgress->scrollToBottom();
    File1->refresh();
}

void frmImportTQData::btnEncode_Click()
{
    CorrectionFiles::EncodeCorrectionFile();
    // Refreshes the list so any file written into the folder shows up.
    File1->refresh();
}

void frmImportTQData::btnDecode_Click()
{
    const std::string folder = platform::paths::resolve(importFolder());
    platform::FileDialogRequest request;
    request.title = "Decode Correction File";
    // The filter is description|pattern pairs, so the dialog offers two entries: correction files
    // and all files.
    request.filter = "Correction Files (Corr*.Dat)|Corr*.Dat|All Files (*.*)|*.*";
    request.initialFolder = folder;
    const auto chosen = platform::dialogs().openFile(request);
    // A cancelled dialog only beeps.
    if (!chosen) {
        platform::Beep();
        return;
    }
    const ServiceImport::DecodeOutcome decoded = ServiceImport::DecodeCorrectionFile(*chosen, folder);
    if (!decoded.ok) {
        platform::Beep();
        platform::MsgBox(decoded.error + "\r\nNothing was written.", platform::MB_Critical, "Decode Error");
        return;
    }
    File1->refresh();
    // One decoded line reads "1 line" and three read "3 lines".
    platform::MsgBox(std::to_string(decoded.lines) + (decoded.lines == 1 ? " line" : " lines") + " decoded into " +
                         decoded.output + ".",
                     platform::MB_Information, "Decode File");
}

// The run is synchronous, so close() comes after it finishes. By then m_running is false, so
// closeEvent accepts the close and writes the settings.
void frmImportTQData::Timer1_Timer()
{
    Timer1->stop();
    btnImport_Click();
    close();
}

// The flag makes sure the settings are written and the shutdown hand-off happens only once, even
// if close events reach this more than once.
void frmImportTQData::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    ServiceImport::WriteSettings(CurrentSettings());
    DataManagerStartup::ShutDownWhenStartModeWindowCloses();
}

void frmImportTQData::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // Ignoring the event keeps the window open while an import is running.
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Escape goes through close() so that closeEvent's running check and Form_Unload apply, instead of
// QDialog hiding the window directly.
void frmImportTQData::reject()
{
    close();
}

void frmImportTQData::btnOK_Click()
{
    close();
}
