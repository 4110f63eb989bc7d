/*
 * Runs the dialog that chooses a minute tick file, a day, a session window and a bar interval, and
 * turns them into the program's chart request. Choosing the data type (SPI or eMini) relists the
 * files. Choosing a file lists its days, and the chosen day with the start and end times fills the
 * request that btnOK_Click checks against the tick library before accepting. Two overlay panels
 * share the window: Picture1 manages scroll-back files for the current data type, and picCutFile
 * trims a minute file to a chosen date range through CutMINDataFile. m_loading stops the
 * session-time handlers from saving indices while the window fills in.
 */
#include <intraday/frmOpenTicFile.h>

#include <intraday/TICDataRoutines.h>

#include <chartdialogs/frmDataPath.h>

#include <common/ChartRequest.h>
#include <common/DataFileRoutines.h>
#include <common/FolderFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/QuickViews.h>
#include <common/frmCalendar.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace intraday;

namespace {

constexpr const char* kSupportAddress = "support@brindlemarkets.com.au";
// Each item in the day list stores its day number under this role, so the displayed text never has
// to be parsed back into a date.
constexpr int kDayRole = Qt::UserRole;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string utf8(const QString& value)
{
    return value.toStdString();
}

double timeOfDay(int minutes)
{
    return minutes / 1440.0;
}

// Keep times of the reset panel: SPI 09:49 to 16:30; eMini the whole day.
struct KeepTimes {
    double from;
    double to;
    const char* fromCaption;
    const char* toCaption;
};

// For eMini the window runs from one second after midnight (1/86400 of a day) to one second before
// the next midnight.
KeepTimes keepTimes(TickDataType type)
{
    if (type == TickDataType::SPI)
        return {timeOfDay(9 * 60 + 49), timeOfDay(16 * 60 + 30), "at 09:49am", "at 04:30pm"};
    return {1.0 / 86400.0, (86400.0 - 1.0) / 86400.0, "at 00:01am", "at 11:59pm"};
}

QLabel* makeLabel(QWidget* parent, const char* caption, int x, int y, int w = 120, int h = 18)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

// Enter anywhere in the window acts as OK.
class EnterFilter : public QObject {
public:
    explicit EnterFilter(frmOpenTicFile& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_window.btnOK_Click();
                return true;
            }
        }
        if (event->type() == QEvent::FocusIn && watched == m_window.txtSelectedInstrument)
            MiscFunctions::SelectAllText(m_window.txtSelectedInstrument);
        return false;
    }

private:
    frmOpenTicFile& m_window;
};

} // namespace

frmOpenTicFile::frmOpenTicFile(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmOpenTicFile");
    setWindowTitle("Open Tic File");
    setFixedSize(600, 352);
    // m_loading stays true until the controls are filled, so the toggled handlers of the
    // session-time radios do not overwrite the saved indices.
    m_loading = true;
    buildControls();
    Picture1->hide();
    picCutFile->hide();
    auto& settings = programState().Settings;

    for (const char* colour : {"Blue", "Cyan", "Green", "Magenta", "Red", "Yellow"})
        cmbColour->addItem(colour);
    if (settings.ColourEveryXBars < 1) {
        cmbXbars->setCurrentIndex(0);
        cmbColour->setCurrentIndex(0);
        OptColours[0]->setChecked(true);
        cmbXbars->setEnabled(false);
        cmbColour->setEnabled(false);
    } else {
        const int every = settings.ColourEveryXBars;
        // The items are "1".."30", then "35" and "70" at indexes 30 and 31. A saved 35 or 70
        // selects those items; any other value is clamped to 1..30 and minus one gives its index,
        // so 50 selects "30".
        cmbXbars->setCurrentIndex(every == 35 ? 30 : every == 70 ? 31 : std::clamp(every, 1, 30) - 1);
        OptColours[1]->setChecked(true);
        cmbXbars->setEnabled(true);
        cmbColour->setEnabled(true);
        // Colour indexes are saved 1-based (1..6) and the combo is 0-based, hence the clamp and
        // the minus one.
        cmbColour->setCurrentIndex(std::clamp<int>(settings.XBarColour, 1, 6) - 1);
    }

    fillFolders();
    const auto& folders = programState().DataFolders;
    const std::string chosen = utf8(cmbDataFolders->currentText());
    // The folder comes from the combo text before its dash. If no data folders are configured, the
    // program folder's Data path is passed as the fallback.
    ticState().TICFolder = TickFolderFor(MiscFunctions::ItemTextBeforeDash(chosen),
                                         folders.Count > 0 ? folders.Rows[1].Path : programState().ProgramFolder + "/Data/x");

    // Read before optDataType_Click(0), because that call writes LastTickDataType back to 0 (SPI).
    const bool eMiniLast = ticState().LastTickDataType == -1;
    optDataType[0]->setChecked(true);
    optDataType_Click(0);
    ticState().TickInterval = 1;
    // These fixed times replace the ones optDataType_Click(0) just set for SPI. The eMini branch
    // below computes both again from the saved eMini indices.
    SessionStart = timeOfDay(9 * 60 + 49);
    SessionEnd = timeOfDay(16 * 60 + 30);
    optTicInterval[0]->setChecked(true);
    txtNumBars->setText("1000");
    if (eMiniLast) {
        optDataType[1]->setChecked(true);
        optDataType_Click(1);
    }
    m_loading = false;
    auto* filter = new EnterFilter(*this);
    // The filter goes on the dialog and every child existing at this point, so Enter in any
    // control runs OK. Widgets created later do not get it.
    installEventFilter(filter);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(filter);
}

void frmOpenTicFile::buildControls()
{
    makeLabel(this, "Look In:", 10, 8, 60);
    cmbDataFolders = new QComboBox(this);
    cmbDataFolders->setObjectName("cmbDataFolders");
    cmbDataFolders->setGeometry(70, 5, 480, 22);
    btnBrowse = new QPushButton("<<", this);
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setGeometry(555, 4, 36, 24);

    auto* load = new QGroupBox("Load Data Settings", this);
    load->setGeometry(8, 32, 584, 196);
    optDataType[0] = new QRadioButton("SPI", load);
    optDataType[1] = new QRadioButton("eMini", load);
    optDataType[0]->setGeometry(10, 20, 60, 20);
    optDataType[1]->setGeometry(70, 20, 70, 20);
    makeLabel(load, "Show data for", 10, 42, 120);
    lstTicFiles = new QListWidget(load);
    lstTicFiles->setObjectName("lstTicFiles");
    lstTicFiles->setGeometry(10, 60, 150, 74);
    labNumFiles = makeLabel(load, "0", 110, 42, 50);
    labNumFiles->setObjectName("labNumFiles");
    labNumFiles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeLabel(load, "Select Instrument", 10, 146, 150);
    txtSelectedInstrument = new QLineEdit("*.MIN", load);
    txtSelectedInstrument->setObjectName("txtSelectedInstrument");
    txtSelectedInstrument->setGeometry(10, 166, 150, 22);

    makeLabel(load, "on", 172, 42, 40);
    lstAvailabledates = new QListWidget(load);
    lstAvailabledates->setObjectName("lstAvailabledates");
    lstAvailabledates->setGeometry(172, 60, 120, 128);

    makeLabel(load, "in intervals of", 304, 20, 100);
    static const char* intervals[] = {"1 Minute", "5 Minute", "10 Minute", "15 Minute", "30 Minute", "3 Minute", "7 Minute"};
    for (int i = 0; i < 7; ++i) {
        optTicInterval[static_cast<std::size_t>(i)] = new QRadioButton(intervals[i], load);
        // Four options per column: i / 4 picks the column and i % 4 the row. Option 5 ("3 Minute")
        // sits at x 394, y 60.
        optTicInterval[static_cast<std::size_t>(i)]->setGeometry(304 + (i / 4) * 90, 40 + (i % 4) * 20, 90, 20);
    }
    auto* starts = new QWidget(load);
    starts->setGeometry(304, 124, 130, 70);
    auto* ends = new QWidget(load);
    ends->setGeometry(444, 124, 130, 70);
    makeLabel(starts, "starting at", 0, 0, 120);
    makeLabel(ends, "and ending at", 0, 0, 120);
    for (int i = 0; i < 3; ++i) {
        OptStartTime[static_cast<std::size_t>(i)] = new QRadioButton(starts);
        OptStartTime[static_cast<std::size_t>(i)]->setGeometry(0, 18 + i * 17, 120, 17);
        OptEndTime[static_cast<std::size_t>(i)] = new QRadioButton(ends);
        OptEndTime[static_cast<std::size_t>(i)]->setGeometry(0, 18 + i * 17, 120, 17);
    }

    auto* colours = new QGroupBox("Colour Options", this);
    colours->setGeometry(8, 232, 390, 74);
    auto* colourChoice = new QWidget(colours);
    colourChoice->setGeometry(8, 18, 120, 50);
    OptColours[0] = new QRadioButton("Standard Colour", colourChoice);
    OptColours[1] = new QRadioButton("Colour every", colourChoice);
    OptColours[0]->setGeometry(0, 0, 120, 22);
    OptColours[1]->setGeometry(0, 24, 120, 22);
    cmbXbars = new QComboBox(colours);
    cmbXbars->setObjectName("cmbXbars");
    for (int i = 1; i <= 30; ++i)
        cmbXbars->addItem(QString::number(i));
    cmbXbars->addItem("35");
    cmbXbars->addItem("70");
    cmbXbars->setGeometry(130, 42, 56, 22);
    makeLabel(colours, "bar", 192, 45, 30);
    cmbColour = new QComboBox(colours);
    cmbColour->setObjectName("cmbColour");
    cmbColour->setGeometry(226, 42, 100, 22);
    QLabel* numBarsLabel = makeLabel(this, "Number Of Bars", 410, 240, 110);
    txtNumBars = new QLineEdit(this);
    txtNumBars->setObjectName("txtNumBars");
    txtNumBars->setGeometry(520, 238, 70, 22);
    // A refused count is named by its caption.
    numBarsLabel->setBuddy(txtNumBars);

    btnReset = new QPushButton("&Reset Data Files", this);
    btnReset->setGeometry(8, 314, 140, 28);
    btnDeleteAutoScrollfiles = new QPushButton("Delete Scroll Back Files", this);
    btnDeleteAutoScrollfiles->setGeometry(154, 314, 170, 28);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(430, 314, 76, 28);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(514, 314, 76, 28);

    // The scroll-back panel.
    Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Picture1->setAutoFillBackground(true);
    Picture1->setGeometry(92, 36, 420, 270);
    makeLabel(Picture1, "Delete Scroll Back Files", 10, 6, 300)->setStyleSheet("font-weight: bold");
    Label1_0 = makeLabel(Picture1, "Scroll Back Files", 10, 28, 300);
    List1 = new QListWidget(Picture1);
    List1->setObjectName("List1");
    List1->setGeometry(10, 46, 230, 180);
    makeLabel(Picture1, "Reference Scroll Back File", 250, 46, 170);
    labActiveChart = makeLabel(Picture1, "", 250, 64, 165);
    labActiveChart->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    makeLabel(Picture1, "Reference Data File", 250, 92, 170);
    labDataFile = makeLabel(Picture1, "", 250, 110, 130);
    labDataFile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BtnDeleteDataFile = new QPushButton("....", Picture1);
    BtnDeleteDataFile->setGeometry(384, 108, 30, 22);
    btnDeleteFile = new QPushButton("Delete Selected File", Picture1);
    btnDeleteFile->setGeometry(250, 150, 160, 26);
    btnDeleteAll = new QPushButton("Delete All Files", Picture1);
    btnDeleteAll->setGeometry(250, 182, 160, 26);
    btnClose = new QPushButton("Close", Picture1);
    btnClose->setGeometry(250, 236, 160, 26);

    // The reset panel.
    picCutFile = new QFrame(this);
    picCutFile->setObjectName("picCutFile");
    picCutFile->setFrameStyle(QFrame::Panel | QFrame::Raised);
    picCutFile->setAutoFillBackground(true);
    picCutFile->setGeometry(11, 139, 450, 120);
    txtFileName = new QLineEdit(picCutFile);
    txtFileName->setReadOnly(true);
    txtFileName->setGeometry(10, 8, 396, 22);
    BtnExit = new QPushButton("X", picCutFile);
    BtnExit->setGeometry(412, 8, 28, 22);
    makeLabel(picCutFile, "Keep data between", 10, 36, 200);
    labStartDate = makeLabel(picCutFile, "", 10, 56, 150, 20);
    labStartDate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    btnStartDate = new QPushButton("<<", picCutFile);
    btnStartDate->setGeometry(164, 55, 30, 22);
    Label4[0] = makeLabel(picCutFile, "", 200, 58, 90);
    labEndDate = makeLabel(picCutFile, "", 10, 86, 150, 20);
    labEndDate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BtnEndDate = new QPushButton("<<", picCutFile);
    BtnEndDate->setGeometry(164, 85, 30, 22);
    Label4[1] = makeLabel(picCutFile, "", 200, 88, 90);
    btnCutDataFile = new QPushButton("Reset the File", picCutFile);
    btnCutDataFile->setGeometry(310, 80, 130, 28);

    // The data type and the interval share their frame: each set is a group
    // of its own.
    auto* types = new QButtonGroup(this);
    for (QRadioButton* option : optDataType)
        types->addButton(option);
    auto* intervalGroup = new QButtonGroup(this);
    for (QRadioButton* option : optTicInterval)
        intervalGroup->addButton(option);
    // Data-type and interval options use clicked, so only user clicks reach their handlers. The
    // session-time options below use toggled, which also fires on setChecked.
    for (int i = 0; i < 2; ++i)
        connect(optDataType[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { optDataType_Click(i); });
    for (int i = 0; i < 3; ++i) {
        // Only the option being switched on runs the handler. The one being switched off also
        // emits toggled, with false.
        connect(OptStartTime[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptStartTime_Click(i);
        });
        connect(OptEndTime[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptEndTime_Click(i);
        });
    }
    for (int i = 0; i < 7; ++i)
        connect(optTicInterval[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { optTicInterval_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(OptColours[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OptColours_Click(i); });
    connect(cmbDataFolders, qOverload<int>(&QComboBox::activated), this, [this] { cmbDataFolders_Click(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(lstTicFiles, &QListWidget::itemClicked, this, [this] { lstTicFiles_Click(); });
    connect(txtSelectedInstrument, &QLineEdit::textEdited, this, [this] { txtSelectedInstrument_KeyPress(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    connect(btnDeleteAutoScrollfiles, &QPushButton::clicked, this, [this] { btnDeleteAutoScrollfiles_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(btnDeleteFile, &QPushButton::clicked, this, [this] { btnDeleteFile_Click(); });
    connect(btnDeleteAll, &QPushButton::clicked, this, [this] { btnDeleteAll_Click(); });
    connect(BtnDeleteDataFile, &QPushButton::clicked, this, [this] { BtnDeleteDataFile_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnReset_Click(); });
    connect(btnStartDate, &QPushButton::clicked, this, [this] { btnStartDate_Click(); });
    connect(BtnEndDate, &QPushButton::clicked, this, [this] { BtnEndDate_Click(); });
    connect(btnCutDataFile, &QPushButton::clicked, this, [this] { btnCutDataFile_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
}

// eMini is chosen only when its radio is checked; otherwise SPI is assumed.
TickDataType frmOpenTicFile::dataType() const
{
    return optDataType[1]->isChecked() ? TickDataType::EMini : TickDataType::SPI;
}

std::string frmOpenTicFile::scrollBackFolder() const
{
    return platform::paths::join(programState().ProgramFolder, "TICAutoScroll");
}

// DataFolders rows are 1-based and the combo is 0-based, hence i - 1. If several rows have code
// TIC, the last one wins. Without any, row 0 is selected.
void frmOpenTicFile::fillFolders()
{
    const auto& folders = programState().DataFolders;
    cmbDataFolders->clear();
    int chosen = 0;
    for (int i = 1; i <= folders.Count; ++i) {
        const DataFolderEntry& entry = folders.Rows[static_cast<std::size_t>(i)];
        cmbDataFolders->addItem(qs(entry.Path + " - " + entry.Description));
        if (platform::text::upper(platform::text::trim(entry.Code)) == "TIC")
            chosen = i - 1;
    }
    if (cmbDataFolders->count() > 0)
        cmbDataFolders->setCurrentIndex(chosen);
}

void frmOpenTicFile::listTypeFiles()
{
    lstTicFiles->clear();
    lstAvailabledates->clear();
    txtSelectedInstrument->setText("*.MIN");
    std::vector<std::string> names;
    // SPI files match "FUT*.MIN" and eMini files "eM*.MIN" in the current TIC folder.
    const std::string pattern = dataType() == TickDataType::SPI ? "FUT*.MIN" : "eM*.MIN";
    const int32_t count =
        DataFileRoutines::GetSortedFileList(names, platform::paths::join(ticState().TICFolder, pattern), 1);
    for (int32_t i = 1; i <= count; ++i)
        lstTicFiles->addItem(qs(platform::text::upper(platform::text::trim(names[static_cast<std::size_t>(i)]))));
    labNumFiles->setText(QString::number(count));
    // Selecting row 0 and running lstTicFiles_Click fills the day list for the first file. With no
    // files both lists stay empty.
    if (count > 0) {
        lstTicFiles->setCurrentRow(0);
        lstTicFiles_Click();
    }
}

// Resets the time captions and selected times for the new type from that type's saved indices,
// then relists its files.
void frmOpenTicFile::optDataType_Click(int index)
{
    const TickDataType type = index == 1 ? TickDataType::EMini : TickDataType::SPI;
    for (int i = 0; i < 3; ++i) {
        OptStartTime[static_cast<std::size_t>(i)]->setText(SessionStarts(type)[static_cast<std::size_t>(i)].caption);
        OptEndTime[static_cast<std::size_t>(i)]->setText(SessionEnds(type)[static_cast<std::size_t>(i)].caption);
    }
    auto& settings = programState().Settings;
    const int16_t start = SessionIndex(type == TickDataType::SPI ? settings.SPIStartInx : settings.SPPStartInx);
    const int16_t end = SessionIndex(type == TickDataType::SPI ? settings.SPIEndInx : settings.SPPEndInx);
    // The radios are checked with m_loading set so their toggled handlers do nothing. The explicit
    // calls that follow run with m_loading cleared, so the times are set once from the saved
    // indices. The caller's m_loading value is then restored.
    const bool loading = m_loading;
    m_loading = true;
    OptStartTime[static_cast<std::size_t>(start)]->setChecked(true);
    OptEndTime[static_cast<std::size_t>(end)]->setChecked(true);
    m_loading = false;
    OptStartTime_Click(start);
    OptEndTime_Click(end);
    m_loading = loading;
    // 0 marks SPI and -1 eMini. The constructor reads this to reopen on the last type used.
    ticState().LastTickDataType = type == TickDataType::SPI ? 0 : -1;
    listTypeFiles();
}

void frmOpenTicFile::OptStartTime_Click(int index)
{
    auto& settings = programState().Settings;
    pickSessionTime(SessionStarts(dataType()), index, SessionStart, settings.SPIStartInx, settings.SPPStartInx);
}

void frmOpenTicFile::OptEndTime_Click(int index)
{
    auto& settings = programState().Settings;
    pickSessionTime(SessionEnds(dataType()), index, SessionEnd, settings.SPIEndInx, settings.SPPEndInx);
}

// The session time of option `index`, remembered for the data type shown;
// the options set while the window fills change neither.
void frmOpenTicFile::pickSessionTime(const std::array<SessionOption, 3>& options, int index, double& time,
                                     int16_t& spiIndex, int16_t& eMiniIndex)
{
    if (m_loading)
        return;
    // Minutes become a fraction of a day: 09:49 is 589/1440 ≈ 0.409. The same index is saved for
    // whichever type is shown, so each type keeps its own choice.
    time = timeOfDay(options[static_cast<std::size_t>(index)].minutes);
    (dataType() == TickDataType::SPI ? spiIndex : eMiniIndex) = static_cast<int16_t>(index);
}

void frmOpenTicFile::optTicInterval_Click(int index)
{
    // The option index selects the entry of kTickIntervals. The option order is set by the
    // captions in buildControls.
    ticState().TickInterval = kTickIntervals[static_cast<std::size_t>(index)];
}

void frmOpenTicFile::OptColours_Click(int index)
{
    cmbXbars->setEnabled(index == 1);
    cmbColour->setEnabled(index == 1);
}

void frmOpenTicFile::cmbDataFolders_Click()
{
    lstTicFiles->clear();
    lstAvailabledates->clear();
    // Here the folder is taken straight from the text before the dash. All *.MIN files are listed
    // regardless of data type, and no file is selected, so the day list stays empty until a file
    // is clicked.
    ticState().TICFolder = MiscFunctions::ItemTextBeforeDash(utf8(cmbDataFolders->currentText()));
    const int count = FolderFunctions::FillListWithFiles(lstTicFiles, platform::paths::join(ticState().TICFolder, "*.MIN"));
    labNumFiles->setText(QString::number(count));
}

void frmOpenTicFile::btnBrowse_Click()
{
    auto& program = programState();
    // If no data folders exist, one row for the current data path is created so that frmDataPath
    // has an entry to show.
    if (program.DataFolders.Count == 0) {
        program.DataFolders.Count = 1;
        program.DataFolders.Rows[1] = DataFolderEntry{program.CurrentDataPath, "ASX", "Australian "};
    }
    frmDataPath window(DataFolderManager::kDataFolders, this);
    window.exec();
    fillFolders();
    // CurrentFolderIndex is 1-based; an index outside the refilled combo selects the first row.
    const int current = program.CurrentFolderIndex - 1;
    cmbDataFolders->setCurrentIndex(current >= 0 && current < cmbDataFolders->count() ? current : 0);
}

void frmOpenTicFile::lstTicFiles_Click()
{
    const QListWidgetItem* item = lstTicFiles->currentItem();
    if (!item)
        return;
    txtSelectedInstrument->setText(item->text());
    lstAvailabledates->clear();
    // The name is upper-cased and must contain ".MIN". Otherwise the day list stays cleared.
    const std::string path = platform::paths::join(ticState().TICFolder, platform::text::upper(utf8(item->text())));
    if (platform::text::upper(path).find(".MIN") == std::string::npos)
        return;
    for (int32_t day : AvailableDays(path)) {
        auto* entry = new QListWidgetItem(qs(DayText(day)), lstAvailabledates);
        entry->setData(kDayRole, day);
    }
    // btnReset_Click treats row 0 as the newest day and the last row as the oldest.
    if (lstAvailabledates->count() > 0)
        lstAvailabledates->setCurrentRow(0);
}

// Runs on user edits only. It selects the first file whose name starts with the typed text,
// ignoring case, and beeps when none does. The day list is not reloaded here.
void frmOpenTicFile::txtSelectedInstrument_KeyPress()
{
    const QString typed = txtSelectedInstrument->text();
    for (int i = 0; i < lstTicFiles->count(); ++i)
        if (typed.isEmpty() || lstTicFiles->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
            lstTicFiles->setCurrentRow(i);
            lstTicFiles->scrollToItem(lstTicFiles->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    platform::Beep();
}

void frmOpenTicFile::btnOK_Click()
{
    // Times are fractions of the same day, so the end must be strictly later than the start.
    if (SessionEnd <= SessionStart) {
        platform::Beep();
        platform::MsgBox("Error in the selection of the start and end times.", platform::MB_Critical, "Time Error");
        return;
    }
    if (MiscFunctions::RefuseNonNumber({txtNumBars}))
        return;
    auto& program = programState();
    // The colour choice is saved before the file and date checks, so it is kept even when OK is
    // refused below.
    if (OptColours[1]->isChecked()) {
        program.Settings.ColourEveryXBars = static_cast<int16_t>(cmbXbars->currentText().toInt());
        program.Settings.XBarColour = static_cast<int16_t>(cmbColour->currentIndex() + 1);
    } else {
        program.Settings.ColourEveryXBars = 0;
        program.Settings.XBarColour = 1;
    }
    const QListWidgetItem* file = lstTicFiles->currentItem();
    if (!file) {
        platform::MsgBox("A file has not been selected.", platform::MB_Critical, "File Error");
        return;
    }
    const QListWidgetItem* dayItem = lstAvailabledates->currentItem();
    if (!dayItem) {
        platform::MsgBox("A date has not been selected.", platform::MB_Critical, "Date Error");
        return;
    }
    const int32_t day = dayItem->data(kDayRole).toInt();
    const std::string name = utf8(file->text());
    const int16_t interval = ticState().TickInterval;

    DataFileRoutines::ResetChartRequest();
    ChartRequestRecord& r = program.ChartRequest;
    // The symbol is the file name up to its first dot: "FUT-SPI.MIN" gives "FUT-SPI", and the name
    // then reads "FUT-SPI(5 Min TIC)" for a 5-minute interval.
    r.Symbol = name.substr(0, name.find('.'));
    // List rows are 0-based; the request stores a 1-based index.
    r.FileListIndex = static_cast<int16_t>(lstTicFiles->currentRow() + 1);
    r.Market = "TIC";
    r.TickPeriod = interval;
    // A start or end time of exactly 0 falls back to 09:49 or 16:30 of the chosen day.
    r.TickStart = day + (SessionStart != 0 ? SessionStart : timeOfDay(9 * 60 + 49));
    r.TickEnd = day + (SessionEnd != 0 ? SessionEnd : timeOfDay(16 * 60 + 30));
    r.Name = r.Symbol + "(" + std::to_string(interval) + " Min TIC)";
    r.BarsToLoad = static_cast<float>(MiscFunctions::CheckedBoxNumber(txtNumBars));
    r.DataPath = platform::text::trim(platform::paths::join(ticState().TICFolder, name));
    r.LoadMode = kIntradayLoadMode;
    r.IntradayChart = 1;
    r.Period = 1;
    r.RightMarginBars = 0;
    r.AlarmsSet = 0;
    r.RangeStart = 0;
    r.RangeEnd = 0;
    r.IndicatorString.clear();
    r.Comments.clear();

    std::string path = r.DataPath;
    // The file is opened into the tick library before the date test, because TestAvailableTICDates
    // checks the file the library holds.
    int32_t found = OpenMINFile(path);
    if (found > 0) {
        tickLibrary().GetNumOfTICRecordDays();
        found = tickLibrary().TestAvailableTICDates(day);
    }
    // Any nonzero result accepts the dialog. A zero from either the open or the date test shows
    // the holiday message and keeps the dialog open.
    if (found != 0) {
        accept();
        return;
    }
    platform::MsgBox("There is no data available for the specified date. It may have been a public holiday",
                     platform::MB_Critical, "Date Error");
}

void frmOpenTicFile::btnCancel_Click()
{
    programState().ChartRequest.LoadMode = 0;
    reject();
}

void frmOpenTicFile::btnDeleteAutoScrollfiles_Click()
{
    Picture1->show();
    Picture1->raise();
    labActiveChart->clear();
    labDataFile->clear();
    const TickDataType type = dataType();
    Label1_0->setText(type == TickDataType::SPI ? "Listed are the SPI scroll back files"
                                                : "Listed are eMini scroll back files");
    // The list is filled from index 1; slot 0 is a placeholder.
    std::vector<std::string> names(1);
    const int32_t count =
        DataFileRoutines::GetSortedFileList(names, platform::paths::join(scrollBackFolder(), ScrollBackPattern(type)), 0);
    ScrollBackFiles.clear();
    List1->clear();
    for (int32_t i = 1; i <= count; ++i) {
        const std::string name = platform::text::trim(names[static_cast<std::size_t>(i)]);
        // Files ScrollBackLine does not accept are skipped in both lists, so List1 row i always
        // names ScrollBackFiles[i].
        const auto entry = ScrollBackLine(name, type);
        if (!entry)
            continue;
        ScrollBackFiles.push_back(name);
        List1->addItem(qs(entry->line));
    }
}

void frmOpenTicFile::List1_Click()
{
    const int row = List1->currentRow();
    // The bounds check covers no selection (-1) and rows past the stored names.
    if (row < 0 || static_cast<std::size_t>(row) >= ScrollBackFiles.size())
        return;
    const std::string& name = ScrollBackFiles[static_cast<std::size_t>(row)];
    labActiveChart->setText(qs(name));
    if (const auto entry = ScrollBackLine(name, dataType()))
        labDataFile->setText(qs(entry->dataFile));
}

void frmOpenTicFile::btnDeleteFile_Click()
{
    // The file name comes from labActiveChart, so nothing is deleted until a row has been clicked.
    const std::string name = utf8(labActiveChart->text());
    if (name.empty())
        return;
    const std::string path = platform::paths::join(scrollBackFolder(), name);
    if (platform::MsgBox("About to permanently delete \r\n" + path + "\r\nDo you wish to continue?",
                         platform::MB_YesNo | platform::MB_Question, "Delete Scrolling Files") != platform::IDYES)
        return;
    platform::removeFile(platform::paths::resolve(path));
    // Refilling the panel removes the deleted file from List1 and clears both labels.
    btnDeleteAutoScrollfiles_Click();
}

void frmOpenTicFile::btnDeleteAll_Click()
{
    const TickDataType type = dataType();
    const std::string text = std::string("About to delete ALL the scroll back files associated with\r\n") +
                             (type == TickDataType::SPI ? "the SPI data." : "the eMini data.") +
                             " It is OK to delete these files except any\r\n"
                             "technical analysis will be lost. Do you wish to continue?";
    if (platform::MsgBox(text, platform::MB_YesNo | platform::MB_Question, "Delete Scrolling Files") != platform::IDYES)
        return;
    // Deletes every file in the scroll-back folder that matches the current type's pattern.
    for (const std::string& name : platform::paths::list(platform::paths::resolve(scrollBackFolder()), ScrollBackPattern(type)))
        platform::removeFile(platform::paths::join(platform::paths::resolve(scrollBackFolder()), name));
}

void frmOpenTicFile::BtnDeleteDataFile_Click()
{
    std::string message = "This file can not be deleted. If you suspect there is a data error\r\n"
                          "with this file it will need to be replaced. EMail the"
                          "Brindle Markets Support team on '";
    message.append(kSupportAddress).append("'");
    platform::MsgBox(message, platform::MB_Critical, "Support Services");
}

void frmOpenTicFile::btnClose_Click()
{
    Picture1->hide();
}

// Fills the reset panel with the current file and the whole span of its listed days, then shows it
// above the other controls.
void frmOpenTicFile::btnReset_Click()
{
    const QListWidgetItem* file = lstTicFiles->currentItem();
    const int days = lstAvailabledates->count();
    if (!file || days == 0) {
        platform::MsgBox("Choose a file with data before resetting it.", platform::MB_Critical, "Reset Data File");
        return;
    }
    txtFileName->setText(qs(platform::paths::join(ticState().TICFolder, utf8(file->text()))));
    const KeepTimes keep = keepTimes(dataType());
    const int32_t oldest = lstAvailabledates->item(days - 1)->data(kDayRole).toInt();
    const int32_t newest = lstAvailabledates->item(0)->data(kDayRole).toInt();
    // The oldest day is kept from the type's opening time and the newest up to its closing time.
    // For SPI, an oldest day D gives D + 589/1440.
    KeepFromDate = oldest + keep.from;
    KeepToDate = newest + keep.to;
    Label4[0]->setText(keep.fromCaption);
    Label4[1]->setText(keep.toCaption);
    labStartDate->setText(qs(DayText(oldest)));
    labEndDate->setText(qs(DayText(newest)));
    picCutFile->show();
    picCutFile->raise();
}

// Only the date part of kept is replaced. Its time of day is preserved: 09:49 on the old date
// becomes 09:49 on the picked date.
void frmOpenTicFile::chooseKeepDate(double& kept, QLabel* dateLabel, int)
{
    // The cut button stays disabled while the calendar is open.
    btnCutDataFile->setEnabled(false);
    auto& program = programState();
    program.CalendarStartDate = static_cast<int32_t>(std::floor(kept));
    // Cleared first, so closing the calendar without a pick leaves the stored date and label
    // unchanged.
    program.CalendarResultDate = 0;
    frmCalendar calendar(this);
    calendar.exec();
    const int32_t picked = program.CalendarResultDate;
    if (picked > 0) {
        kept = picked + (kept - std::floor(kept));
        dateLabel->setText(qs(CalendarFunctions::FormatDateWithPattern(picked, program.LongDateFormat)));
    }
    btnCutDataFile->setEnabled(true);
}

void frmOpenTicFile::btnStartDate_Click()
{
    chooseKeepDate(KeepFromDate, labStartDate, 0);
}

void frmOpenTicFile::BtnEndDate_Click()
{
    chooseKeepDate(KeepToDate, labEndDate, 1);
}

void frmOpenTicFile::btnCutDataFile_Click()
{
    platform::Beep();
    if (platform::MsgBox("Are you sure you wish to reset the dates in this file?",
                         platform::MB_YesNo | platform::MB_Question, "Reset Data File") != platform::IDYES)
        return;
    const std::string file = platform::text::trim(utf8(txtFileName->text()));
    // A positive result is the number of records kept, 0 means nothing fell in the range, and a
    // negative result means the file could not be rewritten.
    const int32_t kept = tickLibrary().CutMINDataFile(file, KeepFromDate, KeepToDate);
    const std::string from = DayText(static_cast<int32_t>(std::floor(KeepFromDate)));
    const std::string to = DayText(static_cast<int32_t>(std::floor(KeepToDate)));
    if (kept > 0)
        platform::MsgBox("The file " + file + " now holds " + std::to_string(kept) + " records from " + from + " to " +
                             to + ".",
                         platform::MB_Information, "Reset Data File");
    else if (kept == 0)
        platform::MsgBox("No records lie between " + from + " and " + to + ". The file " + file + " was not changed.",
                         platform::MB_Exclamation, "Reset Data File");
    else
        platform::MsgBox("The file " + file + " could not be rewritten. It was left as it was; if a copy named " +
                             platform::paths::fileName(file) + ".BAK is beside it, that copy holds its records.",
                         platform::MB_Critical, "Reset Data File");
    picCutFile->hide();
    // Reloads the day list so it shows what the file now holds.
    lstTicFiles_Click();
}

void frmOpenTicFile::BtnExit_Click()
{
    picCutFile->hide();
}
