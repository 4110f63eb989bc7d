/*
 * A fixed-size dialog that rescales one price file for a share split, bonus issue, consolidation
 * or price multiple. On load it shows the selected file and, when the main program passed a date,
 * that date with the multiple type; it then serves a DDE item so the main program can drive it
 * with text. Text poked into the item goes through DDEAdjustItem_Change to HandleAdjustCommand.
 * That handler keeps the shared AdjustCommandOpen flag: STARTA opens a command, one five-field
 * line fills the controls, ADJUST runs the same path as the Adjust button, and FIN closes the
 * window. Form_Unload runs once, stops further DDE handling and lets startup shut down when this
 * was the start-mode window.
 */
#include <datamanager/frmAdjust.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/ShareAdjustment.h>
#include <datamanager/Startup.h>

#include <common/DataFileRoutines.h>
#include <common/DateFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/ddeitem.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

using platform::qt::fromQString;
using platform::qt::toQString;
using namespace ShareAdjustment;

using MiscFunctions::CheckedBoxNumber;

namespace {

constexpr int kAdjustWidth = 470;
constexpr int kAdjustHeight = 214;
// 20 December 1962: no earlier last date is taken for an offer.
constexpr int32_t kEarliestOfferDate = 23000;

// The combo index is used directly as the adjustment type, compared with PriceMultiple and passed
// to AdjustmentFactor, so this order must match those constants.
const std::array<const char*, 4> kAdjustmentTypes = {
    "Share Split (eg: 6 new shares  for 3 old ones)", "Bonus Issue  (eg: 2 extra shares for every 15 held)",
    "Consolidation (eg: 8 old shares consolidates to 1 new share)", "Multiple Prices by (eg: 0.25)"};

QLabel* adjustLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 22);
    return label;
}

QLineEdit* numberBox(QWidget* parent, int x, int y)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(x, y, 56, 24);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

// A number typed into a command line, written back as the box shows it.
QString numberText(const std::string& field)
{
    // The text goes through float and 7 significant digits, e.g. 0.333333333 becomes 0.3333333.
    return QString::number(static_cast<float>(platform::text::leadingNumber(field)), 'g', 7);
}

int32_t parseLongDate(std::string text)
{
    // The text is read with the DDMMMYYYY mask, the form the main program sends, e.g. 09-MAR-2012.
    std::string mask = "DDMMMYYYY";
    int16_t separators = -1;
    return DateFunctions::ParseDateText(text, mask, separators);
}

void adjustmentError(const std::string& message)
{
    platform::Beep();
    platform::MsgBox(message, platform::MB_Critical, "Adjustment Error");
}

} // namespace

frmAdjust::frmAdjust(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // The calendar is kept in a member so that it can be replaced, e.g. by a scripted pick.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    // The controls must exist before Form_Load fills them.
    buildControls();
    Form_Load();
}

frmAdjust::~frmAdjust() = default;

void frmAdjust::buildControls()
{
    setWindowTitle("TQ-Data Manager - Adjust for Share Issue");
    setFixedSize(kAdjustWidth, kAdjustHeight);

    adjustLabel(this, "Selected Stock:-", 12, 12, 120);
    labInstrumentName = adjustLabel(this, "", 136, 12, 322);
    labInstrumentName->setStyleSheet("color: #008000;");

    adjustLabel(this, "Adjust prices as a", 12, 44, 120);
    cmbAdjustmentType = new QComboBox(this);
    for (const char* type : kAdjustmentTypes)
        cmbAdjustmentType->addItem(type);
    cmbAdjustmentType->setGeometry(136, 43, 322, 24);
    // activated fires only on a user's choice, so selectType calls the handler itself after
    // setting the index.
    connect(cmbAdjustmentType, &QComboBox::activated, this, [this] { cmbAdjustmentType_Click(); });

    labAdjustMsg = adjustLabel(this, "The share offer is a", 12, 78, 124);
    txtOffer1 = numberBox(this, 136, 77);
    txtOffer1->setText("1");
    labNewShares = adjustLabel(this, "new shares for every", 200, 78, 130);
    txtOffer2 = numberBox(this, 334, 77);
    txtOffer2->setAccessibleName("Shares Held");
    labHeld = adjustLabel(this, "held.", 396, 78, 60);

    adjustLabel(this, "Last date to adjust is", 12, 112, 124);
    labDate = adjustLabel(this, "", 136, 111, 100);
    labDate->setFrameShape(QFrame::Panel);
    labDate->setFrameShadow(QFrame::Sunken);
    labDate->setAlignment(Qt::AlignCenter);
    btnDate = new QPushButton("...", this);
    btnDate->setGeometry(242, 110, 30, 24);
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });

    chkBackup = new QCheckBox("Backup file before adjusting", this);
    chkBackup->setGeometry(12, 142, 300, 22);
    chkBackup->setChecked(true);

    btnAdjustData = new QPushButton("&Adjust", this);
    btnAdjustData->setGeometry(12, 174, 110, 30);
    connect(btnAdjustData, &QPushButton::clicked, this, [this] { btnAdjustData_Click(); });
    btnOK = new QPushButton("Close", this);
    btnOK->setGeometry(348, 174, 110, 30);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The filter selects all text on focus and lets only numeric keys through.
    for (QLineEdit* box : {txtOffer1, txtOffer2})
        box->installEventFilter(this);

    // A hidden label that holds the last text poked into the DDE item.
    DDEAdjustItem = new QLabel("DDEAdjustItem", this);
    DDEAdjustItem->hide();
}

void frmAdjust::Form_Load()
{
    const auto& manager = dataManagerState();
    showFile(platform::text::trim(manager.SelectedFilePath));
    // The main program sends the day chosen in its data window as
    // DD-MMM-YYYY; that day is usually the one before a price multiple.
    if (manager.AdjustDateArgument.size() == 11) {
        labDate->setText(toQString(manager.AdjustDateArgument));
        m_lastDate = parseLongDate(manager.AdjustDateArgument);
        // The date is shown exactly as received and also parsed into m_lastDate, so both stay in
        // step.
        selectType(PriceMultiple);
    } else {
        // Without a date argument, the dialog starts at today with a bonus issue.
        showDate(programState().TodaySerial);
        selectType(BonusIssue);
    }
    DataManagerStartup::AnnounceDataManager();

    // The server lives as long as the window; pokes that arrive after unloading are ignored.
    m_ddeItem = std::make_unique<platform::qt::DdeItemServer>(
        kDataManagerProgram, "DDEAdjustItem", [this](const std::string& text) {
            if (m_unloaded)
                return;
            DDEAdjustItem->setText(toQString(text));
            DDEAdjustItem_Change(fromQString(DDEAdjustItem->text()));
        });
}

void frmAdjust::Form_Unload()
{
    // closeEvent can come more than once, for example from Close and then FIN, and the guard keeps
    // shutdown to a single call.
    if (m_unloaded)
        return;
    // The item stays until the window goes: "FIN" unloads the window from
    // inside the item's own handling of the poke.
    m_unloaded = true;
    DataManagerStartup::ShutDownWhenStartModeWindowCloses();
}

void frmAdjust::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmAdjust::reject()
{
    // Escape is routed through close so that closeEvent and Form_Unload run, not just a hide.
    close();
}

void frmAdjust::btnOK_Click()
{
    close();
}

bool frmAdjust::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, [box] { MiscFunctions::SelectAllText(box); });
    else if (event->type() == QEvent::KeyPress)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return QDialog::eventFilter(watched, event);
}

void frmAdjust::selectType(int type)
{
    cmbAdjustmentType->setCurrentIndex(type);
    cmbAdjustmentType_Click();
}

void frmAdjust::cmbAdjustmentType_Click()
{
    const bool multiple = cmbAdjustmentType->currentIndex() == PriceMultiple;
    labAdjustMsg->setText(multiple ? "Use a multiple of:-" : "The share offer is a");
    // The boxes sit inside a sentence; a refused figure is named by what it is.
    txtOffer1->setAccessibleName(multiple ? "Multiple" : "New Shares");
    // A multiple needs one figure only, so the second box and its words are hidden.
    for (QWidget* control : std::initializer_list<QWidget*>{labNewShares, labHeld, txtOffer2})
        control->setVisible(!multiple);
}

void frmAdjust::showFile(const std::string& path)
{
    // A deep data folder must not push the file's own name out of sight.
    m_filePath = path;
    labInstrumentName->setText(labInstrumentName->fontMetrics().elidedText(toQString(path), Qt::ElideMiddle,
                                                                           labInstrumentName->width()));
    labInstrumentName->setToolTip(toQString(path));
}

void frmAdjust::showDate(int32_t date)
{
    m_lastDate = date;
    labDate->setText(date == 0 ? QString() : toQString(CalendarFunctions::FormatDateWithPattern(date, "DD-MMM-YYYY")));
}

void frmAdjust::btnDate_Click()
{
    auto& state = programState();
    state.CalendarStartDate = state.TodaySerial;
    state.CalendarResultDate = 0;
    if (ShowCalendar)
        ShowCalendar();
    // A cancelled calendar leaves 0, which blanks the label and later fails the offer date check
    // (0 < 23000).
    showDate(state.CalendarResultDate);
}

float frmAdjust::CurrentFactor() const
{
    return AdjustmentFactor(cmbAdjustmentType->currentIndex(), static_cast<float>(CheckedBoxNumber(txtOffer1)),
                            static_cast<float>(CheckedBoxNumber(txtOffer2)));
}

void frmAdjust::btnAdjustData_Click()
{
    if (MiscFunctions::RefuseNonNumber({txtOffer1, txtOffer2}))
        return;
    const auto offered = static_cast<float>(CheckedBoxNumber(txtOffer1));
    const auto held = static_cast<float>(CheckedBoxNumber(txtOffer2));
    const int type = cmbAdjustmentType->currentIndex();
    if (type == PriceMultiple) {
        // The negated test also catches NaN.
        if (!(offered > 0)) {
            adjustmentError("The multiple figure must be greater than zero.");
            return;
        }
    } else if (!(offered * held > 0) || m_lastDate < kEarliestOfferDate) {
        adjustmentError("Error in the adjustment figures. Either the offer figures or adjust date is incorrect.");
        return;
    }

    int32_t date = m_lastDate;
    AdjustmentResult result;
    if (ApplyShareAdjustment(m_filePath, date, CurrentFactor(), chkBackup->isChecked(), true, &result)) {
        platform::MsgBox("Adjustment completed sucessfully.", platform::MB_Information, "Adjustment");
        return;
    }
    // A file that could not be written says why; the file is as it was.
    const std::string file = platform::paths::resolve(platform::text::trim(m_filePath));
    // An error code of 0 adds no reason text.
    const std::string reason = result.error != 0 ? ": " + platform::writeErrorText(file, result.error) : "";
    adjustmentError("Error " + std::to_string(result.error) + " has occurred whilst adjusting data" + reason + ".");
}

void frmAdjust::DDEAdjustItem_Change(const std::string& text)
{
    HandleAdjustCommand(platform::text::trim(text));
}

void frmAdjust::HandleAdjustCommand(const std::string& command)
{
    auto& manager = dataManagerState();
    // Commands are matched case-insensitively; the fields, the file path included, are taken from
    // the upper-cased text.
    const std::string text = platform::text::upper(command);
    auto contains = [&text](const char* word) { return text.find(word) != std::string::npos; };

    // STARTA opens a command only when none is open.
    if (contains("STARTA") && !manager.AdjustCommandOpen) {
        manager.AdjustCommandOpen = true;
        return;
    }
    // While a command is open, a line without ADJUST is data. It must split into exactly five
    // fields: file, type, first figure, second figure and date. For example,
    // "X.EOD,1,2,15,09-MAR-2012" selects a bonus issue of 2 for 15 held; a line with any other
    // field count is ignored and the command stays open.
    if (manager.AdjustCommandOpen && !contains("ADJUST")) {
        int last = 0;
        const auto fields = DataFileRoutines::Internal::splitFields(text, 5, ",", last);
        if (last + 1 != 5)
            return;
        showFile(platform::text::trim(fields[0]));
        const double type = platform::text::leadingNumber(fields[1]);
        // A type outside 0 to 3 falls back to a share split.
        selectType(type >= 0 && type <= 3 ? static_cast<int>(type) : ShareSplit);
        txtOffer1->setText(numberText(fields[2]));
        txtOffer2->setText(numberText(fields[3]));
        const std::string date = platform::text::trim(fields[4]);
        labDate->setText(toQString(date));
        m_lastDate = parseLongDate(date);
        return;
    }
    if (contains("ADJUST") && manager.AdjustCommandOpen) {
        // ADJUST runs the button's checks and messages and then closes the command, whether the
        // adjustment succeeded or not.
        btnAdjustData_Click();
        manager.AdjustCommandOpen = false;
        return;
    }
    manager.AdjustCommandOpen = false;
    // This point is reached only when no command is open, so FIN closes the window only between
    // commands.
    if (contains("FIN"))
        btnOK_Click();
}
