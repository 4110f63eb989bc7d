/*
 * Merges two end-of-day price files into one file that holds a record for every weekday from the
 * earlier start date to the later end date. The dialog collects both file paths and their date
 * ranges, filling the dates and header fields from each file's header as it is chosen, and hands a
 * MergeRequest to MergeEodFiles. MergeEodFiles backs up file 2 and checks each range against its
 * file's header. It then loads file 1 and then file 2 into shared weekday slots, so file 2 wins on
 * shared dates, pads the gaps and writes the result, by default over file 2. FailureMessage and
 * WeekendNote turn the MergeResult into the text the dialog shows.
 */
#include <datamanager/frmMergeFiles.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>

#include "WindowControls.h"

#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <tqmain/eod.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

using platform::qt::fromQString;
using platform::qt::toQString;
using namespace DataManagerControls;

namespace MergeFiles {

namespace {

// Dates not after 29 June 1957 are taken as unset.
constexpr int32_t kEarliestDate = 21000;

// Builds a result that carries only a failure code and optional detail text; every other field
// keeps MergeResult's defaults.
MergeResult failed(MergeFailure failure, std::string detail = {})
{
    MergeResult result;
    result.failure = failure;
    result.detail = std::move(detail);
    return result;
}

// The first weekday on or after date.
int32_t weekdayFrom(int32_t date)
{
    return DateFunctions::NextWeekday(DateFunctions::PreviousWeekday(date));
}

// Puts the records of path dated first .. last into their weekday slots
// counted from mergedFirst; a slot already filled is overwritten. A record
// dated on a weekend would count to Friday's slot and overwrite that day:
// it is left out and its date kept in weekendDates.
bool readInto(const std::string& path, int32_t first, int32_t last, int32_t mergedFirst,
              std::vector<EodRecord>& merged, std::vector<int32_t>& weekendDates)
{
    // The shared header was filled by the GetEODFileHeader call the caller made for this same
    // path, so this must follow that call. A file whose header counts no records adds nothing and
    // is not a failure.
    const auto& header = dataManagerState().FileHeader;
    if (header.RecordCount <= 0)
        return true;
    std::vector<EodRecord> records;
    // A read that yields no records is a failure, even though the header counted some.
    if (DataManagerFiles::GetEODFileRecords(path, records) <= 0)
        return false;
    // Slot 0 of merged is never filled, so the highest slot is size - 1. The loop over records
    // likewise starts at index 1.
    const auto count = static_cast<int64_t>(merged.size()) - 1;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const EodRecord& record = records[i];
        // Written as a negated range test, so a date that fails every comparison is also skipped.
        if (!(record.Date >= first && record.Date <= last))
            continue;
        // Rounded to whole days before the weekday and slot are worked out; the copied record
        // keeps its stored date.
        const auto date = static_cast<int32_t>(std::lround(record.Date));
        const int weekday = DateFunctions::Weekday(date);
        if (weekday == 1 || weekday == 7) {
            weekendDates.push_back(date);
            continue;
        }
        // The slot is the weekday distance from mergedFirst. A slot outside 1..count, such as one
        // for a date before mergedFirst, is dropped.
        const int64_t slot = GetDaysBetween(mergedFirst, date);
        if (slot >= 1 && slot <= count)
            merged[static_cast<std::size_t>(slot)] = record;
    }
    return true;
}

} // namespace

// Works through the request in a fixed order: backup of file 2, date checks, read of file 1, read
// of file 2, padding and price repair, header, then the write. Any check that fails returns at
// once, before the write, so no merged file is produced. The backup of file 2 may already exist by
// then.
MergeResult MergeEodFiles(const MergeRequest& request)
{
    auto& manager = dataManagerState();
    const std::string file1 = platform::text::trim(request.file1);
    // Both paths are trimmed, so spaces around the label text do not change which file is opened.
    const std::string file2 = platform::text::trim(request.file2);
    // A name typed without a folder is a file beside file 2, in its data
    // folder, not in whatever folder the program happens to run in.
    std::string newFile = platform::text::trim(request.newFile);
    // Example: newFile "ABC.EOD" with file 2 at Shares/XYZ.EOD becomes Shares/ABC.EOD; with no
    // file 2 the current data path is used instead.
    if (!newFile.empty() && !platform::paths::isAbsolute(newFile))
        newFile = platform::paths::join(file2.empty() ? programState().CurrentDataPath : platform::paths::parent(file2),
                                        newFile);

    // File 2 is replaced by default: without its backup nothing may go on.
    const std::string resolved2 = platform::paths::resolve(file2);
    // The backup is read back and compared with the contents of file 2. A missing or differing
    // copy stops the merge before anything else is touched.
    if (!file2.empty() && platform::fileExists(resolved2)) {
        DataFileRoutines::MakeBackupCopy(resolved2);
        const std::string backup = DataFileRoutines::BackupFileName(resolved2);
        const auto original = platform::readFile(resolved2);
        if (!original || platform::readFile(backup) != original)
            return failed(OtherError, "The backup " + backup + " could not be written");
    }

    const int32_t s1 = request.start1, e1 = request.end1, s2 = request.start2, e2 = request.end2;
    // Each of the four dates must lie after kEarliestDate; any one at or below it fails the whole
    // request.
    if (s1 <= kEarliestDate || e1 <= kEarliestDate || s2 <= kEarliestDate || e2 <= kEarliestDate)
        return failed(InvalidDates);
    const int32_t mergedFirst = std::min(s1, s2);
    const int32_t mergedLast = std::max(e1, e2);
    // count is the number of weekday slots spanning both ranges. It sizes the merged table, which
    // has one extra, unused slot 0.
    const int32_t count = GetDaysBetween(mergedFirst, mergedLast);
    if (count > DataManagerFiles::kMaxWholeFileRecords)
        return failed(OtherError, "The merged file would hold " + std::to_string(count) +
                                      " records, more than the 32767 a file can hold");
    // A count of zero or less still gives a one-slot table; the count < 1 check below then reports
    // no starting price.
    std::vector<EodRecord> merged(static_cast<std::size_t>(std::max(count, 0)) + 1, EodRecord{});

    if (!DataManagerFiles::GetEODFileHeader(file1))
        return failed(OtherError, "File 1 could not be opened: " + file1);
    // Copied now because the GetEODFileHeader call for file 2 replaces the shared header. The
    // merged header is built from this copy.
    const EodHeader header1 = manager.FileHeader;
    // File 1's requested range must lie within its own data and must run forwards.
    if (s1 < header1.FirstDate)
        return failed(File1StartBeforeData);
    if (e1 > header1.LastDate)
        return failed(File1EndAfterData);
    if (s1 > e1)
        return failed(File1StartAfterEnd);
    std::vector<int32_t> weekendDates;
    // File 1 goes in first, so file 2, read next, overwrites it on any date both supply.
    if (!readInto(file1, s1, e1, mergedFirst, merged, weekendDates))
        return failed(OtherError, "File 1 could not be read: " + file1);

    if (!DataManagerFiles::GetEODFileHeader(file2))
        return failed(OtherError, "File 2 could not be opened: " + file2);
    // These checks read the shared header, which now holds file 2's header.
    if (s2 < manager.FileHeader.FirstDate)
        return failed(File2StartBeforeData);
    if (e2 > manager.FileHeader.LastDate)
        return failed(File2EndAfterData);
    if (s2 > e2)
        return failed(File2StartAfterEnd);
    if (!readInto(file2, s2, e2, mergedFirst, merged, weekendDates))
        return failed(OtherError, "File 2 could not be read: " + file2);

    // Slot 1 anchors the price repair below, so it must hold a record with a non-zero close. A
    // value-initialised, unfilled slot has Close 0 and fails here.
    if (count < 1 || merged[1].Close == 0)
        return failed(NoStartingPrice);

    // A weekday that neither file supplies becomes a padded record of its own
    // date: the rest of the system reads record n as the nth weekday.
    int32_t date = weekdayFrom(mergedFirst);
    float previousClose = merged[1].Close;
    // date advances one weekday per slot, in step with slot, so slot n receives the nth weekday
    // from mergedFirst. An unfilled slot (Date 0) takes that date and TradingFlag 3. Every slot
    // after the first goes through FixBarPrices with the last close it accepted; previousClose
    // moves on only when that call returns true.
    for (std::size_t slot = 1; slot < merged.size(); ++slot, date = DateFunctions::NextWeekday(date)) {
        EodRecord& record = merged[slot];
        if (record.Date == 0) {
            record.Date = date;
            record.TradingFlag = 3;
        }
        if (slot == 1)
            continue;
        if (DataManagerFiles::FixBarPrices(previousClose, record))
            previousClose = record.Close;
    }

    // The dates come from the finished table, so a padded first or last slot still gives a dated
    // range. RecordCount counts padded slots as well.
    EodHeader header = header1;
    header.FirstDate = merged[1].Date;
    header.LastDate = merged.back().Date;
    header.RecordCount = count;
    // The three text fields come from the dialog, not from either file.
    tqmain::setFieldText(header.Symbol, request.instrumentCode);
    tqmain::setFieldText(header.CompanyName, request.companyName);
    tqmain::setFieldText(header.Comments, request.comments);

    // The target is replaced whole in one step; one that is not file 2 (whose
    // backup was made above) gets its own backup first.
    const std::string target = platform::paths::resolve(newFile);
    if (!newFile.empty() && target != resolved2 && platform::fileExists(target))
        DataFileRoutines::MakeBackupCopy(target);
    // PutEODFile is given only the name and the records, so the header is placed in the shared
    // state first.
    manager.FileHeader = header;
    // An empty new-file name is reported as a write failure with an empty name.
    if (newFile.empty() || !DataManagerFiles::PutEODFile(newFile, merged))
        return failed(WriteFailed, newFile);
    // The dates were gathered from file 1 first and then from file 2; sorting gives WeekendNote
    // one ascending list.
    std::sort(weekendDates.begin(), weekendDates.end());
    MergeResult result;
    result.recordCount = count;
    result.writtenTo = target;
    result.weekendDates = std::move(weekendDates);
    return result;
}

// Returns empty text when no weekend record was left out. Otherwise it states how many were left
// out and lists up to kShown of their dates, oldest first. Example: 12 dates give "12 records
// dated on a Saturday or Sunday were not merged: ", followed by the first 10 dates and ", ...".
std::string WeekendNote(const MergeResult& result)
{
    const auto& dates = result.weekendDates;
    if (dates.empty())
        return {};
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < dates.size() && i < kShown; ++i)
        list += (i == 0 ? "" : ", ") + CalendarFunctions::FormatDateWithPattern(dates[i], "DD-MMM-YYYY");
    if (dates.size() > kShown)
        list += ", ...";
    return std::to_string(dates.size()) + (dates.size() == 1 ? " record" : " records") +
        " dated on a Saturday or Sunday " + (dates.size() == 1 ? "was" : "were") + " not merged: " + list + ".";
}

// Maps each failure code to the dialog's error text; Merged gives empty text. OtherError appends
// its detail in parentheses, and WriteFailed shows its detail as the file name.
std::string FailureMessage(const MergeResult& result)
{
    switch (result.failure) {
    case Merged: return {};
    case File1StartBeforeData: return "The start date in file 1 is before the available data.";
    case File1EndAfterData: return "The end date in file 1 is after the available data.";
    case File1StartAfterEnd: return "The start date is after the last date for file 1.";
    case File2StartBeforeData: return "The start date in file 2 is before the available data.";
    case File2EndAfterData: return "The end date in file 2 is after the available data.";
    case File2StartAfterEnd: return "The start date is after the last date for file 2.";
    case NoStartingPrice:
        return "A valid starting price could not be found. Check the files for valid price data using the "
               "Add/Edit function.";
    case InvalidDates: return "Invalid dates for one of the data files.";
    case OtherError: return "An error has been recorded during the merge.(" + result.detail + ")";
    case WriteFailed:
        return "The merged file " + result.detail + " could not be written. No file has been changed.";
    }
    return {};
}

} // namespace MergeFiles

namespace {

constexpr const char* kFile1Prompt = "<< Select the source file in the merge.";
constexpr const char* kFile2Prompt = "<< Seclect the receiving file in the merge.";

} // namespace

// ShowCalendar is ready before buildControls runs; each date button later passes it to
// pickCalendarDate.
frmMergeFiles::frmMergeFiles(QWidget* parent) : QDialog(parent, kFixedDialog), ShowCalendar(modalCalendar(this))
{
    buildControls();
}

// Lays out the dialog at fixed pixel positions. Both file groups come from the groups table, whose
// pointer fields name the members each pass of the loop fills. The two boxes therefore match apart
// from their text and a vertical offset of 130.
void frmMergeFiles::buildControls()
{
    setWindowTitle("TQ-Data Manager Merge Files");
    setFixedSize(640, 560);
    // The heading uses the label font, made five points larger and bold.
    auto* heading = placedLabel(this, "Merge Data Files", 12, 8, 400, 30);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    heading->setFont(big);

    struct Group {
        const char* title;
        const char* prompt;
        const char* caption;
        const char* note;
        QLabel** file;
        QPushButton** choose;
        QLabel** first;
        QPushButton** pickFirst;
        QLabel** last;
        QPushButton** pickLast;
    };
    const Group groups[2] = {
        {"Main or Older File", kFile1Prompt, "File 1",
         "Note: The data in this file will be overwritten by the newer data if common dates exist.", &labFile1,
         &btnFile1, &labFile1FirstDateReqd, &btnFile1FirstDateReqd, &labFile1LastDateReqd, &btnFile1LastDateReqd},
        {"Latest or Newer File", kFile2Prompt, "File 2",
         "Note: If data dates overlay the data in this file takes precedence", &labFile2, &btnFile2,
         &labFile2FirstDateReqd, &btnFile2FirstDateReqd, &labFile2LastDateReqd, &btnFile2LastDateReqd},
    };
    for (int i = 0; i < 2; ++i) {
        const Group& g = groups[i];
        auto* box = new QGroupBox(g.title, this);
        box->setGeometry(10, 46 + i * 130, 620, 122);
        *g.choose = placedButton(box, g.caption, 10, 24, 80, 26);
        *g.file = sunkenLabel(box, g.prompt, 98, 25, 512);
        placedLabel(box, "Start Date", 10, 60, 80);
        *g.first = sunkenLabel(box, "", 98, 58, 110);
        *g.pickFirst = placedButton(box, "...", 212, 58, 30);
        placedLabel(box, "End Date", 10, 90, 80);
        *g.last = sunkenLabel(box, "", 98, 88, 110);
        *g.pickLast = placedButton(box, "...", 212, 88, 30);
        auto* note = placedLabel(box, g.note, 262, 58, 348, 54);
        note->setWordWrap(true);
    }
    connect(btnFile1, &QPushButton::clicked, this, [this] { btnFile1_Click(); });
    connect(btnFile2, &QPushButton::clicked, this, [this] { btnFile2_Click(); });
    connect(btnFile1FirstDateReqd, &QPushButton::clicked, this, [this] { btnFile1FirstDateReqd_Click(); });
    connect(btnFile1LastDateReqd, &QPushButton::clicked, this, [this] { btnFile1LastDateReqd_Click(); });
    connect(btnFile2FirstDateReqd, &QPushButton::clicked, this, [this] { btnFile2FirstDateReqd_Click(); });
    connect(btnFile2LastDateReqd, &QPushButton::clicked, this, [this] { btnFile2LastDateReqd_Click(); });

    placedLabel(this, "New File Name: (Only change if you wish to create a new file.)", 10, 310, 500);
    txtNewFileName = new QLineEdit(this);
    txtNewFileName->setGeometry(10, 332, 620, 24);
    placedLabel(this, "Instrument Code:", 10, 364, 120);
    txtInstrumentCode = new QLineEdit(this);
    txtInstrumentCode->setGeometry(130, 363, 160, 24);
    txtInstrumentCode->setMaxLength(20);
    placedLabel(this, "Company Name:", 10, 394, 120);
    txtCompanyName = new QLineEdit(this);
    txtCompanyName->setGeometry(130, 393, 400, 24);
    txtCompanyName->setMaxLength(60);
    placedLabel(this, "Comments:", 10, 424, 120);
    txtComments = new QPlainTextEdit(this);
    txtComments->setGeometry(130, 424, 400, 90);
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this] {
        // The header keeps 1024 characters of comments.
        const QString text = txtComments->toPlainText();
        if (text.size() > 1024) {
            // The blocker stops setPlainText from raising textChanged again and re-entering this
            // handler. Example: pasting 1100 characters keeps the first 1024, with the cursor put
            // back at the end.
            const QSignalBlocker blocker(txtComments);
            txtComments->setPlainText(text.left(1024));
            txtComments->moveCursor(QTextCursor::End);
        }
    });
    // Each box gets this dialog's eventFilter, which selects its text when the box gains focus.
    for (QWidget* box : std::initializer_list<QWidget*>{txtNewFileName, txtInstrumentCode, txtCompanyName, txtComments})
        box->installEventFilter(this);

    // Merge and Close sit outside the two groups; Close only closes the window.
    btnMerge = placedButton(this, "&Merge", 550, 424, 80, 28);
    connect(btnMerge, &QPushButton::clicked, this, [this] { btnMerge_Click(); });
    btnOK = placedButton(this, "Close", 550, 522, 80, 28);
    btnOK->setToolTip("Close the window");
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    // Enter in a text box must not press the first button (File 1).
    for (auto* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

// Only the four text boxes are filtered, so the cast to QWidget holds. The event is always passed
// on to QDialog's filter, so focus handling otherwise stays as it is.
bool frmMergeFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QWidget*>(watched);
        // After the focus change, or a mouse click would undo the selection.
        QTimer::singleShot(0, box, [box] { MiscFunctions::SelectAllText(box); });
    }
    return QDialog::eventFilter(watched, event);
}

// Shows an open-file dialog for .EOD files, starting in the current data path. On a choice, it
// writes the full path into shown, and that label text is what the merge later reads as the file.
// Returns false on cancel and leaves the label as it was.
bool frmMergeFiles::chooseFile(QLabel* shown)
{
    platform::FileDialogRequest request;
    request.title = "Merge Data File";
    request.filter = "End Of Day(*.EOD)|*.EOD";
    request.fileName = "*.EOD";
    request.initialFolder = programState().CurrentDataPath;
    const auto chosen = platform::dialogs().openFile(request);
    if (!chosen)
        return false;
    shown->setText(toQString(*chosen));
    return true;
}

void frmMergeFiles::btnFile1_Click()
{
    if (!chooseFile(labFile1))
        return;
    // The header fills the shared state. If it cannot be read, the chosen path stays shown but the
    // dates and text fields are left unchanged.
    if (!DataManagerFiles::GetEODFileHeader(fromQString(labFile1->text())))
        return;
    const EodHeader& header = dataManagerState().FileHeader;
    setDate(m_file1First, labFile1FirstDateReqd, DateFunctions::DayOf(header.FirstDate));
    setDate(m_file1Last, labFile1LastDateReqd, DateFunctions::DayOf(header.LastDate));
    // Only file 1's header supplies the code, name and comments, which become the merged file's
    // header text.
    txtInstrumentCode->setText(toQString(platform::text::trim(tqmain::fieldText(header.Symbol))));
    txtCompanyName->setText(toQString(platform::text::trim(tqmain::fieldText(header.CompanyName))));
    txtComments->setPlainText(toQString(platform::text::trim(tqmain::fieldText(header.Comments))));
}

void frmMergeFiles::btnFile2_Click()
{
    if (!chooseFile(labFile2))
        return;
    // Copying file 2's path into the new-name box makes file 2 the default target of the merge;
    // the user may edit it to write elsewhere.
    txtNewFileName->setText(labFile2->text());
    if (!DataManagerFiles::GetEODFileHeader(fromQString(labFile2->text())))
        return;
    const EodHeader& header = dataManagerState().FileHeader;
    setDate(m_file2First, labFile2FirstDateReqd, DateFunctions::DayOf(header.FirstDate));
    setDate(m_file2Last, labFile2LastDateReqd, DateFunctions::DayOf(header.LastDate));
}

// Keeps a date member and its label in step; every date change in the dialog goes through here.
void frmMergeFiles::setDate(int32_t& date, QLabel* shown, int32_t value)
{
    date = value;
    shown->setText(toQString(dateLabelText(value)));
}

void frmMergeFiles::pickDate(int32_t& date, QLabel* shown)
{
    // A picked value of zero or less means no date was chosen, and the old date stays.
    if (const int32_t picked = pickCalendarDate(ShowCalendar, date); picked > 0)
        setDate(date, shown, picked);
}

void frmMergeFiles::btnFile1FirstDateReqd_Click()
{
    pickDate(m_file1First, labFile1FirstDateReqd);
}

void frmMergeFiles::btnFile1LastDateReqd_Click()
{
    // File 2's start then moves to the next weekday after file 1's end, so the two ranges meet
    // without overlap. This depends on CalendarResultDate being positive.
    pickDate(m_file1Last, labFile1LastDateReqd);
    if (programState().CalendarResultDate > 0)
        setDate(m_file2First, labFile2FirstDateReqd, DateFunctions::NextWeekday(m_file1Last));
}

void frmMergeFiles::btnFile2FirstDateReqd_Click()
{
    pickDate(m_file2First, labFile2FirstDateReqd);
}

void frmMergeFiles::btnFile2LastDateReqd_Click()
{
    pickDate(m_file2Last, labFile2LastDateReqd);
}

void frmMergeFiles::btnMerge_Click()
{
    // Nothing happens unless the user answers OK.
    if (platform::MsgBox("About to merge file 1 into file 2. Continue? (Note: A backup for file 2 will be created.)",
                         platform::MB_OKCancel | platform::MB_Question, "Merge Data Files") != platform::IDOK)
        return;
    MergeFiles::MergeRequest request;
    request.file1 = fromQString(labFile1->text());
    request.file2 = fromQString(labFile2->text());
    request.newFile = fromQString(txtNewFileName->text());
    request.start1 = m_file1First;
    request.end1 = m_file1Last;
    request.start2 = m_file2First;
    request.end2 = m_file2Last;
    request.instrumentCode = fromQString(txtInstrumentCode->text());
    request.companyName = fromQString(txtCompanyName->text());
    request.comments = fromQString(txtComments->toPlainText());

    // The merge runs on this thread with the wait cursor shown; the cursor is restored before any
    // message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MergeFiles::MergeResult result = MergeFiles::MergeEodFiles(request);
    QApplication::restoreOverrideCursor();
    if (result.failure != MergeFiles::Merged) {
        platform::Beep();
        platform::MsgBox(MergeFiles::FailureMessage(result), platform::MB_Critical, "Merge Error");
        return;
    }
    platform::MsgBox("File 1 has been successfully merged into file 2.", platform::MB_Information,
                     "Merge Data Files");
    // The weekend note follows the success message only when some records were left out.
    if (const std::string note = MergeFiles::WeekendNote(result); !note.empty())
        platform::MsgBox(note, platform::MB_Information, "Merge Data Files");
}

void frmMergeFiles::btnOK_Click()
{
    close();
}
