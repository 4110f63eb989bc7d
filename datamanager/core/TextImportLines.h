#pragma once
// The text import's reading and checking of lines: a line of a text file
// split at its commas, its fields read by the run's layout and counted
// against its file's other lines, and the verdict, the record it gives and
// the end-of-day file it names, or why it cannot go in. Nothing here
// writes a file or asks a question.

#include <datamanager/TextImport.h>

#include <tqmain/eod.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DataManagerInternal {
class TextLineReader;
}

namespace TextImport::Internal {

inline constexpr int kNotMapped = -1;

// The position (0 to 9) of each field type; later positions win.
std::array<int, kFieldTypeCount> mapFields(const FieldLayout& layout);

// "BHP on 11-Jun-1999", as a refusal or a question names a line's day.
std::string codeOnDay(const std::string& code, int32_t date);

// How many fields a line has, and how many up to its last field that is
// not blank: "a,b,," has 4 fields, 2 of them up to the last filled one.
struct FieldShape {
    int fields = 0;
    int filled = 0;

    // Whether a line of this shape has stray fields in a file whose lines
    // mostly have the shape usual: more fields than they have and, past
    // both their filled fields and the layout's count, fields that are not
    // blank. An unquoted thousands comma ("1,234") shifts every field after
    // it; a column more on every line, or a blank one at a line's end, is
    // no stray.
    bool strayFrom(const FieldShape& usual, int fieldCount) const
    {
        return fields > usual.fields && filled > std::max(fieldCount, usual.filled);
    }
};

// Splits a line at commas and keeps its first maxFields fields (see the
// source for quotes and a comma at the very end); the fields after them are
// only counted.
FieldShape splitLine(std::string_view line, int maxFields, std::vector<std::string>& fields);

// The shapes of a text file's lines, to tell the usual one.
class FieldTally {
public:
    void add(FieldShape shape);
    // The number of fields most lines have and, apart, the number up to the
    // last filled field most have; of two counts as common, the smaller.
    FieldShape usual() const;
    // Whether a line tallied has stray fields against the usual shape.
    bool strays(int fieldCount) const;

private:
    std::map<std::pair<int, int>, int64_t> m_lines; // lines by shape
};

enum class Verdict { Import, PassOver, Refuse };

// What one line gave.
struct CheckedLine {
    // A line that can go in: the file it goes into and its record.
    std::string code;     // the full code, "BHP.AX"
    std::string stem;     // the code as it names the file, "BHP" of "BHP.AX"
    std::string fileName; // "BHP.EOD"
    EodRecord record{};
    std::string companyName; // trimmed; empty when none is mapped
    // A refused line: why, "the Close Price (field 6) "x" is not a number".
    std::string why;
    // Whatever the verdict, the first number field of the line that shows
    // a decimal comma, "the Close Price (field 6) "12,34"", or empty.
    std::string decimalComma;
    // Whatever the verdict, the line's fields; none for a line passed over
    // or cut.
    FieldShape shape;
};

// A running fingerprint of the lines a reading of a text file gives, in
// their order: a second reading of a file tells by it that it meets the
// lines the first one checked.
class LinesFingerprint {
public:
    void add(const std::string& line, const DataManagerInternal::TextLineReader& reader);
    uint64_t value() const { return m_value; }

private:
    uint64_t m_value = 0;
};

// Checks the lines of a run's text files, one at a time, by the run's
// settings; it keeps the file names of the codes it has met, and the code
// whose lines each end-of-day file of the run takes.
class LineChecker {
public:
    LineChecker(const ImportSettings& settings, int32_t today);

    // A code cut at its first "." (BRKQ.A and BRKQ.B) may name the file of
    // another code: the first code of the run whose lines go into a file
    // keeps it, and a line of another code for it is refused. The files a
    // text file's lines were the first to go into are kept for their codes
    // once the text file is done and imported, else let go.
    void fileDone(bool imported);

    // The usual shape of the lines of the text file being read, once a
    // first reading of it told it: a line with stray fields against it is
    // refused, until the file is done.
    void expectShape(FieldShape usual) { m_usual = usual; }

    // Whether the line can go in, and what it holds (or why not). Every
    // number is read whole: a spreadsheet's grouped thousands ("1,870,906")
    // are the number, anything else that is not wholly a number refuses the
    // line, as does an empty price. An empty volume or open interest is 0.
    Verdict check(const std::string& line, const DataManagerInternal::TextLineReader& reader, CheckedLine& checked);

private:
    // The file a code names: its stem and file name, and whether it can
    // name one.
    struct CodeName {
        std::string code; // trimmed
        std::string stem;
        std::string fileName;
        std::string codeKey; // code and file name in capitals
        std::string fileKey;
        bool usable = false;
    };

    Verdict verdict(const std::string& line, const DataManagerInternal::TextLineReader& reader, FieldShape shape,
                    CheckedLine& checked);
    bool readRecord(int32_t date, EodRecord& record, std::string& why) const;
    const std::string& field(int type) const;
    std::string fieldName(int type) const;
    std::string quotedField(int type) const;
    std::string code() const;
    const CodeName& codeName();
    bool takesFile(const CodeName& name, int32_t date, std::string& why);
    std::string decimalCommaField() const;

    const ImportSettings& m_settings;
    const std::array<int, kFieldTypeCount> m_positions;
    const std::string m_extension;
    std::array<int, 6> m_numberTypes{};
    int32_t m_latestDate = 0;
    std::vector<std::string> m_fields;
    std::optional<FieldShape> m_usual;
    std::string m_codeKey;
    std::unordered_map<std::string, CodeName> m_codeNames;
    struct FileCode {
        std::string codeKey; // in capitals
        std::string code;
    };
    std::unordered_map<std::string, FileCode> m_fileCodes; // by file name in capitals
    std::vector<std::string> m_filesOfThisFile; // those a text file's lines were first to go into
};

} // namespace TextImport::Internal
