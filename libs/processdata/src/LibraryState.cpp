// The library frame: its state, the start-up export that loads the import's
// tables, the stop request and the file count.

#include "LibraryState.h"

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <string>
#include <vector>

namespace tqprocessdata::Internal {

namespace {

// The lines of a text file: CR LF, a lone CR or a lone LF end a line; a
// last line without an ending counts.
std::vector<std::string> textLines(std::string_view text)
{
    // Each CR or LF closes the text gathered so far as a line, and a CR directly followed by LF is
    // taken as one ending. So "a\r\nb" gives "a", "b", and "a\n\nb" keeps the empty middle line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.emplace_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    // A final ending adds no empty line, so "a\n" gives just "a".
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// There is always at least one field. An empty line gives one empty field, "a,,b" gives "a", "",
// "b", and a trailing comma gives an empty last field.
std::vector<std::string> commaFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        auto comma = line.find(',', start);
        fields.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

int16_t roundedField(const std::string& field) { return platform::toInt16(platform::text::leadingNumber(field)); }

// Market codes compare as 20-character blank-padded texts.
std::string symbolText(std::string_view text) { return platform::text::leftChars(platform::text::upper(text), 20); }
// Only trailing blanks are ignored; case and leading blanks still count.
bool sameSymbol(std::string_view a, std::string_view b)
{
    return platform::text::trimRight(a) == platform::text::trimRight(b);
}

void showFileError(const std::string& text) { platform::MsgBox(text, platform::MB_Critical, "File Error"); }

void setDataCode(LibraryState& state, int code, const std::vector<std::string>& fields)
{
    // Fields missing from a short list read as empty text. The caller must keep code within 1 ..
    // 512, because the row index code - 1 is not checked here.
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    auto& row = state.DataCodeTable[static_cast<std::size_t>(code - 1)];
    row.FolderSymbol = symbolText(field(0));
    row.SkipFlag = roundedField(field(1));
    row.PriceMulti = static_cast<float>(platform::text::leadingNumber(field(2)));
}

void loadFromDataDirIni(LibraryState& state, const std::string& iniFile)
{
    const platform::ini::Reader ini(iniFile);
    for (int code = 1; code <= kDataDirIniKeys; ++code) {
        auto value = ini.readString("Data Folders", "Folder" + std::to_string(code), "", 31);
        // An absent or empty key leaves that row as TQDataVersion reset it.
        if (!value.empty())
            setDataCode(state, code, commaFields(value));
    }
}

bool loadFromConversionTable(LibraryState& state)
{
    auto text = platform::readTextFile(dataFile("\\Common\\TQConv.dat"));
    // A missing or empty file fails without a message, unlike a bad line.
    if (!text || text->empty())
        return false;
    for (const auto& line : textLines(platform::text::fromCp1252(*text))) {
        auto fields = commaFields(line);
        int code = fields.size() == 4 ? roundedField(fields[0]) : 0;
        // Every line needs exactly four fields, so a blank line in the middle (one empty field,
        // code 0) also stops the load. Rows set by earlier lines stay set.
        if (code < 1 || code > kDataCodeCount) {
            showFileError("Error in the Data Directory file.");
            return false;
        }
        setDataCode(state, code, {fields[1], fields[2], fields[3]});
    }
    return true;
}

void loadAlwaysProcessCodes(LibraryState& state)
{
    auto codesFile = dataFile("\\ProcessCodes.INI");
    if (!platform::fileExists(codesFile))
        return;
    auto parentOnly = platform::ini::readString(mainIniFile(), "RizuVorovod", "Process Parent Only", "");
    // The codes are read only when both the file exists and the main INI's "Process Parent Only"
    // value starts with a nonzero number.
    if (platform::text::leadingNumber(parentOnly) == 0)
        return;
    const platform::ini::Reader codes(codesFile);
    // Reading stops at the first empty "CodeN" key or once 255 codes are held, so a gap in the
    // numbering hides every later key.
    for (int n = 1; state.AlwaysProcessCodes.size() < kMaxAlwaysProcessCodes; ++n) {
        auto code = platform::text::trim(codes.readString("Always Process", "Code" + std::to_string(n), "", 40));
        if (code.empty())
            break;
        state.AlwaysProcessCodes.push_back(platform::text::upper(code));
    }
}

bool loadFolderPaths(LibraryState& state)
{
    auto listFile = dataFile("\\DataDir.au");
    auto text = platform::readTextFile(listFile);
    if (!text) {
        showFileError("The " + state.DataRoot + "\\DataDir.au file can not be found.");
        return false;
    }
    for (const auto& line : textLines(platform::text::fromCp1252(*text))) {
        auto fields = commaFields(line);
        if (fields.size() != 3) {
            showFileError("Error in file DataDir.au");
            return false;
        }
        auto market = symbolText(fields[1]);
        std::string folder;
        for (auto& row : state.DataCodeTable) {
            // One line gives its folder to every row whose symbol matches its second field. A
            // later line for the same market overwrites the folder an earlier one gave.
            if (!sameSymbol(row.FolderSymbol, market))
                continue;
            // The path is resolved once per line and only when some row matches.
            if (folder.empty())
                folder = platform::paths::fromStored(fields[0], state.DataRoot);
            row.FolderPath = folder;
        }
    }
    return true;
}

} // namespace

LibraryState& libraryState()
{
    // A single function-local instance, built on first call, is shared by every export.
    static LibraryState state;
    return state;
}

std::string dataFile(std::string_view tail)
{
    // This reads DataRoot from the shared state, so TQDataVersion must set DataRoot before any
    // file is looked up.
    return platform::paths::fromStored(libraryState().DataRoot + std::string(tail));
}

std::string mainIniFile() { return dataFile("\\TQ-Tarnwick.INI"); }

DataCodeEntry* dataCodeEntry(int dataCode)
{
    if (dataCode < 1 || dataCode > kDataCodeCount)
        return nullptr;
    return &libraryState().DataCodeTable[static_cast<std::size_t>(dataCode - 1)];
}

bool loadDataCodeTables(LibraryState& state)
{
    auto iniFile = dataFile("\\DataDir.INI");
    // DataDir.INI takes precedence; TQConv.dat is read only when it is absent. When the conversion
    // table fails, the Always-Process codes and folder paths are left unloaded.
    if (platform::fileExists(iniFile))
        loadFromDataDirIni(state, iniFile);
    else if (!loadFromConversionTable(state))
        return false;
    loadAlwaysProcessCodes(state);
    return loadFolderPaths(state);
}

// A null pointer gives an empty text.
std::string trimmedText(const char* text) { return text ? platform::text::trim(text) : std::string(); }

} // namespace tqprocessdata::Internal

using namespace tqprocessdata::Internal;

float TQDataVersion(const char* dataRoot, TQProgressCallback progress, void* context)
{
    auto& state = libraryState();
    state.Progress = progress;
    state.ProgressContext = context;
    state.DataRoot = trimmedText(dataRoot);
    if (state.DataRoot.empty())
        state.DataRoot = kDefaultDataRoot;

    // The reset runs before the tables load, so a failed load leaves emptied tables rather than
    // those of an earlier call.
    state.HaltRequested = 0;
    state.LastPrices.reset(kImportCapacity);
    state.DataCodeTable = {};
    state.AlwaysProcessCodes.clear();
    // 4.0 signals success and 0 any failure of the table load.
    return loadDataCodeTables(state) ? 4.0f : 0.0f;
}

int32_t TQSetImportNoticeCallback(TQImportNoticeCallback callback, void* context)
{
    auto& state = libraryState();
    state.Notices = callback;
    state.NoticesContext = context;
    return 0;
}

int32_t TQHaltOperation(int32_t flag)
{
    // Any positive flag is stored as 1; zero or a negative flag clears the request.
    libraryState().HaltRequested = flag > 0 ? 1 : 0;
    return 0;
}

int32_t FileCount(const char* pattern)
{
    auto text = trimmedText(pattern);
    auto namePattern = platform::paths::fileName(text);
    // A pattern ending in a separator has no name part and counts 0.
    if (namePattern.empty())
        return 0;
    auto folder = platform::paths::parent(text);
    // Both files and folders that match are counted; without a folder part the current folder is
    // searched.
    auto names = platform::paths::list(folder.empty() ? "." : folder, namePattern, platform::paths::ListKind::Both);
    return static_cast<int32_t>(names.size());
}
