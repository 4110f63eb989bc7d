#pragma once
// Merging two end-of-day files of one instrument: an older file (file 1) and
// a newer one (file 2), each cut to a date range, become one file with a
// record for every weekday from the earlier start to the later end; on a day
// both supply, file 2's record wins. A copy of file 2 is kept as .BAK before
// anything is checked, and the merged file is written in one atomic step, so
// a failure leaves every file as it was.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace MergeFiles {

struct MergeRequest {
    std::string file1, file2, newFile;
    int32_t start1 = 0, end1 = 0, start2 = 0, end2 = 0;
    std::string instrumentCode, companyName, comments;
};

// The failures of a merge, numbered as their messages.
enum MergeFailure : int {
    Merged = 0,
    File1StartBeforeData = 1,
    File1EndAfterData = 2,
    File1StartAfterEnd = 3,
    File2StartBeforeData = 4,
    File2EndAfterData = 5,
    File2StartAfterEnd = 6,
    NoStartingPrice = 7,
    InvalidDates = 8,
    OtherError = 9,   // detail holds the description
    WriteFailed = 10, // the merged file could not be written
};

struct MergeResult {
    MergeFailure failure = Merged;
    std::string detail;
    int32_t recordCount = 0;
    std::string writtenTo; // the merged file's full path
    // Dates of source records on a Saturday or Sunday, which have no slot of
    // their own and are left out.
    std::vector<int32_t> weekendDates;
};

// Backs up file 2 (a failed backup is an error: file 2 may be the file that
// is replaced), then merges and writes the new file. A new file name without
// a folder names a file beside file 2. Shows nothing.
MergeResult MergeEodFiles(const MergeRequest& request);
// The text the window shows for a failure.
std::string FailureMessage(const MergeResult& result);
// The note shown after a merge that left weekend records out; empty when
// none was.
std::string WeekendNote(const MergeResult& result);

} // namespace MergeFiles

class frmMergeFiles : public QDialog {
public:
    explicit frmMergeFiles(QWidget* parent = nullptr);

    void btnFile1_Click();
    void btnFile2_Click();
    void btnFile1FirstDateReqd_Click();
    void btnFile1LastDateReqd_Click();
    void btnFile2FirstDateReqd_Click();
    void btnFile2LastDateReqd_Click();
    void btnMerge_Click();
    void btnOK_Click();

    // The date serials the four labels keep (0 unset).
    int32_t file1FirstDate() const { return m_file1First; }
    int32_t file1LastDate() const { return m_file1Last; }
    int32_t file2FirstDate() const { return m_file2First; }
    int32_t file2LastDate() const { return m_file2Last; }

    // Shows the calendar modally; tests put a scripted pick in its place.
    std::function<void()> ShowCalendar;

    QLabel* labFile1 = nullptr;
    QPushButton* btnFile1 = nullptr;
    QLabel* labFile1FirstDateReqd = nullptr;
    QPushButton* btnFile1FirstDateReqd = nullptr;
    QLabel* labFile1LastDateReqd = nullptr;
    QPushButton* btnFile1LastDateReqd = nullptr;
    QLabel* labFile2 = nullptr;
    QPushButton* btnFile2 = nullptr;
    QLabel* labFile2FirstDateReqd = nullptr;
    QPushButton* btnFile2FirstDateReqd = nullptr;
    QLabel* labFile2LastDateReqd = nullptr;
    QPushButton* btnFile2LastDateReqd = nullptr;
    QLineEdit* txtNewFileName = nullptr;
    QLineEdit* txtInstrumentCode = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QPushButton* btnMerge = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool chooseFile(QLabel* shown);
    void pickDate(int32_t& date, QLabel* shown);
    void setDate(int32_t& date, QLabel* shown, int32_t value);

    int32_t m_file1First = 0;
    int32_t m_file1Last = 0;
    int32_t m_file2First = 0;
    int32_t m_file2Last = 0;
};
