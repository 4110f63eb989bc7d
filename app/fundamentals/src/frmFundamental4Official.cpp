// The official-use panel's commands of the company information window: the
// dividend, sector and index imports, the view files and the June price
// file.
#include <fundamentals/FundamentalImports.h>
#include <fundamentals/frmFundamental4.h>

#include <common/DataBaseDef.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <cmath>
#include <functional>
#include <sstream>



namespace {

using FundamentalImports::DividendLine;
using FundamentalImports::StoreOutcome;

// The program folder from the shared program state; the import dialog opens there, and the view
// files and the June price file are written below it.
std::string installFolder()
{
    return programState().ProgramFolder;
}

// The import file, chosen in the file dialog; none when cancelled.
std::optional<std::string> chooseImportFile()
{
    platform::FileDialogRequest request;
    request.title = "Fundamental Dividend File";
    // CSV files are offered first, with all files as the second choice.
    request.filter = "CSV Files|*.CSV|All Files|*.*|";
    request.initialFolder = installFolder();
    return platform::dialogs().openFile(request);
}

// Holds the wait pointer for the length of a command.
class WaitPointer {
public:
    // Qt keeps override cursors on a stack, so the constructor's push is matched by the
    // destructor's restore even when the enclosing block is left by an early return.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that no copy can restore the cursor a second time.
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// Beeps, then shows a modal box with only OK and the critical icon; every failure in this file is
// shown through it.
void critical(const std::string& text, const char* title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, title);
}

// The reason follows after a blank line. An empty reason gives the plain text, so failed({}) shows
// only "Error adding Dividends".
std::string withReason(const char* text, const std::string& reason)
{
    return reason.empty() ? std::string(text) : std::string(text) + "\r\n\r\n" + reason;
}

// The fundamentals database, opened on every company; null after the
// opener's own message.
platform::db::Database* fundamentalDatabase()
{
    // The opener's count is not used; the database counts as usable only when the shared object is
    // open afterwards.
    DataBaseDef::OpenFundamentalDatabase(0);
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    return database.isOpen() ? &database : nullptr;
}

// Each format line goes on its own line below the question. The second button, No, is the default,
// so the function returns true only when the user picks Yes.
bool confirmFormat(const std::vector<std::string>& lines)
{
    std::string text = "Is the file in the following format:-------------";
    for (const std::string& line : lines)
        text += "\r\n" + line;
    platform::Beep();
    return platform::MsgBox(text, platform::MB_YesNo | platform::MB_Information | platform::MB_DefaultButton2,
                            "Confirm Format") == platform::IDYES;
}

// An import of a file of codes into the fundamentals database: its format
// confirmed, the file chosen, the import run under the wait pointer, then
// its failure or the count it updated.
using CodeImport = std::function<FundamentalImports::ImportResult(platform::db::Database&, const std::string&)>;

// Cancelling at the format question or in the file dialog returns silently. When the database does
// not open, the return inside the block releases the wait pointer, and nothing is reported beyond
// the opener's own message.
void runCodeImport(const std::vector<std::string>& format, const CodeImport& import, const char* errorTitle,
                   const char* doneTitle)
{
    if (!confirmFormat(format))
        return;
    const auto path = chooseImportFile();
    if (!path)
        return;
    FundamentalImports::ImportResult result;
    {
        WaitPointer wait;
        platform::db::Database* database = fundamentalDatabase();
        if (!database)
            return;
        // Lets the wait pointer be drawn before the import keeps the event loop busy.
        QApplication::processEvents();
        result = import(*database, *path);
    }
    if (!result.Ok) {
        critical(withReason("Error adding Index Information", result.Error), errorTitle);
        return;
    }
    // Shown only when the import succeeded.
    platform::MsgBox(std::to_string(result.Updated) + " records were updated.",
                     platform::MB_OKOnly | platform::MB_Information, doneTitle);
}

} // namespace

// Each line after the header is shown in the six dividend boxes and the type list, and
// WaitForDivReply lets the user look at it and change it. A reply of 2 ends the import, and what
// is stored is the boxes' text after the reply, not the line as read.
void frmFundamental4::btnImportNewDiv_Click()
{
    const auto path = chooseImportFile();
    if (!path)
        return;
    // Becomes null if the window is destroyed during the wait, so no member is touched after that.
    QPointer<frmFundamental4> alive(this);
    // Cleared first, so a stop left over from an earlier import does not end this one at its first
    // line.
    DivImportAction = 0;
    auto failed = [](const std::string& reason) { critical(withReason("Error adding Dividends", reason), "Dividend Error"); };
    DataBaseDef::OpenDividendDatabase();
    auto& database = DataBaseDef::sharedDatabases().DividendDatabase;
    if (!database.isOpen()) {
        failed({});
        return;
    }
    std::string refusal;
    const auto read = FundamentalImports::OutsideTextFileLines(*path, &refusal);
    if (!read) {
        failed(FundamentalImports::UnreadFileText("The file '" + *path + "' could not be read", refusal));
        return;
    }
    const std::vector<std::string>& lines = *read;
    // A file with only its header line has no dividend to store.
    if (lines.size() < 2) {
        failed("The file holds no dividend after its header line.");
        return;
    }
    int added = 0;
    int edited = 0;
    int skipped = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const DividendLine shown = FundamentalImports::ReadDividendLine(lines[i]);
        txtDivInfo[0]->setText(platform::qt::toQString(shown.Symbol));
        txtDivInfo[1]->setText(platform::qt::toQString(shown.Amount));
        txtDivInfo[2]->setText(platform::qt::toQString(shown.ExDate));
        txtDivInfo[3]->setText(platform::qt::toQString(shown.BookDate));
        txtDivInfo[4]->setText(platform::qt::toQString(shown.PayDate));
        txtDivInfo[5]->setText(platform::qt::toQString(shown.Franking));
        // A line with no type ends the whole import, but the summary still counts the lines stored
        // before it.
        if (!shown.HasType) {
            critical("No dividend type in the input file.\r\n\r\nLine " + std::to_string(i + 1) + ": " + lines[i],
                     "Div File Error");
            break;
        }
        cmbDividendtype->setCurrentIndex(shown.TypeIndex);
        // With no reply hook set, each line is stored as read, with no pause.
        if (WaitForDivReply)
            WaitForDivReply();
        if (!alive)
            return;
        if (DivImportAction == 2)
            break;
        // Any reply other than 2 is cleared, so each reply counts for one line only.
        DivImportAction = 0;
        DividendLine reviewed;
        reviewed.Symbol = platform::qt::fromQString(txtDivInfo[0]->text());
        reviewed.Amount = platform::qt::fromQString(txtDivInfo[1]->text());
        reviewed.ExDate = platform::qt::fromQString(txtDivInfo[2]->text());
        reviewed.BookDate = platform::qt::fromQString(txtDivInfo[3]->text());
        reviewed.PayDate = platform::qt::fromQString(txtDivInfo[4]->text());
        reviewed.Franking = platform::qt::fromQString(txtDivInfo[5]->text());
        reviewed.TypeIndex = static_cast<int16_t>(cmbDividendtype->currentIndex());
        std::string badDate;
        auto stored = FundamentalImports::StoreDividend(database, reviewed, badDate);
        // A database failure ends the import at once, with no summary of the lines already stored.
        if (!stored) {
            failed(stored.error());
            return;
        }
        switch (*stored) {
        case StoreOutcome::Added:
            ++added;
            break;
        case StoreOutcome::Edited:
            ++edited;
            break;
        // A date that cannot be read is reported, and its line is counted as skipped while the
        // import goes on.
        case StoreOutcome::BadDate:
            critical("The date '" + badDate + "' on line " + std::to_string(i + 1) +
                         " cannot be read; the line was not stored.",
                     "Div File Error");
            ++skipped;
            break;
        case StoreOutcome::Skipped:
            ++skipped;
            break;
        }
    }
    std::string report = std::to_string(added) + " records were added to the dividend table and " +
                         std::to_string(edited) + " existing records were edited.";
    // The skipped count is added only when there is one.
    if (skipped > 0)
        report += "\r\n" + std::to_string(skipped) + " lines were skipped.";
    platform::MsgBox(report, platform::MB_OKOnly | platform::MB_Information, "Dividend Update");
}

void frmFundamental4::btnImportGICS_Click()
{
    runCodeImport({"Header Line", "Code,Full Sector code", "eg: BHP, 2010"},
                  [](platform::db::Database& database, const std::string& path) {
                      return FundamentalImports::ImportSectorCodes(
                          database, path,
                          [](const std::string& code, int32_t sector, int32_t industry, int32_t newSector,
                             int32_t newIndustry) {
                              const std::string question =
                                  "Symbol = " + code + "\r\nCurrent Sector = " + std::to_string(sector) +
                                  " New Sector = " + std::to_string(newSector) + "\r\nCurrent Industry = " +
                                  std::to_string(industry) + " New Industry = " + std::to_string(newIndustry) +
                                  "\r\nAccept this change?";
                              return platform::MsgBox(question, platform::MB_YesNo | platform::MB_Question,
                                                      "Sector Change") == platform::IDYES;
                          });
                  },
                  "Sector Error", "Sector Update");
}

void frmFundamental4::btnImportIndexMember_Click()
{
    // The format question lists the member codes 1 to 8 that the file's second field takes.
    runCodeImport({"Header Line", "Code,Index Member Code", "Where:- ", "1 = Top 20 Index", "2 = Top 50 Index",
                   "3 = Top 100 Index", "4 = Top 200 Index", "5 = Top 300 Index", "6 = 50 Mid Cap Index",
                   "7 = Small Cap Index", "8 = All Ords"},
                  FundamentalImports::ImportIndexMembers, "Index Error", "Index Member Update");
}

namespace {

void reportViewFiles(const platform::db::Result<int32_t>& written)
{
    // A failed build shows its reason; a successful one shows how many records were written.
    if (!written) {
        critical(withReason("The view files could not be written.", written.error()), "New View Files");
        return;
    }
    platform::Beep();
    platform::MsgBox(platform::generalNumber(static_cast<double>(written.value())) + " records written to quick view files.",
                     platform::MB_OKOnly | platform::MB_Information, "New View Files");
}

std::string quickViewFolder()
{
    // Both view builds write into the Quickview folder under the program folder.
    return platform::paths::resolve(platform::paths::join({installFolder(), "Quickview"}));
}

// Writes one kind of view file with the wait pointer showing, then reports.
void buildViewFiles(platform::db::Result<int32_t> (*build)(platform::db::Database&, const std::string&))
{
    // Starts at 0 because the result is filled inside the wait pointer's block and read after it.
    platform::db::Result<int32_t> written = 0;
    {
        WaitPointer wait;
        platform::db::Database* database = fundamentalDatabase();
        // When the database does not open, nothing is built and nothing is reported beyond the
        // opener's own message.
        if (!database)
            return;
        written = build(*database, quickViewFolder());
    }
    reportViewFiles(written);
}

} // namespace

void frmFundamental4::btnBuildIndexView_Click()
{
    buildViewFiles(&FundamentalImports::BuildIndexViewFiles);
}

void frmFundamental4::btnGICSViewFiles_Click()
{
    buildViewFiles(&FundamentalImports::BuildSectorViewFiles);
}

void frmFundamental4::btnPriceAsAt_Click()
{
    // No file is begun for a year that is no number.
    if (MiscFunctions::RefuseNonNumber({txtStartYr, txtEndYear}))
        return;
    // The code of each entry of the code list: the text before its first
    // blank ("BHP (BHP Billiton)" gives BHP), whatever the code's length.
    std::vector<std::string> codes;
    for (int i = 0; i < cmbAvailableCodes->count(); ++i) {
        const std::string entry = platform::text::trim(platform::qt::fromQString(cmbAvailableCodes->itemText(i)));
        // With no blank, find gives npos and the whole trimmed entry is taken; trimming first
        // keeps a leading blank from giving an empty code.
        const std::string code = entry.substr(0, entry.find(' '));
        if (!code.empty())
            codes.push_back(code);
    }
    auto year = [](const QLineEdit* box) {
        // Both boxes have just been checked as numbers; the value is rounded to the nearest whole
        // year, so "2008.6" gives 2009.
        return static_cast<int32_t>(std::lround(MiscFunctions::CheckedBoxNumber(box)));
    };
    const std::string output =
        platform::paths::resolve(platform::paths::join({installFolder(), "Common", "PriceJun30.csv"}));
    bool written = false;
    {
        WaitPointer wait;
        // Every listed code, the two years and the current data folder go to the build, which
        // writes to the fixed output path.
        written = FundamentalImports::BuildJunePriceFile(codes, year(txtStartYr), year(txtEndYear),
                                                         programState().CurrentDataPath, output);
    }
    // Only a failure is reported; a file that was written shows nothing.
    if (!written)
        critical("The file '" + output + "' could not be written.", "File Error");
}
