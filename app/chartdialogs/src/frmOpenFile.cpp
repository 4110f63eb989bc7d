/*
 * Picks a data file to chart and the way to load it, then writes that choice into the program
 * state's chart request. The left frame lists the program state's data folders and the files in
 * the chosen folder that match the file-type pattern. Clicking or typing a name reads that file's
 * header and shows it in the statistics frame, which also starts the data manager. The middle
 * frame holds the period, date range, record count, free space and style sheet. The flags
 * m_filling, m_quiet and m_typing hold back handlers while code rather than the user changes
 * controls, and any close other than an accepted OK leaves LoadMode at zero.
 */
#include <chartdialogs/frmOpenFile.h>

#include <chartdialogs/FolderWidgets.h>
#include <chartdialogs/OpenFileRules.h>
#include <chartdialogs/frmBrowse.h>
#include <chartdialogs/frmDataPath.h>
#include <chartdialogs/frmSearchCode.h>

#include "WindowHelpers.h"

#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/IndustryGroups.h>
#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <tqmain/eod.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

using namespace OpenFileRules;

namespace {

// Date labels carry their serial date in this property beside the formatted text. StoredDate reads
// it back, so a label can show "End of File" and still hold a date.
constexpr const char* kSerialProperty = "serial";
// Widgets tagged "L" stay enabled while the on-screen keyboard is open.
constexpr const char* kTagProperty = "tag";
constexpr const char* kEndOfFile = "End of File";
// Each folder combo item stores its trimmed path under this role.
constexpr int kFolderPathRole = Qt::UserRole;
const QColor kRuleColour(0, 148, 255);

std::string longDate(double serial)
{
    // The serial is floored first, so any fraction of a day is dropped.
    return CalendarFunctions::FormatDateWithPattern(static_cast<int32_t>(std::floor(serial)),
                                                    programState().LongDateFormat);
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Controls the on-screen keyboard disables: everything the user can act on
// except labels.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QListWidget*>(widget) ||
           qobject_cast<const QSlider*>(widget);
}

} // namespace

frmOpenFile::frmOpenFile(QWidget* parent) : QDialog(parent)
{
    buildControls();
    openWindow();
}

double frmOpenFile::StoredDate(const QLabel* label)
{
    // Reads the serial stored by setDateLabel or setEndOfFile; a label never set yields 0.
    return label->property(kSerialProperty).toDouble();
}

// ---- Building ------------------------------------------------------------------

void frmOpenFile::buildControls()
{
    setWindowTitle("Open a data file");
    setModal(true);
    buildFileHalf();
    buildSettingsHalf();
    // Only widgets made by the two build steps get the filter; eventFilter itself ignores objects
    // outside this dialog.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
}

void frmOpenFile::buildFileHalf()
{
    // The file half creates the dialog's grid layout. buildSettingsHalf fetches that layout and
    // adds to it, so it must run second.
    auto* layout = new QGridLayout(this);
    auto* files = new QFrame(this);
    files->setObjectName("fmeFiles");
    auto* fileLayout = new QGridLayout(files);
    // Layout columns: files in 0, settings in 1 (added by buildSettingsHalf), statistics in 2.
    layout->addWidget(files, 0, 0);

    fileLayout->addWidget(new QLabel("Folders:", files), 0, 0);
    cmbDataFolders = new QComboBox(files);
    cmbDataFolders->setMinimumWidth(240);
    fileLayout->addWidget(cmbDataFolders, 1, 0, 1, 3);
    btnBrowse = new QPushButton("<<", files);
    btnBrowse->setFixedWidth(32);
    fileLayout->addWidget(btnBrowse, 1, 3);
    fileLayout->addWidget(new QLabel("File Type", files), 2, 0);
    cmbInstrumentType = new QComboBox(files);
    fileLayout->addWidget(cmbInstrumentType, 3, 0, 1, 4);
    txtFileFilter = new QLineEdit(files);
    fileLayout->addWidget(txtFileFilter, 4, 0, 1, 3);
    btnFileFilter = new QPushButton("...", files);
    btnFileFilter->setFixedWidth(32);
    fileLayout->addWidget(btnFileFilter, 4, 3);
    chkShowAllCodes = new QCheckBox("Show all Instruments", files);
    fileLayout->addWidget(chkShowAllCodes, 5, 0, 1, 4);
    File1 = new FileListBox(files);
    File1->setMinimumHeight(200);
    fileLayout->addWidget(File1, 6, 0, 1, 4);
    labFilesLeftOut = new QLabel(files);
    labFilesLeftOut->setWordWrap(true);
    labFilesLeftOut->hide();
    fileLayout->addWidget(labFilesLeftOut, 7, 0, 1, 4);
    // After each relisting, the note about left-out files is shown only when it has text.
    File1->onRefresh = [this] {
        const std::string note = FilesLeftOutNote(File1->leftOut());
        labFilesLeftOut->setText(qs(note));
        labFilesLeftOut->setVisible(!note.empty());
    };
    fileLayout->addWidget(new QLabel("Select Instrument", files), 8, 0, 1, 2);
    txtSelectedInstrument = new QLineEdit(files);
    // Tagged so the instrument box stays usable while the keyboard is open.
    txtSelectedInstrument->setProperty(kTagProperty, "L");
    fileLayout->addWidget(txtSelectedInstrument, 9, 0, 1, 3);
    btnQES = new QPushButton("ABC", files);
    btnQES->setFixedWidth(40);
    fileLayout->addWidget(btnQES, 9, 3);
    btnSearch = new QPushButton("&Search for Name....", files);
    fileLayout->addWidget(btnSearch, 10, 0, 1, 4);

    auto* stats = new QFrame(this);
    stats->setObjectName("fmeStatistics");
    auto* statsLayout = new QGridLayout(stats);
    layout->addWidget(stats, 0, 2);
    statsLayout->addWidget(ChartDialogs::Internal::TitleLabel("File Statistics", stats), 0, 0, 1, 2);
    int row = 1;
    // Each call adds a caption and an empty value label on the next row and returns the value
    // label.
    auto statistic = [&](const char* caption) {
        statsLayout->addWidget(new QLabel(caption, stats), row, 0);
        auto* value = new QLabel(stats);
        value->setMinimumWidth(170);
        statsLayout->addWidget(value, row++, 1);
        return value;
    };
    labCompanyName = statistic("Company Name:");
    labCompanyName->setWordWrap(true);
    labASXCode = statistic("Ticker Code:");
    labIndGroup = statistic("Industry Group:");
    statsLayout->addWidget(ChartDialogs::Internal::TitleLabel("Records on File", stats), row++, 0, 1, 2);
    labFirstDate = statistic("First Date:");
    labLastDate = statistic("Last Date:");
    labNumRecords = statistic("Records:");
    labExpiryDate = statistic("Expiry Date");
    labStrikePrice = statistic("Strike Price");
    labLicNumber = new QLabel("Unknown Provider", stats);
    statsLayout->addWidget(labLicNumber, row++, 0, 1, 2);
    // The adjustment labels start hidden; showStatistics shows them only in beta mode.
    for (auto& label : labAdjustment) {
        label = new QLabel(stats);
        label->hide();
        statsLayout->addWidget(label, row++, 0, 1, 2);
    }
    btnEdit = new QPushButton("&Add / Edit Data....", stats);
    btnDataManager = new QPushButton("&Data Manager", stats);
    btnCreateNew = new QPushButton("Create &New File....", stats);
    btnAdjust = new QPushButton("Adjust for Issue...", stats);
    btnRebuildPrices = new QPushButton("&Update Latest File", stats);
    // The repair button stays hidden until the provider label is clicked.
    Command1 = new QPushButton("Repair Data File", stats);
    Command1->hide();
    for (QPushButton* button : {btnEdit, btnDataManager, btnCreateNew, btnAdjust, btnRebuildPrices, Command1})
        statsLayout->addWidget(button, row++, 0, 1, 2);
    statsLayout->setRowStretch(row, 1);

    fmeKeyboard = new QFrame(this);
    fmeKeyboard->setProperty(kTagProperty, "L");
    fmeKeyboard->setFrameShape(QFrame::Box);
    QPixmap up = ToolBarFunctions::DrawKeypadPicture(false);
    {
        // Column 12 holds the keyboard's own commands: close, remove the
        // last character, clear.
        QPainter painter(&up);
        const char* commands[] = {"x", "<", "C"};
        // These labels are painted only onto the key-up picture, which is the one the mouse
        // handlers watch.
        for (int keyRow = 1; keyRow <= 3; ++keyRow)
            painter.drawText(QRect(ToolBarFunctions::KeypadKeyOrigin(ToolBarFunctions::kKeypadColumns, keyRow),
                                   QSize(ToolBarFunctions::kKeySize, ToolBarFunctions::kKeySize)),
                             Qt::AlignCenter, commands[keyRow - 1]);
    }
    picABC123_Up = new QLabel(fmeKeyboard);
    picABC123_Up->setObjectName("picABC123_Up");
    picABC123_Up->setProperty(kTagProperty, "L");
    picABC123_Up->setPixmap(up);
    picABC123_Up->resize(up.size());
    picABC123_Dwn = new QLabel(fmeKeyboard);
    picABC123_Dwn->setObjectName("picABC123_Dwn");
    picABC123_Dwn->setProperty(kTagProperty, "L");
    picABC123_Dwn->setPixmap(ToolBarFunctions::DrawKeypadPicture(true));
    picABC123_Dwn->hide();
    picABC123_Hold = new QLabel(fmeKeyboard);
    picABC123_Hold->setObjectName("picABC123_Hold");
    picABC123_Hold->setProperty(kTagProperty, "L");
    picABC123_Hold->hide();
    // The frame is one pixel larger on each side than the picture, which is placed at (1,1) inside
    // it.
    fmeKeyboard->resize(up.size() + QSize(2, 2));
    picABC123_Up->move(1, 1);
    fmeKeyboard->hide();

    // activated fires only on a user choice, so setCurrentIndex from code never triggers these
    // handlers; code calls them directly where needed.
    connect(cmbDataFolders, &QComboBox::activated, this, [this] { cmbDataFolders_Click(); });
    connect(cmbInstrumentType, &QComboBox::activated, this, [this] { cmbInstrumentType_Click(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnFileFilter, &QPushButton::clicked, this, [this] { btnFileFilter_Click(); });
    connect(chkShowAllCodes, &QCheckBox::clicked, this, [this] { chkShowAllCodes_Click(); });
    connect(File1, &QListWidget::itemClicked, this, [this] { File1_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });
    // textChanged fires on code changes too, which is why several writes to this box are wrapped
    // in a QSignalBlocker.
    connect(txtSelectedInstrument, &QLineEdit::textChanged, this, [this] { txtSelectedInstrument_Change(); });
    connect(btnQES, &QPushButton::clicked, this, [this] { btnQES_Click(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearch_Click(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEdit_Click(); });
    connect(btnDataManager, &QPushButton::clicked, this, [this] { btnDataManager_Click(); });
    connect(btnCreateNew, &QPushButton::clicked, this, [this] { btnCreateNew_Click(); });
    connect(btnAdjust, &QPushButton::clicked, this, [this] { btnAdjust_Click(); });
    connect(btnRebuildPrices, &QPushButton::clicked, this, [this] { btnRebuildPrices_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmOpenFile::buildSettingsHalf()
{
    auto* layout = static_cast<QGridLayout*>(this->layout());
    auto* settings = new QFrame(this);
    settings->setObjectName("fmeSettings");
    auto* grid = new QGridLayout(settings);
    layout->addWidget(settings, 0, 1);

    grid->addWidget(ChartDialogs::Internal::TitleLabel("Load Data Settings", settings), 0, 0, 1, 3);
    const char* compressions[] = {"Daily Data", "Weekly Data", "Monthly Data", "Set Date Range"};
    for (int i = 0; i < 4; ++i) {
        optCompression[static_cast<std::size_t>(i)] = new QRadioButton(compressions[i], settings);
        grid->addWidget(optCompression[static_cast<std::size_t>(i)], 1 + i, 0, 1, 2);
    }
    optSeasonal = new QRadioButton("Seasonal Chart", settings);
    grid->addWidget(optSeasonal, 5, 0, 1, 2);
    const char* loadTypes[] = {"Fixed Period", "Floating Period"};
    for (int i = 0; i < 2; ++i) {
        optLoadType[static_cast<std::size_t>(i)] = new QRadioButton(loadTypes[i], settings);
        grid->addWidget(optLoadType[static_cast<std::size_t>(i)], 1 + i, 2);
    }
    // Auto-exclusion is off for all seven options. optCompression_Click, optSeasonal_Click and
    // optLoadType_Click check and clear them by hand, so the load-type pair and the compression
    // options leave one another alone.
    for (QRadioButton* option : {optCompression[0], optCompression[1], optCompression[2], optCompression[3],
                                 optSeasonal, optLoadType[0], optLoadType[1]})
        option->setAutoExclusive(false);

    // Label1 slots 14 and 15 are the date captions; chkLockStartDate_Click rewrites slot 14.
    Label1[14] = new QLabel("Start Date", settings);
    Label1[15] = new QLabel("End Date", settings);
    labStartDate = new QLabel(settings);
    labEndDate = new QLabel(settings);
    for (QLabel* label : {labStartDate, labEndDate}) {
        label->setFrameShape(QFrame::Panel);
        label->setMinimumWidth(110);
    }
    btnStartDate = new QPushButton("...", settings);
    BtnEndDate = new QPushButton("...", settings);
    for (QPushButton* button : {btnStartDate, BtnEndDate})
        button->setFixedWidth(32);
    grid->addWidget(Label1[14], 6, 0);
    grid->addWidget(labStartDate, 6, 1);
    grid->addWidget(btnStartDate, 6, 2);
    grid->addWidget(Label1[15], 7, 0);
    grid->addWidget(labEndDate, 7, 1);
    grid->addWidget(BtnEndDate, 7, 2);
    chkLockStartDate = new QCheckBox("Lock Start Date", settings);
    grid->addWidget(chkLockStartDate, 8, 0, 1, 3);

    auto* recordsLabel = new QLabel("Records", settings);
    grid->addWidget(recordsLabel, 9, 0);
    txtRecordsToLoad = new QLineEdit(settings);
    recordsLabel->setBuddy(txtRecordsToLoad);
    grid->addWidget(txtRecordsToLoad, 9, 1);
    Picture1[0] = new QPushButton("|<", settings);
    Picture1[1] = new QPushButton(">|", settings);
    Slider1 = new QSlider(Qt::Horizontal, settings);
    // A minimum of 1 means at least one record; setUpSlider sets the maximum and the tick spacing.
    Slider1->setMinimum(1);
    Slider1->setTickPosition(QSlider::TicksBelow);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(Picture1[0]);
    sliderRow->addWidget(Slider1, 1);
    sliderRow->addWidget(Picture1[1]);
    for (QPushButton* button : Picture1)
        button->setFixedWidth(28);
    grid->addLayout(sliderRow, 10, 0, 1, 3);
    auto* freeSpaceLabel = new QLabel("Free Space Percentage", settings);
    grid->addWidget(freeSpaceLabel, 11, 0, 1, 2);
    txtFreeSpace = new QLineEdit(settings);
    freeSpaceLabel->setBuddy(txtFreeSpace);
    txtFreeSpace->setMaximumWidth(60);
    grid->addWidget(txtFreeSpace, 11, 2);
    grid->addWidget(new QLabel("Load with Style Sheet ", settings), 12, 0, 1, 3);
    cmbStyleSheet = new QComboBox(settings);
    grid->addWidget(cmbStyleSheet, 13, 0, 1, 3);
    chkOpenWithVolume = new QCheckBox("Open all charts without displaying volume", settings);
    grid->addWidget(chkOpenWithVolume, 14, 0, 1, 3);
    grid->setRowStretch(15, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    for (QPushButton* button : {btnOK, btnCancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons, 1, 0, 1, 3);

    // Each button passes its index: 0 daily, 1 weekly, 2 monthly, 3 date range.
    for (int i = 0; i < 4; ++i)
        connect(optCompression[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optCompression_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(optLoadType[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optLoadType_Click(i); });
    connect(optSeasonal, &QRadioButton::clicked, this, [this] { optSeasonal_Click(); });
    connect(chkLockStartDate, &QCheckBox::clicked, this, [this] { chkLockStartDate_Click(); });
    connect(chkOpenWithVolume, &QCheckBox::clicked, this, [this] { chkOpenWithVolume_Click(); });
    // valueChanged also fires when code sets the value, so the records box follows every slider
    // change.
    connect(Slider1, &QSlider::valueChanged, this, [this] { Slider1_Scroll(); });
    connect(Picture1[0], &QPushButton::clicked, this, [this] { Picture1_Click(0); });
    connect(Picture1[1], &QPushButton::clicked, this, [this] { Picture1_Click(1); });
    connect(btnStartDate, &QPushButton::clicked, this, [this] { btnStartDate_Click(); });
    connect(BtnEndDate, &QPushButton::clicked, this, [this] { BtnEndDate_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
}

// ---- Opening ---------------------------------------------------------------------

void frmOpenFile::openWindow()
{
    auto& state = programState();
    // Cleared so that a later close counts as cancelled unless OK succeeds.
    m_accepted = false;
    txtFileFilter->setText(qs(state.FileFilterPattern));
    // While set, cmbInstrumentType_Click only sets the file pattern and chkShowAllCodes_Click does
    // nothing, so the folder is opened once, by fillFolderList.
    m_filling = true;

    // The end date is today stepped back over a weekend; without a lock, the start is 365 days
    // before that, stepped back the same way.
    const int32_t end = StepBackOverWeekend(state.TodaySerial);
    setDateLabel(labEndDate, end);
    // A locked start date is reused, and the lock handler runs to disable the start-date controls.
    if (state.LockLoadToDate > 0) {
        setDateLabel(labStartDate, state.LockLoadToDate);
        chkLockStartDate->setChecked(true);
        chkLockStartDate_Click();
    } else {
        setDateLabel(labStartDate, StepBackOverWeekend(end - 365));
    }

    if (state.DataManagerStarted)
        DataFileRoutines::LoadDataFolders();

    m_period = state.DefaultPeriod;
    // Daily maps to button 0 and weekly to button 1; any other period selects monthly, button 2.
    optCompression_Click(state.DefaultPeriod == kDaily ? 0 : state.DefaultPeriod == kWeekly ? 1 : 2);
    chkShowAllCodes->setChecked(state.ShowAllCodes);
    // DefaultLoadMode 1 selects fixed period (button 0); any other value selects floating.
    optLoadType_Click(state.DefaultLoadMode == 1 ? 0 : 1);

    // The saved list position is read now and applied once the folder's files are listed.
    const int position = state.ChartRequest.FileListIndex;
    cmbInstrumentType->addItem("EOD - End Of Day Files");
    cmbInstrumentType->setCurrentIndex(0);
    cmbInstrumentType_Click();
    fillFolderList();

    cmbStyleSheet->addItem("No Style Sheet Attached");
    // Entry 0 of the 1-based list is empty, so combo position p is style sheet p.
    for (std::size_t i = 1; i < state.StyleSheetNames.size(); ++i)
        cmbStyleSheet->addItem(qs(platform::text::leftChars(platform::text::trim(state.StyleSheetNames[i]), 64)));
    // An out-of-range position falls back to 1, the first named sheet. The clamp then covers a
    // list holding only the "No Style Sheet" entry, where 1 becomes 0.
    if (state.StyleSheetPosition >= cmbStyleSheet->count())
        state.StyleSheetPosition = 1;
    cmbStyleSheet->setCurrentIndex(std::clamp<int>(state.StyleSheetPosition, 0, cmbStyleSheet->count() - 1));

    {
        // Signals are blocked so the handler runs once, explicitly, after the text is set. A saved
        // position outside the list gives empty text, which selects the first file.
        const QSignalBlocker blocker(txtSelectedInstrument);
        txtSelectedInstrument->setText(position >= 0 && position < File1->count() ? File1->item(position)->text()
                                                                                  : QString());
    }
    txtSelectedInstrument_Change();

    txtFreeSpace->setText(qs(platform::formatNumber(static_cast<double>(state.FreeSpacePercent), "0")));
    chkOpenWithVolume->setChecked(state.OpenWithoutVolume);
    m_filling = false;
    txtSelectedInstrument->setFocus();
    // Centred once filled: the lists' contents set the window's size.
    ChartDialogs::Internal::CentreOnMainWindow(this);
}

void frmOpenFile::fillFolderList()
{
    auto& state = programState();
    cmbDataFolders->clear();
    for (int i = 1; i <= state.DataFolders.Count; ++i) {
        const auto& row = state.DataFolders.Rows[static_cast<std::size_t>(i)];
        // The path rides with the item, so a folder whose name holds " - "
        // is still found.
        cmbDataFolders->addItem(qs(platform::text::trim(row.Path) + " - " + platform::text::trim(row.Description)),
                                qs(platform::text::trim(row.Path)));
    }
    // CurrentFolderIndex is 1-based, and an out-of-range value resets to 1; combo item i is table
    // row i + 1.
    if (state.CurrentFolderIndex > cmbDataFolders->count() || state.CurrentFolderIndex < 1)
        state.CurrentFolderIndex = 1;
    // Selecting an item runs cmbDataFolders_Click, which lists the folder's files; with no
    // folders, selectFolderItem does nothing.
    selectFolderItem(state.CurrentFolderIndex - 1);
}

void frmOpenFile::selectFolderItem(int index)
{
    if (index < 0 || index >= cmbDataFolders->count())
        return;
    cmbDataFolders->setCurrentIndex(index);
    cmbDataFolders_Click();
}

std::string frmOpenFile::folderOfItem(int index) const
{
    // The stored path is used, not the item's shown text.
    return cmbDataFolders->itemData(index, kFolderPathRole).toString().toStdString();
}

std::string frmOpenFile::listFolder() const
{
    return File1->path();
}

std::string frmOpenFile::selectedPath() const
{
    return InstrumentPath(listFolder(), txtSelectedInstrument->text().toStdString());
}

std::string frmOpenFile::fileTypeExtension() const
{
    return FileTypeExtension(cmbInstrumentType->currentText().toStdString());
}

void frmOpenFile::beepAndShow(const std::string& text, const std::string& title)
{
    ChartDialogs::ShowError({text, title});
}

// ---- Folders and files ---------------------------------------------------------------

void frmOpenFile::cmbInstrumentType_Click()
{
    const std::string extension = fileTypeExtension();
    // The pattern is set even while filling, so the first listing already uses it.
    File1->setPattern(InstrumentPattern(chkShowAllCodes->isChecked(), extension));
    if (m_filling)
        return;
    auto& state = programState();
    // If the chosen folder is gone, the stored folder is reselected, which reruns
    // cmbDataFolders_Click.
    if (!platform::paths::isFolder(platform::paths::fromStored(folderOfItem(cmbDataFolders->currentIndex())))) {
        if (state.CurrentFolderIndex > cmbDataFolders->count())
            state.CurrentFolderIndex = 1;
        selectFolderItem(state.CurrentFolderIndex - 1);
    }
    if (!File1->setPath(folderOfItem(cmbDataFolders->currentIndex())))
        return;
    // With fewer than two files, the box gets a "*.ext" placeholder, which checkInstrumentChosen
    // treats as no choice; otherwise the first file is selected and read.
    if (File1->count() < 2)
        txtSelectedInstrument->setText(qs("*." + extension));
    else
        selectFileRow(0);
}

void frmOpenFile::cmbDataFolders_Click()
{
    const int failed = cmbDataFolders->currentIndex();
    if (File1->setPath(folderOfItem(failed))) {
        if (File1->count() > 0)
            selectFileRow(0);
        return;
    }
    beepAndShow("This data folder does not exist. You will need to select another folder.", "Invalid Folder");
    auto& state = programState();
    if (state.CurrentFolderIndex > cmbDataFolders->count())
        state.CurrentFolderIndex = 1;
    // Falls back to the stored folder and retries only when that is a different item, so the chain
    // ends. Failing item 2 with stored index 1 tries item 0; if item 0 fails too, next equals
    // failed and it stops.
    const int next = state.CurrentFolderIndex - 1;
    cmbDataFolders->setCurrentIndex(next);
    if (next != failed)
        cmbDataFolders_Click();
}

void frmOpenFile::selectFileRow(int row)
{
    {
        // Signals are held so the row change alone starts nothing; File1_Click then reads the row
        // exactly once.
        const QSignalBlocker blocker(File1);
        File1->setCurrentRow(row);
    }
    File1_Click();
}

void frmOpenFile::File1_Click()
{
    // Skipped while m_quiet is set or no row is current.
    if (m_quiet || File1->currentRow() < 0 || !File1->currentItem())
        return;
    const std::string name = File1->currentItem()->text().toStdString();
    // The path joins the combo's folder and the row's text.
    DataFile = platform::paths::withTrailingSeparator(folderOfItem(cmbDataFolders->currentIndex())) + name;
    // While the user is typing, the box keeps their text. Otherwise it shows the file's name, with
    // signals held so txtSelectedInstrument_Change does not run again.
    if (!m_typing) {
        const QSignalBlocker blocker(txtSelectedInstrument);
        txtSelectedInstrument->setText(qs(name));
    }
    // A listed name with no file behind it leaves the statistics as they were.
    if (!platform::fileExists(platform::paths::resolve(DataFile)))
        return;

    switch (DataFileRoutines::ReadDataFileHeaderStatus(DataFile, false)) {
    case DataFileRoutines::HeaderStatus::Missing:
        return;
    case DataFileRoutines::HeaderStatus::Unreadable:
        // A file this program cannot read (cut short, or not readable by
        // this user) may be sound: it is reported, never offered for deletion.
        beepAndShow("Error reading file " + platform::text::trim(DataFile), "File Error");
        return;
    case DataFileRoutines::HeaderStatus::WrongVersion:
        platform::Beep();
        if (platform::MsgBox("Do you wish to delete this file? (" + platform::text::trim(DataFile) + ")",
                             platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2,
                             "File Error") == platform::IDYES)
            platform::removeFile(platform::paths::resolve(DataFile));
        // The list is refreshed whether or not the file was deleted.
        File1->refresh();
        return;
    case DataFileRoutines::HeaderStatus::Read:
        break;
    }

    showStatistics();
    applySelectionDefaults();
    // The slider is disabled in date-range mode, so it is not set up then.
    if (!optCompression[3]->isChecked())
        setUpSlider();
    // Typing ends once a file's header has been read and shown.
    m_typing = false;
}

void frmOpenFile::showStatistics()
{
    const auto& state = programState();
    // Shows whatever the program state's header buffer holds.
    const EodHeader& header = state.EodHeaderBuffer;
    labCompanyName->setText(
        qs(platform::text::leftChars(platform::text::trim(tqmain::fieldText(header.CompanyName)), 43)));
    labASXCode->setText(qs(platform::text::trim(tqmain::fieldText(header.Symbol))));
    // An expiry below 1, or a strike of 0 or less, is shown blank.
    labExpiryDate->setText(header.ExpiryDate < 1 ? QString() : qs(longDate(header.ExpiryDate)));
    labStrikePrice->setText(header.StrikePrice > 0 ? qs(platform::formatNumber(header.StrikePrice, "0.00"))
                                                   : QString());
    setDateLabel(labFirstDate, header.FirstDate);
    setDateLabel(labLastDate, header.LastDate);
    labNumRecords->setText(qs(platform::formatNumber(static_cast<double>(header.RecordCount), "0")));
    for (QLabel* label : labAdjustment)
        label->setVisible(state.BetaMode);
    if (state.BetaMode) {
        labAdjustment[0]->setText(
            qs(CalendarFunctions::FormatDateWithPattern(header.AdjustmentDate, "DD-MMM-YYYY")));
        labAdjustment[1]->setText(qs(platform::formatNumber(header.AdjustmentFactor, "0.0000")));
    }

    // The index from the industry and sector codes is bounds-checked; any index outside the table,
    // negatives included, shows an empty group.
    const int16_t group = IndustryGroups::GetIndustryGroupIndex(IndustryGroupKey(header.GICSIndustry, header.GICSSector));
    const auto& entries = state.IndustryGroupTable.Entries;
    const std::string groupName =
        group >= 0 && static_cast<std::size_t>(group) < entries.size() ? entries[static_cast<std::size_t>(group)].Name
                                                                          : std::string();
    labIndGroup->setText(qs(platform::text::leftChars(platform::text::trim(groupName), 26)));
    labLicNumber->setText(qs(ProviderName(header.ProviderCode)));
}

void frmOpenFile::applySelectionDefaults()
{
    const auto& state = programState();
    // The end label shows "End of File" but holds the last date, and the start date is defaulted
    // unless it is locked.
    setEndOfFile();
    if (!chkLockStartDate->isChecked())
        setDateLabel(labStartDate, DefaultStartDate(StoredDate(labFirstDate), StoredDate(labLastDate),
                                                    state.EodHeaderBuffer.RecordCount, state.DefaultBarCount));
    if (optCompression[3]->isChecked())
        setRecordsFromDates();
}

void frmOpenFile::setUpSlider()
{
    auto& state = programState();
    // The record count is read back from the statistics label's text. An empty result leaves the
    // slider and the records box unchanged.
    const auto slider =
        SetUpSlider(StoredDate(labFirstDate), StoredDate(labLastDate),
                    static_cast<int32_t>(NumberValue(labNumRecords->text().toStdString())), m_period,
                    state.RecordsOfRun, state.DefaultBarCount);
    if (!slider)
        return;
    state.RecordsOfRun = static_cast<int16_t>(slider->recordsOfRun);
    Slider1->setRange(1, slider->maximum);
    Slider1->setTickInterval(slider->tickSpacing);
    // Setting the value fires Slider1_Scroll, which writes the same number the next line writes.
    Slider1->setValue(slider->value);
    txtRecordsToLoad->setText(QString::number(slider->value));
}

void frmOpenFile::setRecordsFromDates()
{
    // In date-range mode, the records box holds the GetDaysBetween count between the floored start
    // and end serials.
    const int32_t days = GetDaysBetween(static_cast<int32_t>(std::floor(StoredDate(labStartDate))),
                                        static_cast<int32_t>(std::floor(StoredDate(labEndDate))));
    txtRecordsToLoad->setText(qs(platform::formatNumber(static_cast<double>(days), "0")));
}

void frmOpenFile::setDateLabel(QLabel* label, double serial)
{
    label->setProperty(kSerialProperty, serial);
    label->setText(qs(longDate(serial)));
}

void frmOpenFile::setEndOfFile()
{
    // btnOK_Click reads an 'E' in this label's text as no explicit end date.
    labEndDate->setText(kEndOfFile);
    labEndDate->setProperty(kSerialProperty, StoredDate(labLastDate));
}

void frmOpenFile::txtSelectedInstrument_Change()
{
    if (m_quiet)
        return;
    const std::string text = txtSelectedInstrument->text().toStdString();
    {
        const QSignalBlocker blocker(File1);
        // Empty text selects the first file; otherwise the row findPrefix gives for the text is
        // selected. With no match, the row stays where it was.
        const int found = text.empty() ? (File1->count() > 0 ? 0 : -1) : File1->findPrefix(text);
        if (found >= 0) {
            File1->setCurrentRow(found);
            File1->scrollToItem(File1->item(found), QAbstractItemView::PositionAtTop);
        }
    }
    // File1_Click runs even without a match; while m_typing is set it keeps the typed text.
    File1_Click();
}

void frmOpenFile::File1_DblClick()
{
    // Copying the name runs the selection handlers before OK reads the box.
    if (File1->currentItem())
        txtSelectedInstrument->setText(File1->currentItem()->text());
    btnOK_Click();
}

void frmOpenFile::File1_KeyUp()
{
    // After a key moves the row, the name goes into the box without blocking, so the change
    // handler selects and reads that file.
    if (File1->currentItem())
        txtSelectedInstrument->setText(File1->currentItem()->text());
}

void frmOpenFile::btnFileFilter_Click()
{
    // Any user pattern implies all codes. The box is ticked with signals held so its handler does
    // not relist with the default pattern.
    if (!chkShowAllCodes->isChecked()) {
        const QSignalBlocker blocker(chkShowAllCodes);
        chkShowAllCodes->setChecked(true);
    }
    const std::string text = txtFileFilter->text().toStdString();
    const std::string pattern = UserFilePattern(text, File1->pattern());
    // The box and the saved pattern change only when the typed text differs from the current
    // pattern.
    if (text != File1->pattern()) {
        txtFileFilter->setText(qs(pattern));
        programState().FileFilterPattern = pattern;
    }
    File1->setPattern(pattern);
}

void frmOpenFile::chkShowAllCodes_Click()
{
    // Relists using the pattern for the new tick state.
    if (!m_filling)
        cmbInstrumentType_Click();
}

void frmOpenFile::btnBrowse_Click()
{
    auto& state = programState();
    // An empty table is seeded with the current data path, so the folder manager, which will not
    // close without a data folder, starts with one.
    if (state.DataFolders.Count == 0) {
        state.DataFolders.Rows[1] = {state.CurrentDataPath, "ASX", "Australian"};
        state.DataFolders.Count = 1;
    }
    frmDataPath manager(DataFolderManager::kDataFolders, this);
    manager.exec();
    // Refilled because the manager edits the same program-wide table.
    fillFolderList();
}

void frmOpenFile::btnSearch_Click()
{
    frmSearchCode search(txtSelectedInstrument, this);
    search.exec();
}

// ---- On-screen keyboard ------------------------------------------------------------

bool frmOpenFile::keyboardOpen() const
{
    return fmeKeyboard->isVisibleTo(this);
}

void frmOpenFile::setKeyboardState(bool open)
{
    // Switches every control except those tagged "L" and the keyboard's own widgets; labels are
    // never touched. Closing the keyboard enables all of them again.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (!isControl(widget) || widget->property(kTagProperty).toString() == "L" || fmeKeyboard->isAncestorOf(widget))
            continue;
        widget->setEnabled(!open);
    }
}

void frmOpenFile::btnQES_Click()
{
    // Below the button as a rule; above it when the window ends too soon.
    QPoint at = btnQES->mapTo(this, QPoint(0, btnQES->height() + 1));
    // If the frame would run past the bottom, it goes above the button instead, but never above
    // the window's top.
    if (at.y() + fmeKeyboard->height() > height())
        at.setY(std::max(0, btnQES->mapTo(this, QPoint(0, 0)).y() - fmeKeyboard->height() - 1));
    // x is pulled left so the frame stays inside the window.
    at.setX(std::min(at.x(), std::max(0, width() - fmeKeyboard->width())));
    fmeKeyboard->move(at);
    fmeKeyboard->raise();
    fmeKeyboard->show();
    // m_typing is set before the box is cleared, so the change handler selects the first file
    // without writing its name into the now empty box.
    m_typing = true;
    txtSelectedInstrument->clear();
    setKeyboardState(true);
}

void frmOpenFile::picABC123_MouseDown(int x, int y)
{
    const auto key = ToolBarFunctions::KeypadCellAt(x, y);
    // A column or row of 0 means the press missed the keys.
    if (key.column < 1 || key.row < 1)
        return;
    // m_quiet stops each keystroke from reselecting and reading a file; the selection runs when
    // the keyboard closes.
    m_quiet = true;
    const QString character = ToolBarFunctions::PressKeypadKey(this, static_cast<int16_t>(key.column),
                                                               static_cast<int16_t>(key.row));
    QString text = txtSelectedInstrument->text();
    // In column kKeypadColumns, rows 1 to 3 close the keyboard, drop the last character and clear
    // the box; every other key appends its character.
    if (key.column == ToolBarFunctions::kKeypadColumns) {
        if (key.row == 1) {
            closeKeyboard();
        } else if (key.row == 2) {
            text.chop(1);
            txtSelectedInstrument->setText(text);
        } else if (key.row == 3) {
            txtSelectedInstrument->clear();
        }
    } else {
        txtSelectedInstrument->setText(text + character);
    }
    // Remembered so the release acts on the same key.
    m_keyColumn = key.column;
    m_keyRow = key.row;
    m_quiet = false;
}

void frmOpenFile::picABC123_MouseUp()
{
    if (m_keyColumn > 0 && m_keyRow > 0)
        ToolBarFunctions::ReleaseKeypadKey(this, static_cast<int16_t>(m_keyColumn), static_cast<int16_t>(m_keyRow));
}

void frmOpenFile::closeKeyboard()
{
    m_typing = false;
    m_quiet = false;
    setKeyboardState(false);
    fmeKeyboard->hide();
    // The selection runs only when the box holds text.
    if (!txtSelectedInstrument->text().isEmpty())
        txtSelectedInstrument_Change();
}

// ---- Data manager ------------------------------------------------------------------

bool frmOpenFile::checkInstrumentChosen()
{
    // A '*' means the placeholder is still in the box.
    if (!txtSelectedInstrument->text().contains('*'))
        return true;
    beepAndShow("An instrument has not been selected.", "Selection Error");
    return false;
}

void frmOpenFile::runDataManager(std::string argument)
{
    DataFileRoutines::RunDataManager(argument);
}

void frmOpenFile::btnEdit_Click()
{
    ChartDialogs::Internal::BusyCursor busy;
    if (!checkInstrumentChosen())
        return;
    {
        const QSignalBlocker blocker(txtSelectedInstrument);
        // The text becomes the data file's name with signals held, so no file is reselected; the
        // data manager gets "2," followed by the full path.
        txtSelectedInstrument->setText(
            qs(DataFileNameFor(txtSelectedInstrument->text().toStdString(), fileTypeExtension())));
    }
    DataFile = selectedPath();
    runDataManager("2," + DataFile);
}

void frmOpenFile::btnAdjust_Click()
{
    if (!checkInstrumentChosen())
        return;
    DataFile = selectedPath();
    runDataManager("3," + DataFile + ",0");
}

void frmOpenFile::btnCreateNew_Click()
{
    const std::string extension = fileTypeExtension();
    platform::FileDialogRequest request;
    request.title = "Create New Data File";
    request.fileName = "*." + extension;
    request.filter = extension + "|*." + extension;
    request.initialFolder = folderOfItem(cmbDataFolders->currentIndex());
    request.mustExist = false;
    request.confirmOverwrite = false;
    // writtenAs turns whatever name is typed into a data file name with this extension.
    request.writtenAs = [extension](const std::string& typed) { return DataFileNameFor(typed, extension); };
    const auto chosen = platform::dialogs().saveFile(request);
    // Cancelling the save dialog leaves everything as it was.
    if (!chosen)
        return;
    DataFile = *chosen;
    runDataManager("4," + DataFile);
    // Relists the folder so that a newly made file shows.
    cmbInstrumentType_Click();
}

void frmOpenFile::btnDataManager_Click()
{
    runDataManager("0");
}

void frmOpenFile::btnRebuildPrices_Click()
{
    runDataManager("0");
}

void frmOpenFile::labLicNumber_Click()
{
    Command1->show();
}

void frmOpenFile::Command1_Click()
{
    // The list goes to a folder the user chooses rather than wherever the
    // process happens to stand.
    const std::string folder = FolderPicker::BrowseFolder(listFolder(), this);
    if (folder.empty())
        return;
    // m_quiet stops file reads while the loop walks the rows.
    m_quiet = true;
    std::string lines;
    for (int i = 0; i < File1->count(); ++i) {
        {
            const QSignalBlocker blocker(File1);
            // Rows move with signals held; the last row stays current afterwards.
            File1->setCurrentRow(i);
        }
        const std::string name = File1->item(i)->text().toStdString();
        const auto point = name.find('.');
        // Only names whose dot falls at position 0 to 3 are written: "BHP.DAT" gives "BHP", while
        // "BHPX.DAT" is left out.
        if (point != std::string::npos && point < 4)
            lines += name.substr(0, point) + "\r\n";
    }
    const std::string target = platform::paths::join(folder, "ASXCodes.TXT");
    // Lines end in CRLF and are encoded as Windows-1252.
    if (!platform::writeFileAtomic(target, platform::text::toCp1252(lines)))
        beepAndShow("The file " + target + " could not be written.", "File Error");
    m_quiet = false;
}

// ---- Load settings -------------------------------------------------------------------

void frmOpenFile::optCompression_Click(int index)
{
    // Exclusivity is applied by hand, and the seasonal option is cleared with the rest.
    for (int i = 0; i < 4; ++i)
        optCompression[static_cast<std::size_t>(i)]->setChecked(i == index);
    optSeasonal->setChecked(false);
    labEndDate->setText(kEndOfFile);
    for (QWidget* control : std::initializer_list<QWidget*>{labStartDate, labEndDate, btnStartDate, BtnEndDate,
                                                            Label1[14], Label1[15], chkLockStartDate})
        control->setEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{txtRecordsToLoad, Slider1, Picture1[0], Picture1[1]})
        control->setEnabled(true);

    // A date range loads daily bars; an out-of-range index is clamped into the table.
    constexpr float kPeriods[] = {kDaily, kWeekly, kMonthly, kDaily};
    m_period = kPeriods[std::clamp(index, 0, 3)];
    if (index == 3) {
        for (QWidget* control : std::initializer_list<QWidget*>{txtRecordsToLoad, Slider1, Picture1[0], Picture1[1]})
            control->setEnabled(false);
        chkLockStartDate->setEnabled(true);
        // With the start locked, only the end date stays choosable.
        labStartDate->setEnabled(!chkLockStartDate->isChecked());
        btnStartDate->setEnabled(!chkLockStartDate->isChecked());
        for (QWidget* control : std::initializer_list<QWidget*>{labEndDate, Label1[14], Label1[15], BtnEndDate})
            control->setEnabled(true);
        setEndOfFile();
        setRecordsFromDates();
    }
    // Saved at once as the program's default period.
    programState().DefaultPeriod = m_period;
    if (index != 3)
        setUpSlider();
}

void frmOpenFile::optLoadType_Click(int index)
{
    optLoadType[0]->setChecked(index == 0);
    optLoadType[1]->setChecked(index == 1);
    // Button 0 saves mode 1 and button 1 saves mode 2, the mapping openWindow reads back.
    programState().DefaultLoadMode = static_cast<uint8_t>(index == 0 ? 1 : 2);
}

void frmOpenFile::optSeasonal_Click()
{
    optSeasonal->setChecked(true);
    setEndOfFile();
    for (QWidget* control : std::initializer_list<QWidget*>{labStartDate, labEndDate, btnStartDate, BtnEndDate,
                                                            chkLockStartDate, Label1[14], Label1[15],
                                                            txtRecordsToLoad, Slider1, Picture1[0], Picture1[1]})
        control->setEnabled(false);
    // The compression options are cleared by hand because auto-exclusion is off.
    for (QRadioButton* option : optCompression)
        option->setChecked(false);
    m_period = kDaily;

    const double last = StoredDate(labLastDate);
    // A year-to-date chart needs the days from SeasonalStartDate(last) to the last date. With 200
    // records and 150 days the box gets 150; with 100 records it fails.
    const int32_t days = GetDaysBetween(SeasonalStartDate(last), static_cast<int32_t>(std::floor(last)));
    const double records = NumberValue(labNumRecords->text().toStdString());
    if (records >= days && days > 0) {
        txtRecordsToLoad->setText(qs(platform::formatNumber(static_cast<double>(days), "0")));
    } else {
        platform::MsgBox("Insufficient data to plot a year to date seasonal chart.", platform::MB_Critical,
                         "Data Error");
        optSeasonal->setChecked(false);
    }
}

void frmOpenFile::chkLockStartDate_Click()
{
    const bool locked = chkLockStartDate->isChecked();
    labStartDate->setEnabled(!locked);
    btnStartDate->setEnabled(!locked);
    Label1[14]->setText(locked ? "Start Date (Locked)" : "Start Date");
}

void frmOpenFile::chkOpenWithVolume_Click()
{
    auto& state = programState();
    state.OpenWithoutVolume = chkOpenWithVolume->isChecked();
    // The INI stores true as "-1" and false as "0".
    MainIni::WriteINI("Open Without Volume", state.OpenWithoutVolume ? "-1" : "0");
}

void frmOpenFile::Slider1_Scroll()
{
    txtRecordsToLoad->setText(QString::number(Slider1->value()));
}

void frmOpenFile::Picture1_Click(int index)
{
    // Button 0 jumps to 1 and button 1 to the maximum.
    Slider1->setValue(index == 0 ? 1 : Slider1->maximum());
    txtRecordsToLoad->setText(QString::number(Slider1->value()));
}

void frmOpenFile::txtRecordsToLoad_LostFocus()
{
    // LeaveRecordsText decides the text, any message and the slider value. A slider value above
    // the maximum is not applied, though the text still is.
    const RecordsEntry entry = LeaveRecordsText(txtRecordsToLoad->text().toStdString(), Slider1->maximum());
    if (entry.message)
        beepAndShow(entry.message->text, entry.message->title);
    txtRecordsToLoad->setText(qs(entry.text));
    if (entry.sliderValue && *entry.sliderValue <= Slider1->maximum())
        Slider1->setValue(*entry.sliderValue);
    programState().RecordsOfRun = platform::toInt16(entry.recordsOfRun);
}

void frmOpenFile::pickDate(QLabel* label)
{
    auto& state = programState();
    // The calendar opens on the label's date; a CalendarResultDate of 0 means no pick and keeps
    // the old date. Picking an end date replaces "End of File", so OK then sends a range.
    state.CalendarStartDate = static_cast<int32_t>(std::floor(StoredDate(label)));
    frmCalendar calendar(this);
    calendar.exec();
    setDateLabel(label, state.CalendarResultDate != 0 ? state.CalendarResultDate : StoredDate(label));
    setRecordsFromDates();
}

void frmOpenFile::btnStartDate_Click()
{
    pickDate(labStartDate);
}

void frmOpenFile::BtnEndDate_Click()
{
    pickDate(labEndDate);
}

void frmOpenFile::btnOK_Click()
{
    // Read whole: a free space pasted as "1,5" is no 1 per cent, nor records
    // "1,500" that Enter hands over without leaving the box one record.
    if (MiscFunctions::RefuseNonNumber({txtRecordsToLoad, txtFreeSpace}))
        return;
    auto& state = programState();
    const std::string extension = fileTypeExtension();
    // The typed text is turned into a file name carrying the type's extension.
    const std::string named = DataFileNameFor(txtSelectedInstrument->text().toStdString(), extension);
    const std::string path = InstrumentPath(listFolder(), named);

    LoadSettings settings;
    settings.instrumentText = txtSelectedInstrument->text().toStdString();
    settings.dateRange = optCompression[3]->isChecked();
    settings.firstDate = StoredDate(labFirstDate);
    settings.lastDate = StoredDate(labLastDate);
    settings.startDate = StoredDate(labStartDate);
    settings.endDate = StoredDate(labEndDate);
    settings.path = path;
    settings.fileExists = platform::fileExists(platform::paths::resolve(path));
    // The checks and the request take the header of the file that opens: a
    // code typed past the list (BHPX while the list shows three-letter
    // codes) names another file than the one the panel shows.
    const bool shownFile = platform::paths::resolve(path) == platform::paths::resolve(DataFile);
    // The header is reread only for an existing file other than the one shown; a failed read
    // passes version 0 to the checks.
    const bool unreadable = settings.fileExists && !shownFile &&
        DataFileRoutines::ReadDataFileHeaderStatus(path, true) == DataFileRoutines::HeaderStatus::Unreadable;
    settings.headerVersion = unreadable ? int16_t{0} : state.EodHeaderBuffer.FileVersion;
    settings.recordsText = txtRecordsToLoad->text().toStdString();
    settings.period = m_period;
    settings.headerRecords = state.EodHeaderBuffer.RecordCount;
    settings.freeSpaceText = txtFreeSpace->text().toStdString();
    const auto failure = CheckLoadSettings(settings);

    // Failures numbered 1 and 2 stop before any state changes. Later ones are reported only after
    // the folder, market and normalised name are saved, and they move the focus.
    if (failure && failure->check <= 2) {
        beepAndShow(failure->message.text, failure->message.title);
        return;
    }
    const int folder = cmbDataFolders->currentIndex();
    state.CurrentFolderIndex = static_cast<int16_t>(folder + 1);
    state.DefaultDataExtension = platform::text::upper(extension);
    // Combo item index plus one is the folder row, because the list mirrors the table.
    if (folder >= 0 && folder < state.DataFolders.Count)
        state.CurrentMarketCode = platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(folder + 1)].Code);
    // m_quiet keeps the rename from reselecting the file.
    m_quiet = true;
    txtSelectedInstrument->setText(qs(named));
    m_quiet = false;

    if (failure) {
        beepAndShow(failure->message.text, failure->message.title);
        if (failure->focus == Focus::InstrumentOrList) {
            if (File1->count() == 0) {
                txtSelectedInstrument->setFocus();
            } else {
                selectFileRow(0);
                if (File1->isEnabled())
                    File1->setFocus();
            }
        } else if (failure->focus == Focus::Records && txtRecordsToLoad->isEnabled()) {
            txtRecordsToLoad->setFocus();
        } else if (failure->focus == Focus::List && File1->isEnabled()) {
            File1->setFocus();
        }
        return;
    }

    const double records = NumberValue(settings.recordsText);
    const double freeSpace = NumberValue(settings.freeSpaceText);
    RequestChoice choice;
    choice.path = path;
    choice.market = state.CurrentMarketCode;
    choice.listPosition = static_cast<int16_t>(File1->currentRow());
    // For a typed file, the symbol comes from the header just read rather than from the panel.
    choice.symbol = shownFile ? labASXCode->text().toStdString()
                              : platform::text::trim(tqmain::fieldText(state.EodHeaderBuffer.Symbol));
    choice.barsToLoad = static_cast<float>(records);
    choice.period = m_period;
    choice.seasonal = optSeasonal->isChecked();
    // Range dates are sent only when date range is chosen and the end label no longer reads "End
    // of File".
    if (settings.dateRange && !labEndDate->text().contains('E')) {
        choice.rangeStart = settings.startDate;
        choice.rangeEnd = settings.endDate;
    }
    choice.freeSpacePercent = static_cast<float>(freeSpace);
    choice.loadMode = optLoadType[0]->isChecked() ? 1 : 2;
    choice.styleSheet = cmbStyleSheet->currentIndex();
    FillChartRequest(state.ChartRequest, state.EodHeaderBuffer, choice);

    state.CurrentDataPath = listFolder();
    state.RecordsOfRun = platform::toInt16(records);
    state.FreeSpacePercent = platform::toInt16(freeSpace);
    state.ShowAllCodes = chkShowAllCodes->isChecked();
    state.StyleSheetPosition = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    state.LockLoadToDate =
        chkLockStartDate->isChecked() ? static_cast<int32_t>(std::floor(settings.startDate)) : 0;
    // Set before accept so that done leaves the chart request's LoadMode in place.
    m_accepted = true;
    accept();
}

void frmOpenFile::btnCancel_Click()
{
    programState().ChartRequest.LoadMode = 0;
    reject();
}

void frmOpenFile::done(int result)
{
    auto& state = programState();
    // Any close other than an accepted OK, the close box included, zeroes LoadMode; the style
    // sheet position is saved on every close.
    if (!m_accepted)
        state.ChartRequest.LoadMode = 0;
    state.StyleSheetPosition = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    QDialog::done(result);
}

// ---- Keys, focus and look -------------------------------------------------------------

bool frmOpenFile::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only this dialog and its descendants are handled here.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A printable key, Enter, Backspace or Escape marks the user as typing, which stops
        // File1_Click from overwriting the box.
        if (!key->text().isEmpty() || enter || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape)
            m_typing = true;
        // Enter anywhere runs OK and is consumed, so it never reaches a button.
        if (enter) {
            btnOK_Click();
            return true;
        }
        if ((watched == txtRecordsToLoad || watched == txtFreeSpace) &&
            ChartDialogs::Internal::FilterNumericKey(this, key, false))
            return true;
    } else if (event->type() == QEvent::KeyRelease && watched == File1) {
        File1_KeyUp();
    } else if (event->type() == QEvent::FocusIn && (watched == txtRecordsToLoad || watched == txtFreeSpace ||
                                                   watched == txtSelectedInstrument)) {
        MiscFunctions::SelectAllText(widget);
    } else if (event->type() == QEvent::FocusOut && watched == txtRecordsToLoad) {
        // A message box taking the focus is not the user leaving the text.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtRecordsToLoad_LostFocus();
    } else if (watched == labLicNumber && event->type() == QEvent::MouseButtonPress) {
        labLicNumber_Click();
    } else if (watched == picABC123_Up && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        picABC123_MouseDown(at.x(), at.y());
        return true;
    } else if (watched == picABC123_Up && event->type() == QEvent::MouseButtonRelease) {
        picABC123_MouseUp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOpenFile::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(kRuleColour, 2));
    // Each of the three frames gets a 2-pixel rule in kRuleColour, inset by one pixel; a frame
    // that is not found is skipped.
    for (const char* name : {"fmeFiles", "fmeSettings", "fmeStatistics"})
        if (const auto* panel = findChild<QFrame*>(name))
            painter.drawRect(panel->geometry().adjusted(1, 1, -1, -1));
}
