#include <datamanager/TextImport.h>

#include <datamanager/EodFileRoutines.h>
#include <datamanager/Helpers.h>

#include "TextImportBatch.h"
#include "TextImportImage.h"
#include "TextImportLines.h"
#include "TextImportQuestions.h"
#include "TextImportWrite.h"
#include "TextLineReader.h"

#include <common/CalendarFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <optional>
#include <span>

namespace TextImport {

using DataManagerInternal::TextLineReader;

const std::array<const char*, kFieldTypeCount>& FieldTypeNames()
{
    static const std::array<const char*, kFieldTypeCount> names = {
        "Date",        "Full Code",  "Parent Code", "Derivative Code", "Company Name", "Open Price",
        "High Price",  "Low Price",  "Close Price", "Volume",          "Open Interest", "Not Used"};
    return names;
}

FieldLayout DefaultLayout(int fieldCount)
{
    switch (fieldCount) {
    case 4: return {FullCode, Date, ClosePrice, Volume, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed};
    case 6: return {FullCode, Date, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed, NotUsed};
    case 8:
        return {FullCode, Date, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest, NotUsed, NotUsed};
    case 9:
        return {FullCode, Date, CompanyName, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, OpenInterest,
                NotUsed};
    case 10:
        return {ParentCode, DerivativeCode, Date, CompanyName, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume,
                OpenInterest};
    default:
        return {FullCode, Date, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed};
    }
}

namespace {

using Internal::Batch;
using Internal::CheckedLine;
using Internal::Failure;
using Internal::FileImage;
using Internal::HeldLine;
using Internal::Placement;
using Internal::Target;
using Internal::Verdict;

// Refused lines a file's question lists; the rest are counted.
constexpr std::size_t kRefusalsAsked = 5;
// Refused lines a run keeps for the window to show; the rest are counted.
constexpr std::size_t kRefusalsKept = 1000;

// Why a file read twice is not imported, from where its readings differ.
constexpr const char* kChangedFile = "it changed after its lines were checked";

// Lines read between two looks at the window's events and the stop flag
// while a text file is read.
constexpr int64_t kLinesBetweenEvents = 4096;

int32_t todayOfRun()
{
    const int32_t today = programState().TodaySerial;
    return today != 0 ? today : CalendarFunctions::TodaySerial();
}

// One run over the text files: each is read and its lines checked
// (TextImportLines.h), its good lines held (TextImportBatch.h) and asked
// about (TextImportQuestions.h), then each end-of-day file they go into
// takes them on its image (TextImportImage.h) and is written
// (TextImportWrite.h). The run keeps what the window shows of it.
class ImportRun {
public:
    ImportRun(const ImportSettings& settings, ImportObserver& observer, platform::StopFlag& stop)
        : m_settings(settings), m_observer(observer), m_stop(stop),
          m_extension(platform::text::trim(settings.Extension)), m_today(todayOfRun()), m_lines(settings, m_today)
    {
    }

    RunResult run(const std::vector<std::string>& files)
    {
        m_stage = 4;
        for (const auto& name : files) {
            if (!importFile(name))
                return finish(false);
            ++m_result.filesRead;
        }
        return finish(true);
    }

private:
    enum class LineResult { Next, EndRun };

    RunResult finish(bool completed)
    {
        if (m_failure) {
            Internal::tellFailure(m_failure->number, m_failure->description, m_stage, m_failurePath);
            completed = false;
            m_result.failed = true;
        }
        platform::Beep();
        m_observer.currentFile("");
        m_result.completed = completed;
        m_observer.updating(StatusText(m_result));
        return m_result;
    }

    bool fail(Failure failure, std::string path)
    {
        m_failure = std::move(failure);
        m_failurePath = std::move(path);
        return false;
    }

    LineResult failLine(Failure failure, std::string path)
    {
        fail(std::move(failure), std::move(path));
        return LineResult::EndRun;
    }

    bool stopped()
    {
        m_result.stopped = true;
        return false;
    }

    // False when the run ends. Every line of the file is checked before
    // anything of it is written, and the lines that cannot go in are named
    // in one question; the others are held by the end-of-day file they go
    // into, and each end-of-day file is then written once. A file of more
    // lines than can be held is read a second time and written in parts.
    bool importFile(const std::string& name)
    {
        m_observer.currentFile(name);
        m_stage = 5;
        // Names from a list file or the command item are names of the import
        // folder, never a way out of it.
        if (!platform::paths::isNameInFolder(m_settings.SourceFolder, name))
            return Internal::skipFileOutsideImportFolder(name) || stopped();
        const std::string path = platform::paths::join(m_settings.SourceFolder, name);
        m_fileName = name;
        bool keepVisible = false;
        {
            TextLineReader reader(path);
            if (!reader.ok())
                return fail(Internal::systemFailure(reader.error()), path);
            if (reader.size() < 10) {
                if (!Internal::skipShortFile(path))
                    return stopped();
            } else if (reader.utf16()) {
                refuseFile(platform::text::kUtf16Refusal, ".", 0);
                keepVisible = true;
            } else {
                Batch batch(m_settings.LinesHeld);
                const FileCheck check = checkFile(reader, path, batch);
                if (check.stopped)
                    return stopped();
                if (check.error != 0)
                    return fail(Internal::systemFailure(check.error), path);
                Imported imported = Imported::Whole;
                if (check.changed) {
                    refuseFile(kChangedFile, ".", check.good + check.refused);
                    imported = Imported::Not;
                } else if (!check.decimalComma.empty()) {
                    refuseFile("it holds decimal commas (" + check.decimalComma + ")",
                               ", and a number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as "
                               "the decimal point and import it again.",
                               check.good + check.refused);
                    imported = Imported::Not;
                } else if (check.good == 0 && check.refused == 0) {
                    noPriceLine();
                    imported = Imported::Not;
                } else if (check.refused > 0 && !importDespiteRefusals(check)) {
                    ++m_result.filesNotImported;
                    imported = Imported::Not;
                } else {
                    imported = check.tooMany ? importInParts(path, check, batch)
                                             : writeBatch(batch) ? Imported::Whole : Imported::EndRun;
                    if (imported == Imported::EndRun)
                        return false;
                }
                keepVisible = imported != Imported::Whole;
                m_lines.fileDone(imported != Imported::Not);
                m_stage = 9;
            }
        }
        if (m_settings.HideAfterImport && !keepVisible)
            HideImportFile(path, true, m_settings.SourceFolder, m_settings.FileTypeExtension);
        return true;
    }

    // What the first reading of a file found.
    struct FileCheck {
        int64_t good = 0;
        int64_t refused = 0;
        std::vector<std::string> listed; // the first refused lines, "Line n: why."
        bool tooMany = false;            // more good lines than can be held
        bool stopped = false;            // the user stopped the run meanwhile
        // Of a file too long to hold, the fingerprint of its lines up to the
        // first line of each part after the first, and of all its lines.
        std::vector<uint64_t> partEnds;
        uint64_t fingerprint = 0;
        // Where the file first shows a decimal comma, "line 2, the Close
        // Price (field 6) "12,34""; empty when it shows none.
        std::string decimalComma;
        Internal::FieldTally shapes; // of the lines checked
        int error = 0;               // the file could not be read to its end
        // The file read a second time was not the one read first.
        bool changed = false;
    };

    // Where the run's list of refused lines stood, to take a file's back.
    struct RefusalsMark {
        std::size_t kept;
        int64_t notKept;
    };

    RefusalsMark refusalsMark() const { return {m_result.refusals.size(), m_result.refusalsNotKept}; }

    void takeBackRefusals(const RefusalsMark& mark)
    {
        m_result.refusals.resize(mark.kept);
        m_result.refusalsNotKept = mark.notKept;
    }

    // Reads every line of the file and checks it (checkLines). A file some
    // of whose lines have stray fields against its other lines is read a
    // second time, now that its usual shape is known, and its second
    // reading refuses those lines: the first reading's refusals and held
    // lines give way to the second's. A file that is not the same at its
    // second reading is changed.
    FileCheck checkFile(TextLineReader& reader, const std::string& path, Batch& batch)
    {
        const RefusalsMark mark = refusalsMark();
        FileCheck check = checkLines(reader, batch);
        check.error = reader.error();
        if (check.stopped || check.error != 0 || !check.decimalComma.empty() ||
            !check.shapes.strays(m_settings.FieldCount))
            return check;
        TextLineReader again(path);
        if (!again.ok()) {
            check.error = again.error();
            return check;
        }
        takeBackRefusals(mark);
        batch.clear();
        m_lines.fileDone(false);
        m_lines.expectShape(check.shapes.usual());
        const uint64_t firstReading = check.fingerprint;
        check = checkLines(again, batch);
        check.error = again.error();
        if (!check.stopped && check.error == 0 && check.fingerprint != firstReading) {
            takeBackRefusals(mark);
            batch.clear();
            check.changed = true;
        }
        return check;
    }

    // Reads every line of the file and checks it; the good ones are held in
    // batch, a part at a time when they are too many, and nothing is
    // written. The refused lines go
    // into the run's list of them. Once a line shows a decimal comma the
    // file is refused whole: its lines' refusals leave the run's list and
    // the rest of its lines are only counted.
    FileCheck checkLines(TextLineReader& reader, Batch& batch)
    {
        FileCheck check;
        const RefusalsMark mark = refusalsMark();
        std::string line;
        int64_t lineNumber = 0;
        if (m_settings.SkipHeaderLine && reader.next(line))
            ++lineNumber;
        CheckedLine checked;
        Internal::LinesFingerprint fingerprint;
        while (reader.next(line)) {
            ++lineNumber;
            fingerprint.add(line, reader);
            const Verdict verdict = m_lines.check(line, reader, checked);
            if (checked.shape.fields > 0)
                check.shapes.add(checked.shape);
            if (check.decimalComma.empty() && !checked.decimalComma.empty()) {
                check.decimalComma = "line " + std::to_string(lineNumber) + ", " + checked.decimalComma;
                takeBackRefusals(mark);
                batch.clear();
            }
            const bool refusedWhole = !check.decimalComma.empty();
            switch (verdict) {
            case Verdict::PassOver: break;
            case Verdict::Import:
                ++check.good;
                if (refusedWhole)
                    break;
                if (batch.full(lineNumber)) {
                    check.tooMany = true;
                    check.partEnds.push_back(fingerprint.value());
                    batch.clear();
                }
                batch.add(checked.code, checked.stem, checked.fileName, checked.record, lineNumber, checked.companyName);
                break;
            case Verdict::Refuse: {
                ++check.refused;
                if (refusedWhole)
                    break;
                const std::string refusal = "Line " + std::to_string(lineNumber) + ": " + checked.why + ".";
                if (check.listed.size() < kRefusalsAsked)
                    check.listed.push_back(refusal);
                keepRefusal(m_fileName + " " + platform::text::lower(refusal.substr(0, 1)) + refusal.substr(1));
                break;
            }
            }
            if (lineNumber % kLinesBetweenEvents == 0 && pollStop() == LineResult::EndRun) {
                check.stopped = true;
                break;
            }
        }
        check.fingerprint = fingerprint.value();
        return check;
    }

    // A line left out, or a file, as the window's list of refused lines
    // shows it.
    void keepRefusal(std::string refusal)
    {
        if (m_result.refusals.size() < kRefusalsKept)
            m_result.refusals.push_back(std::move(refusal));
        else
            ++m_result.refusalsNotKept;
    }

    // A good line that was not stored after all, counted and named.
    void notStored(int64_t lineNumber, const std::string& why)
    {
        ++m_result.refusedLines;
        keepRefusal(m_fileName + " line " + std::to_string(lineNumber) + ": " + why + ".");
    }

    // A file left as it is and in the list before anything of it is
    // written: counted, named in the run's refusals and in a message.
    void fileNotImported(std::string refusal, const std::string& message)
    {
        ++m_result.filesNotImported;
        keepRefusal(std::move(refusal));
        Internal::tellFileLeftAsItIs(message);
    }

    // A file with no line to import (a header alone, blank lines) is no
    // day's prices.
    void noPriceLine()
    {
        fileNotImported(m_fileName + " holds no price line.", "File " + m_fileName + " holds no price line.");
    }

    // A file refused whole: the message says why (and what more follows
    // it), and its lines count as not imported.
    void refuseFile(const std::string& why, const std::string& more, int64_t lines)
    {
        m_result.refusedLines += lines;
        fileNotImported(m_fileName + ": no line imported, " + why + ".",
                        "No line of " + m_fileName + " is imported: " + why + more);
    }

    // The file's refused lines count as not imported; true when the user
    // imports its other lines all the same.
    bool importDespiteRefusals(const FileCheck& check)
    {
        m_result.refusedLines += check.refused;
        return Internal::importDespiteRefusals(m_fileName, check.refused, check.good, check.listed);
    }

    // How much of a text file went in; EndRun when the run ends.
    enum class Imported { Whole, Partly, Not, EndRun };

    // The second reading of a file too long to hold: its good lines go in a
    // part at a time, each end-of-day file written once a part. A part
    // goes in only when its lines, and all before them, are those the
    // first reading checked (a download still running, a file saved again
    // meanwhile): from the first part that differs on, nothing goes in.
    Imported importInParts(const std::string& path, const FileCheck& check, Batch& batch)
    {
        batch.clear();
        TextLineReader reader(path);
        if (!reader.ok()) {
            fail(Internal::systemFailure(reader.error()), path);
            return Imported::EndRun;
        }
        std::string line;
        int64_t lineNumber = 0;
        if (m_settings.SkipHeaderLine && reader.next(line))
            ++lineNumber;
        CheckedLine checked;
        Internal::LinesFingerprint fingerprint;
        std::size_t parts = 0;
        int64_t written = 0; // good lines of the parts written
        while (reader.next(line)) {
            ++lineNumber;
            fingerprint.add(line, reader);
            if (m_lines.check(line, reader, checked) == Verdict::Import) {
                if (batch.full(lineNumber)) {
                    if (parts == check.partEnds.size() || check.partEnds[parts] != fingerprint.value())
                        return changedFile(batch.firstLine(), check.good - written, written > 0);
                    ++parts;
                    if (!writeBatch(batch))
                        return Imported::EndRun;
                    written += static_cast<int64_t>(batch.size());
                    batch.clear();
                }
                batch.add(checked.code, checked.stem, checked.fileName, checked.record, lineNumber, checked.companyName);
            }
            if (lineNumber % kLinesBetweenEvents == 0 && pollStop() == LineResult::EndRun) {
                stopped();
                return Imported::EndRun;
            }
        }
        if (reader.error() != 0) {
            fail(Internal::systemFailure(reader.error()), path);
            return Imported::EndRun;
        }
        if (parts != check.partEnds.size() || fingerprint.value() != check.fingerprint)
            return changedFile(batch.firstLine(), check.good - written, written > 0);
        return writeBatch(batch) ? Imported::Whole : Imported::EndRun;
    }

    // A file too long to hold that changed after its lines were checked:
    // its lines from fromLine on, good of them the first reading found
    // good, are not imported. A file none of which went in is refused
    // whole.
    Imported changedFile(int64_t fromLine, int64_t good, bool partWritten)
    {
        const std::string why = kChangedFile;
        if (!partWritten) {
            refuseFile(why, ".", good);
            return Imported::Not;
        }
        const std::string from = " from line " + std::to_string(fromLine) + " on";
        m_result.refusedLines += good;
        keepRefusal(m_fileName + ": lines" + from + " not imported, " + why + ".");
        Internal::tellFileLeftAsItIs("The lines of " + m_fileName + from + " are not imported: " + why + ".");
        return Imported::Partly;
    }

    // Writes each end-of-day file of the batch, in the order of their first
    // lines. False when the run ends.
    bool writeBatch(const Batch& batch)
    {
        std::vector<uint32_t> order;
        std::vector<std::size_t> starts;
        batch.byTarget(order, starts);
        for (std::size_t i = 0; i < batch.targets().size(); ++i) {
            const std::span<uint32_t> lines(order.data() + starts[i], starts[i + 1] - starts[i]);
            if (writeTarget(batch, batch.targets()[i], lines) == LineResult::EndRun)
                return m_failure ? false : stopped();
        }
        return true;
    }

    // Lets the window run and takes a stop request: after every end-of-day
    // file, and now and then while a text file is read.
    LineResult pollStop()
    {
        platform::processEventsAndCheck(nullptr);
        if (!m_stop.requested())
            return LineResult::Next;
        m_stop.clear();
        return Internal::confirmStop() ? LineResult::EndRun : LineResult::Next;
    }

    // The lines of one end-of-day file go in in date order (those of one day
    // in the text's order), then the file is written once, whole or not at
    // all; then the window runs and a stop request is taken.
    LineResult writeTarget(const Batch& batch, const Target& target, std::span<uint32_t> lines)
    {
        // The lines are numbered in the file's order.
        std::sort(lines.begin(), lines.end(), [&batch](uint32_t a, uint32_t b) {
            const int32_t dayA = batch.line(a).day;
            const int32_t dayB = batch.line(b).day;
            return dayA < dayB || (dayA == dayB && a < b);
        });
        FileImage image;
        image.path = platform::paths::resolve(platform::paths::join(m_settings.OutputFolder, target.fileName));
        if (platform::fileExists(image.path)) {
            m_stage = 7;
            if (!image.open(batch.line(lines.front()).day))
                return failLine(Internal::fileFailure(*image.file, image.path), image.path);
        } else {
            m_stage = 6;
            image.create(DataManagerFiles::NewEODHeader(target.stem, m_settings.MarketCode, m_today));
        }
        image.records.reserve(image.records.size() + lines.size());
        const std::string label = target.stem + "." + m_extension;
        std::string status; // what the progress label shows once the file is written
        for (const uint32_t line : lines) {
            const LineResult result = applyLine(image, target, label, batch.line(line), batch.lineNumber(line), status);
            if (result != LineResult::Next)
                return result;
        }
        if (const auto failure = Internal::writeImage(image))
            return failLine(*failure, image.path);
        if (!status.empty())
            m_observer.updating(status);
        return pollStop();
    }

    // One line into the image of its file; a day the file holds as data is
    // asked about first. A line not stored is counted and named.
    LineResult applyLine(FileImage& image, const Target& target, const std::string& label, const HeldLine& line,
                         int64_t lineNumber, std::string& status)
    {
        const Placement placed = image.place(line.record(), m_settings.TradedOnly, m_today);
        m_result.recordsWritten += placed.added;
        const auto day = [&] { return Internal::codeOnDay(target.code, line.day); };
        switch (placed.kind) {
        case Placement::Kind::ReadFailed: return failLine(Internal::fileFailure(*image.file, image.path), image.path);
        case Placement::Kind::NoPrice:
            notStored(lineNumber, day() + " has no price, and no close before it to take");
            return LineResult::Next;
        case Placement::Kind::Unchanged:
            status = label + " (Adding 0 Records)";
            notStored(lineNumber, day() + " is unchanged and untraded, and only traded instruments are updated");
            return LineResult::Next;
        case Placement::Kind::Appended:
            if (line.name >= 0)
                tqmain::setFieldText(image.header.CompanyName, target.names[static_cast<std::size_t>(line.name)]);
            status = " " + label + " (" + std::to_string(image.header.RecordCount) + ")";
            return LineResult::Next;
        case Placement::Kind::NoPlace:
            notStored(lineNumber, day() + " has no place in the file");
            return LineResult::Next;
        case Placement::Kind::HeldData:
            switch (m_overwrite.ask(day())) {
            case Internal::OverwriteQuestions::Answer::Cancel: return LineResult::EndRun;
            case Internal::OverwriteQuestions::Answer::Keep:
                notStored(lineNumber, day() + " is in the file already and was kept");
                return LineResult::Next;
            case Internal::OverwriteQuestions::Answer::Overwrite:
                image.overwrite(placed.slot, placed.record);
                ++m_result.recordsWritten;
                break;
            }
            break;
        case Placement::Kind::Replaced: break;
        }
        status = "Overwriting data for " + label;
        return LineResult::Next;
    }

    const ImportSettings& m_settings;
    ImportObserver& m_observer;
    platform::StopFlag& m_stop;
    const std::string m_extension;
    const int32_t m_today;
    Internal::LineChecker m_lines;
    Internal::OverwriteQuestions m_overwrite;
    std::string m_fileName;
    int m_stage = 1;
    std::optional<Failure> m_failure;
    std::string m_failurePath;
    RunResult m_result;
};

} // namespace

std::optional<CheckFailure> CheckSettings(const ImportSettings& settings, bool listMode, std::size_t fileCount)
{
    const int count = std::clamp(settings.FieldCount, 0, kFieldPositions);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (settings.FieldTypes[static_cast<std::size_t>(i)] == settings.FieldTypes[static_cast<std::size_t>(j)])
                return CheckFailure{"Two data fields can not have the same value.", "Field Error"};

    const auto positions = Internal::mapFields(settings.FieldTypes);
    const int parent = positions[ParentCode];
    if (parent != Internal::kNotMapped && positions[DerivativeCode] != parent + 1)
        return CheckFailure{"The Parent Code must be paired with the\r\nDerivative Code. eg: BHP,DA,x,x,x,x,x",
                            "Format Error"};
    if (positions[ClosePrice] == Internal::kNotMapped)
        return CheckFailure{"A closing price field must be specified.", "Field Error"};
    if (positions[Date] == Internal::kNotMapped)
        return CheckFailure{"A date field must be specified.", "Field Error"};
    if (positions[FullCode] == Internal::kNotMapped && positions[ParentCode] == Internal::kNotMapped &&
        positions[DerivativeCode] == Internal::kNotMapped)
        return CheckFailure{"A code field or fields must be specified.", "Field Error"};
    if (!listMode && fileCount == 0)
        return CheckFailure{"No files have been selected to import.", "Selection Error"};
    return std::nullopt;
}

std::string StatusText(const RunResult& result)
{
    if (result.failed)
        return " Update Failed";
    if (result.stopped)
        return " Update Stopped";
    const auto counted = [](int64_t count, const char* one, const char* many, const char* what) {
        return std::to_string(count) + (count == 1 ? one : many) + what;
    };
    std::string text = " Update Completed";
    if (result.refusedLines > 0)
        text += ", " + counted(result.refusedLines, " line", " lines", " not imported");
    if (result.filesNotImported > 0)
        text += ", " + counted(result.filesNotImported, " file", " files", " not imported");
    return text;
}

namespace {

// The name with a new extension; a name whose first part is a reserved
// device name gets "!" after that part, as every data file name does, so
// the file can be named on every system the install folder may move to.
std::string renamedImportFile(const std::string& name, const std::string& extension)
{
    std::string renamed = platform::paths::changeExtension(name, "");
    const std::size_t start = renamed.size() - platform::paths::fileName(renamed).size();
    if (platform::paths::isReservedDeviceName(renamed.substr(start))) {
        const std::size_t dot = renamed.find('.', start);
        renamed.insert(dot == std::string::npos ? renamed.size() : dot, "!");
    }
    return extension.empty() ? renamed : renamed + "." + extension;
}

} // namespace

std::string HiddenName(const std::string& name, const std::string& fileTypeExtension)
{
    return renamedImportFile(name, platform::text::leftChars(fileTypeExtension, 2) + "#");
}

std::string VisibleName(const std::string& name, const std::string& fileTypeExtension)
{
    return renamedImportFile(name, fileTypeExtension);
}

bool HideImportFile(const std::string& path, bool hide, const std::string& folder,
                    const std::string& fileTypeExtension)
{
    const std::string trimmed = platform::text::trim(path);
    const std::string prefix = platform::paths::withTrailingSeparator(folder);
    const std::string name =
        platform::text::istartsWith(trimmed, prefix) ? trimmed.substr(prefix.size()) : platform::paths::fileName(trimmed);
    if (!platform::paths::isNameInFolder(folder, name) || (hide && name.back() == '#'))
        return false;
    // "All Files" has no extension of its own to hide under: its hidden name
    // would end in "*#" and no file type's backup list would show it again.
    if (fileTypeExtension.empty() || fileTypeExtension.find('*') != std::string::npos)
        return false;
    const std::string source = platform::paths::join(folder, name);
    const std::string target =
        platform::paths::join(folder, hide ? HiddenName(name, fileTypeExtension) : VisibleName(name, fileTypeExtension));
    if (target == source || !platform::fileExists(source))
        return false;
    if (platform::paths::exists(target) && !DataManagerHelpers::DeleteDataFile(target))
        return false;
    return platform::renameFile(source, target);
}

RunResult RunImport(const ImportSettings& settings, const std::vector<std::string>& files, ImportObserver& observer,
                    platform::StopFlag& stop)
{
    return ImportRun(settings, observer, stop).run(files);
}

} // namespace TextImport
