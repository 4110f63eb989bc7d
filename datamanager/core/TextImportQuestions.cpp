/*
 * Asks the user the questions of a text import run and tells it its errors, each as a beep and
 * then a platform message box whose button is turned into a bool or an answer. Most of them are
 * free functions that only build a text and read one button. OverwriteQuestions is the one with
 * state: whether to keep prompting, and the last answer, which carry over from day to day within a
 * run. The caller supplies the refusal texts and day names; these functions only put them together
 * and show them.
 */
#include "TextImportQuestions.h"

#include <datamanager/TextImport.h>

#include <platform/text.h>

namespace TextImport {

// True only for Yes. The folder description and the market code are trimmed before they are shown.
bool ConfirmImport(const ImportSettings& settings)
{
    platform::Beep();
    return platform::MsgBox("The Data Manager is about to update data files for;\r\n\r\n" +
                                platform::text::trim(settings.FolderDescription) + " (" +
                                platform::text::trim(settings.MarketCode) + ")\r\n\r\nDo you wish to CONTINUE?",
                            platform::MB_YesNo + platform::MB_Question, "Update Data Files") == platform::IDYES;
}

namespace Internal {

namespace {

std::string lines(int64_t count)
{
    // Only exactly 1 is singular: lines(1) is "1 line", while lines(0) and lines(2) are "0 lines"
    // and "2 lines".
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

std::string stageText(int stage, const std::string& path)
{
    // Gives the tail of the failure text, which tellFailure places after "(" and the number, so
    // each case closes that parenthesis. Stages 5 to 7 name the path, and any stage not listed
    // falls to the default text.
    switch (stage) {
    case 4: return ") at line zQ004 has occurred whilst opening last price data base.";
    case 5: return ") at line zQ005 has occurred in file " + path + ".";
    case 6: return ") at line zQ006 has occurred while writing header for file " + path + ".";
    case 7: return ") at line zQ007 has occurred while reading file " + path + ".";
    case 9: return ") at line zQ009 has occurred while updating the Last Price data base.";
    default: return ") at line zQ001 has occurred.";
    }
}

// "Click 'OK' to skip ..." after what is wrong with a file: true for OK.
bool skipFile(const std::string& what)
{
    platform::Beep();
    // The button is checked against Cancel, not OK, so any answer other than Cancel goes on with
    // the remaining files.
    return platform::MsgBox(what + " Click 'OK' to skip and\r\nprocess any remaining files. Click 'Cancel'\r\nto stop the "
                                   "update process.",
                            platform::MB_OKCancel + platform::MB_Question, "Data Error") != platform::IDCANCEL;
}

} // namespace

bool skipFileOutsideImportFolder(const std::string& name)
{
    return skipFile("File " + name + " is not a file of\r\nthe import folder.");
}

bool skipShortFile(const std::string& path)
{
    return skipFile("File " + path + " does not\r\ncontain valid data.");
}

void tellFileLeftAsItIs(const std::string& message)
{
    platform::Beep();
    platform::MsgBox(message + "\r\n\r\nThe file is left as it is.", platform::MB_Exclamation, "File Error");
}

bool importDespiteRefusals(const std::string& fileName, int64_t refused, int64_t good,
                           const std::vector<std::string>& listed)
{
    std::string text;
    // Each listed refusal gets its own line. When refused is larger than the list, the rest are
    // only counted: 12 refused with 10 listed adds "and 2 more.".
    for (const auto& refusal : listed)
        text += "\r\n" + refusal;
    if (refused > static_cast<int64_t>(listed.size()))
        text += "\r\nand " + std::to_string(refused - static_cast<int64_t>(listed.size())) + " more.";
    platform::Beep();
    // With no good line there is nothing to import, so the file is only reported and false is
    // returned without a question.
    if (good == 0) {
        platform::MsgBox("No line of " + fileName + " can be imported; " + lines(refused) + " refused:" + text +
                             "\r\n\r\nThe file is left as it is.",
                         platform::MB_Exclamation, "File Error");
        return false;
    }
    // One good line reads "its other line" rather than "its other 1 line".
    return platform::MsgBox(lines(refused) + " of " + fileName + " cannot be imported:" + text +
                                "\r\n\r\nDo you wish to import its other " +
                                (good == 1 ? std::string("line") : lines(good)) + "? No leaves the file as it is.",
                            platform::MB_YesNo + platform::MB_Question, "File Error") == platform::IDYES;
}

OverwriteQuestions::Answer OverwriteQuestions::ask(const std::string& day)
{
    // While prompting, each day gets a Yes/No/Cancel box. Cancel returns at once and leaves the
    // state as it was. Yes or No is stored, and a No to the follow-up question turns prompting
    // off, so every later day reuses that stored answer without a box.
    if (m_prompting) {
        platform::Beep();
        const int answer = platform::MsgBox("Data exists for " + day +
                                                ". Do you wish to overwrite the existing data with this data?",
                                            platform::MB_YesNoCancel + platform::MB_Question, "Existing Data");
        if (answer == platform::IDCANCEL)
            return Answer::Cancel;
        m_lastAnswer = answer;
        if (platform::MsgBox("Continue to prompt for overwrite?", platform::MB_YesNo + platform::MB_Question,
                             "Overwrite Data") == platform::IDNO)
            m_prompting = false;
    }
    // Only a stored No keeps the existing day; a stored Yes overwrites it.
    return m_lastAnswer == platform::IDNO ? Answer::Keep : Answer::Overwrite;
}

bool confirmStop()
{
    platform::Beep();
    return platform::MsgBox("Are you sure you want to STOP this operation now?",
                            platform::MB_YesNo + platform::MB_Question, "Stop Import Function") == platform::IDYES;
}

void tellFailure(int number, const std::string& description, int stage, const std::string& path)
{
    platform::Beep();
    // The message reads "Error <description>(<number>" followed by the stage text, which closes
    // the parenthesis.
    platform::MsgBox("Error " + description + "(" + std::to_string(number) + stageText(stage, path),
                     platform::MB_Critical, "Import data Error");
}

} // namespace Internal

} // namespace TextImport
