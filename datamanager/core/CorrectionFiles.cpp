/*
 * Applies correction files, made of code, date and factor lines, to the end-of-day files of the
 * current data folder, and encodes such files. ApplyCorrectionFiles takes every Corr*.Dat in the
 * import folder, or one chosen file in a test run, and passes each to CorrectionRun::apply. That
 * method checks every line before applying any through ShareAdjustment, gathering notes and
 * adjusted files in the shared PassOutcome. A test run reads plain text and first copies each data
 * file into HoldAdj for writeList to list; a real run reads hex lines decoded with kCorrectionKey
 * and deletes each fully applied correction file.
 */
#include <datamanager/CorrectionFiles.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>
#include <datamanager/Helpers.h>
#include <datamanager/ShareAdjustment.h>

#include "TextLineReader.h"

#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/delivered.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>
#include <optional>

namespace CorrectionFiles {

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

// A character that is not a hex digit counts as 0.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// The hourglass for the run, whichever way it ends.
class BusyCursor {
public:
    // Without a QApplication instance no override cursor is pushed, and m_set keeps the destructor
    // from popping one.
    BusyCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_set = false;
    }
    ~BusyCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_set = true;
};

// One correction file of a run.
struct FileOutcome {
    bool endRun = false;             // a line's message ended the whole run
    // The correction file could not be opened or read to its end, and nothing from it was applied.
    bool readFailed = false;
    std::vector<std::string> failed; // data files that could not be adjusted, each with why
};

class CorrectionRun {
public:
    CorrectionRun(bool test, PassOutcome& outcome) : m_test(test), m_outcome(outcome) {}

    FileOutcome apply(const std::string& correctionFile);
    bool writeList() const;

private:
    bool holdCopy(const std::string& dataFile, const std::string& name);
    // The message that ends a run, kept in the notes as well.
    void runError(const std::string& firstLine, const std::string& line, int lineNumber, const std::string& file);

    // A test run reads plain lines and takes hold copies; otherwise the lines are hex and the data
    // files change with no copy taken.
    bool m_test;
    // Shared with ApplyCorrectionFiles, which returns it, so notes and the adjusted list build up
    // across all files of the run.
    PassOutcome& m_outcome;
    std::string m_list; // the test run's list of files copied into "HoldAdj"
};

void CorrectionRun::runError(const std::string& firstLine, const std::string& line, int lineNumber,
                             const std::string& file)
{
    // The message names the fault, the line as shown and its 1-based number within the file.
    const std::string text = firstLine + "\r\non line " + line + ", line number " + std::to_string(lineNumber) +
                             "\r\nin file " + file;
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, "Adjustment Error");
    m_outcome.notes.push_back(text);
}

bool CorrectionRun::holdCopy(const std::string& dataFile, const std::string& name)
{
    // A copy already in HoldAdj is not overwritten, so the earliest copy holds. The name is added
    // to the list whenever a copy is attempted.
    const std::string hold = platform::paths::join(platform::paths::resolve(programState().CurrentDataPath), "HoldAdj");
    if (platform::fileExists(platform::paths::resolve(platform::paths::join(hold, name))))
        return true;
    m_list += name + ",ASX\r\n";
    return platform::copyFile(dataFile, platform::paths::join(hold, name), true);
}

FileOutcome CorrectionRun::apply(const std::string& correctionFile)
{
    FileOutcome outcome;
    DataManagerInternal::TextLineReader reader(correctionFile);
    // A file that cannot be opened is reported as readFailed, and ApplyCorrectionFiles then keeps
    // it instead of deleting it.
    if (!reader.ok()) {
        outcome.readFailed = true;
        return outcome;
    }
    // Every line is read and checked before the first is applied, so a
    // malformed file changes no data file: applied twice, a line that was
    // not the file's last adjustment would rescale its prices twice.
    struct Correction {
        std::string code;
        int32_t date = 0;
        float factor = 0;
        int lineNumber = 0;
    };
    std::vector<Correction> corrections;
    int lineNumber = 0;
    std::string raw;
    // Each error in this loop ends the whole run, not only this file, before any correction from
    // the file is applied.
    while (reader.next(raw)) {
        ++lineNumber;
        if (reader.cut()) {
            runError("Error - 'Line Longer Than 64 KB'", DataManagerInternal::QuotedLineStart(raw), lineNumber,
                     correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        // The code would be read with "?" in the character's place.
        if (!reader.lacking().empty()) {
            runError("Error - the line holds " + platform::text::lackingCharacterText(reader.lacking()),
                     DataManagerInternal::QuotedLineStart(raw), lineNumber, correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        std::string line = platform::text::trim(raw);
        // A delivered file that stops inside its last line came cut short:
        // the line may decode to another factor or date.
        if (!m_test && !reader.ended() && !line.empty()) {
            runError("Error - 'Line Cut Off'", line, lineNumber, correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        // In a test run, a plain line under ten characters, blank ones included, is refused.
        if (m_test && line.size() < 10) {
            runError("Error - 'Line Length Too Short' (" + std::to_string(line.size()) + " Chars)", line, lineNumber,
                     correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        if (!m_test) {
            if (!IsServiceFormatLine(line)) {
                runError("Error - 'Not Hexadecimal Text'", line, lineNumber, correctionFile);
                outcome.endRun = true;
                return outcome;
            }
            // The hex is turned back into bytes and XORed with kCorrectionKey, which gives the
            // plain code, date and factor line.
            line = CypherText(line, kCorrectionKey, true);
        }
        int last = 0;
        const auto fields = DataFileRoutines::Internal::splitFields(line, 10, ",", last);
        // Exactly three fields are taken: code, date and factor.
        if (last + 1 != 3) {
            runError("Error - 'Incorrect Number of Fields'", line, lineNumber, correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        // A day the calendar lacks (30 February) is a fault of the line:
        // read as the next valid day it would rescale the wrong days.
        std::string dateText = fields[1];
        std::string mask = "YYYYMMDD";
        int16_t separators = 0;
        // The date field is read with an eight-digit year, month and day mask, and a result of 0
        // is taken as unreadable.
        const int32_t date = DateFunctions::ParseDateText(dateText, mask, separators);
        if (date == 0) {
            runError("Error - 'Invalid Date'", line, lineNumber, correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        // Services and spreadsheets write factors with an exponent
        // ("5e-1"); read short of it, a factor rescales history ten times
        // over. One that is 0, negative or beyond a single would destroy
        // every price before it.
        const float factor = static_cast<float>(platform::text::leadingNumberWithExponent(fields[2]));
        // !(factor > 0) also refuses NaN, for which every comparison is false. isfinite refuses a
        // factor such as 1e39, which overflows to infinity as a float.
        if (!(factor > 0) || !std::isfinite(factor)) {
            runError("Error - 'Invalid Factor'", line, lineNumber, correctionFile);
            outcome.endRun = true;
            return outcome;
        }
        // The code is kept trimmed; it is converted from CP1252 only when the data file is looked
        // up.
        corrections.push_back({platform::text::trim(fields[0]), date, factor, lineNumber});
    }
    // A UTF-16 file is refused as a whole, after the loop. Since nothing has been applied yet, no
    // data file changes.
    if (reader.utf16()) {
        const std::string text = "The correction file " + correctionFile + " is not applied: " +
            platform::text::kUtf16Refusal + ".";
        platform::Beep();
        platform::MsgBox(text, platform::MB_Critical, "Adjustment Error");
        m_outcome.notes.push_back(text);
        outcome.endRun = true;
        return outcome;
    }
    // A read error met part way through leaves the file unapplied and kept.
    if (reader.error() != 0) {
        outcome.readFailed = true;
        return outcome;
    }

    const std::string dataFolder = platform::paths::resolve(programState().CurrentDataPath);
    // Corrections are applied in file order. A failed adjustment is recorded and the rest still
    // run.
    for (Correction& correction : corrections) {
        // The file the price import keeps the code's prices in: BHP.X is
        // BHP-X.EOD, never BHP.EOD. A code without a file there is said and
        // passed over.
        const std::string code = platform::text::fromCp1252(correction.code);
        const std::string name = tqmain::deliveredFileName(code);
        const std::string dataFile =
            name.empty() ? std::string() : platform::paths::resolve(platform::paths::join(dataFolder, name));
        if (name.empty() || !platform::paths::isNameInFolder(dataFolder, name) || !platform::fileExists(dataFile)) {
            m_outcome.notes.push_back(platform::paths::fileName(correctionFile) + ", line " +
                                      std::to_string(correction.lineNumber) + ": " + code +
                                      " has no end-of-day file" + (name.empty() ? "" : " " + name) + " in " +
                                      dataFolder + "; nothing was adjusted for it.");
        } else if (!m_test || holdCopy(dataFile, name)) {
            ShareAdjustment::AdjustmentResult result;
            if (!ShareAdjustment::ApplyShareAdjustment(dataFile, correction.date, correction.factor, true, false,
                                                       &result))
                outcome.failed.push_back(
                    name + (result.error != 0 ? ": " + platform::writeErrorText(dataFile, result.error) : ""));
            else if (result.changed && std::find(m_outcome.adjusted.begin(), m_outcome.adjusted.end(), dataFile) ==
                                           m_outcome.adjusted.end())
                m_outcome.adjusted.push_back(dataFile);
        }
        platform::processEventsAndCheck(nullptr);
        if (dataManagerState().AdjustmentLog)
            DataFileRoutines::MakeBackupCopy(correctionFile);
    }
    return outcome;
}

bool CorrectionRun::writeList() const
{
    // Only a test run has a list; a real run always succeeds here.
    if (!m_test)
        return true;
    const std::string list = TestRunListPath();
    // The list's folder is created first, since a first test run may find it missing.
    platform::paths::createFolders(platform::paths::parent(list));
    return platform::writeFileAtomic(list, m_list);
}

// The open dialog of the correction tools, in the service's ASCII folder; a
// cancel beeps.
std::optional<std::string> chooseFile(const std::string& title, const std::string& pattern)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.fileName = pattern;
    // The filter uses the same pattern as both its description and its match.
    request.filter = pattern + "|" + pattern;
    request.initialFolder = CorrectionDialogFolder();
    auto chosen = platform::dialogs().openFile(request);
    if (!chosen)
        platform::Beep();
    return chosen;
}

} // namespace

std::string TextToHex(const std::string& text)
{
    std::string hex;
    hex.reserve(text.size() * 2);
    // Each byte becomes two upper-case hex digits, high nibble first: 'A' (0x41) gives "41", so
    // the text doubles in length.
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        hex += kHexDigits[code >> 4];
        hex += kHexDigits[code & 0x0f];
    }
    return hex;
}

std::string HexToText(const std::string& hex)
{
    std::string text;
    text.reserve((hex.size() + 1) / 2);
    // Each pair of digits becomes one byte. An odd trailing digit becomes a byte of its own value,
    // so "414" gives 'A' and then byte 4.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int value = i + 1 < hex.size() ? hexValue(hex[i]) * 16 + hexValue(hex[i + 1]) : hexValue(hex[i]);
        text += static_cast<char>(value);
    }
    return text;
}

std::string CypherText(const std::string& text, const std::string& key, bool decode)
{
    // Decoding unhexes before the XOR, and encoding XORs and then hexes, so the two calls with the
    // same key undo each other.
    std::string out = decode ? HexToText(text) : text;
    if (!key.empty()) {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^
                                       static_cast<unsigned char>(key[i % key.size()]));
    }
    return decode ? out : TextToHex(out);
}

bool IsServiceFormatLine(const std::string& line)
{
    // The line must be an even count of hex digits in either case; an odd count or any other
    // character, a space included, fails.
    return line.size() % 2 == 0 && line.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

CypheredFile CypherFile(const std::string& path, bool decode)
{
    CypheredFile file;
    DataManagerInternal::TextLineReader reader(path);
    if (!reader.ok()) {
        file.failure = CypheredFile::Failure::Unreadable;
        return file;
    }
    std::string line;
    // Lines are cyphered one by one and joined with CRLF. lineNumber counts lines read, so on
    // failure it names the failing line, while lines counts those converted.
    while (reader.next(line)) {
        ++file.lineNumber;
        if (reader.cut()) {
            file.failure = CypheredFile::Failure::LineTooLong;
            return file;
        }
        if (!reader.lacking().empty()) {
            file.failure = CypheredFile::Failure::Refused;
            file.refusal = "line " + std::to_string(file.lineNumber) + " holds " +
                platform::text::lackingCharacterText(reader.lacking());
            return file;
        }
        // Only decoding trims a line and checks its hex form; an encoded line keeps its spaces.
        if (decode) {
            line = platform::text::trim(line);
            if (!IsServiceFormatLine(line)) {
                file.failure = CypheredFile::Failure::NotServiceFormat;
                return file;
            }
        }
        file.text += CypherText(line, kCorrectionKey, decode) + "\r\n";
        ++file.lines;
    }
    // As in apply, UTF-16 and read errors are known only after the last line, so the text already
    // built goes unused and EncodeCorrectionFile writes nothing.
    if (reader.utf16()) {
        file.failure = CypheredFile::Failure::Refused;
        file.refusal = platform::text::kUtf16Refusal;
    } else if (reader.error() != 0) {
        file.failure = CypheredFile::Failure::Unreadable;
    }
    return file;
}

std::string CorrectionDialogFolder()
{
    return platform::paths::fromStored("C:\\Brindlemarkets\\ASCII");
}

std::string TestRunListPath()
{
    return platform::paths::fromStored("C:\\Brindlemarkets\\quickview\\Adjustments.QCV");
}

PassOutcome ApplyCorrectionFiles(bool test)
{
    PassOutcome pass;
    const std::string importFolder = platform::paths::resolve(dataManagerState().ImportFolder);
    std::vector<std::string> names;
    // A test run reads one chosen file and copies into HoldAdj, which is created here first. A
    // real run takes every Corr*.Dat in the import folder.
    if (test) {
        const auto chosen = chooseFile("Select Correction File to Test", "*.*");
        if (!chosen)
            return pass;
        // The file is read from the import folder whichever folder it was
        // chosen in.
        names.push_back(platform::paths::fileName(*chosen));
        platform::paths::createFolders(
            platform::paths::join(platform::paths::resolve(programState().CurrentDataPath), "HoldAdj"));
    } else {
        DataManagerFiles::ListMatchingFiles(names, platform::paths::join(importFolder, "Corr*.Dat"));
    }

    CorrectionRun run(test, pass);
    // whole turns false for a missing file, a run-ending error, a file that was not fully read or
    // had failed adjustments, or a correction file that cannot be deleted.
    bool whole = true;
    {
        // The busy cursor covers the files only and is restored before the list is written.
        BusyCursor busy;
        for (const auto& name : names) {
            const std::string file = platform::paths::join(importFolder, name);
            // A listed name that lies outside the import folder or is no longer there is passed
            // over.
            if (!platform::paths::isNameInFolder(importFolder, name) || !platform::fileExists(file)) {
                whole = false;
                continue;
            }
            const FileOutcome outcome = run.apply(file);
            if (outcome.endRun) {
                whole = false;
                // An error in one line stops the remaining correction files too.
                break;
            }
            if (outcome.readFailed || !outcome.failed.empty()) {
                whole = false;
                if (!outcome.failed.empty()) {
                    std::string list;
                    for (const auto& failed : outcome.failed) {
                        list += failed + "\r\n";
                        pass.notes.push_back(name + ": " + failed + "; not adjusted.");
                    }
                    platform::Beep();
                    platform::MsgBox("These data files could not be adjusted:\r\n" + list + "The correction file " +
                                         file + " is kept for the next run.",
                                     platform::MB_Critical, "Adjustment Error");
                }
                // A file with any failure is not deleted, so all its lines, the successful ones
                // included, are met again on the next run.
                continue;
            }
            // A test run never deletes the correction file.
            if (!test && !DataManagerHelpers::DeleteDataFile(file))
                whole = false;
        }
    }
    // writeList runs even when whole is false, so a test run's list covers every hold copy
    // attempted.
    pass.ok = run.writeList() && whole;
    return pass;
}

bool EncodeCorrectionFile()
{
    const auto chosen = chooseFile("Encode Correction File", "*.TXT");
    if (!chosen)
        return false;
    const std::string source = platform::paths::resolve(*chosen);
    // The output takes the chosen name with a DAT extension through MakeDataFileName and goes in
    // the dialog folder, whichever folder the source came from.
    const std::string output = platform::paths::resolve(platform::paths::join(
        CorrectionDialogFolder(), DataFileRoutines::MakeDataFileName(platform::paths::fileName(*chosen), "DAT")));
    // The whole file is encoded before the output is written in one piece:
    // a failure leaves an older output as it was, never half of a new one.
    const auto failed = [](const std::string& why) {
        platform::Beep();
        platform::MsgBox(why + "\r\nNothing was written.", platform::MB_Critical, "Encode Error");
        return false;
    };
    const CypheredFile encoded = CypherFile(source, false);
    switch (encoded.failure) {
    case CypheredFile::Failure::None:
        break;
    case CypheredFile::Failure::LineTooLong:
        return failed("The file " + source + " cannot be encoded: line " + std::to_string(encoded.lineNumber) +
                      " is longer than 64 KB.");
    case CypheredFile::Failure::Refused:
        return failed("The file " + source + " cannot be encoded: " + encoded.refusal + ".");
    case CypheredFile::Failure::Unreadable:
    // NotServiceFormat arises only when decoding, so for encoding it is grouped with an unreadable
    // file.
    case CypheredFile::Failure::NotServiceFormat:
        return failed("The file " + source + " cannot be read.");
    }
    // The output folder is created first, since it may not exist yet.
    platform::paths::createFolders(platform::paths::parent(output));
    if (!platform::writeFileAtomic(output, encoded.text))
        return failed("The encoded file " + output + " cannot be written.");
    return true;
}

} // namespace CorrectionFiles
