#include <platform/ini.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>

namespace platform::ini {

namespace Internal {

constexpr std::size_t npos = std::string::npos;

// One line of the file as its raw Windows-1252 bytes, with its own line
// ending, so that a rewrite gives back every untouched line byte for byte.
struct Line {
    std::string bytes;
    std::string eol;
};

enum class Kind { Other, Header, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    std::string name;  // section or key, UTF-8, trimmed
    std::string value; // raw bytes of the value, trimmed, quotes kept
};

struct Document {
    std::vector<Line> lines;
    std::string eol = "\r\n"; // the style new lines take
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

Parsed parse(const std::string& bytes)
{
    std::size_t start = 0;
    while (start < bytes.size() && isBlank(bytes[start]))
        ++start;
    if (start == bytes.size() || bytes[start] == ';')
        return {};
    if (bytes[start] == '[') {
        auto close = bytes.find(']', start + 1);
        if (close == npos)
            return {};
        return {Kind::Header, text::trim(text::fromCp1252(bytes.substr(start + 1, close - start - 1))), {}};
    }
    auto equals = bytes.find('=', start);
    if (equals == npos)
        return {};
    return {Kind::Entry, text::trim(text::fromCp1252(bytes.substr(start, equals - start))),
            text::trim(std::string_view(bytes).substr(equals + 1))};
}

// The document of an existing file; an empty one when the file is missing;
// nullopt when it exists but cannot be read (a write must then not replace
// it with a file that lost everything else).
std::optional<Document> load(const std::string& path)
{
    auto data = readTextFile(path);
    if (!data)
        return paths::exists(path) ? std::nullopt : std::optional<Document>(Document{});
    Document doc;
    bool styleFound = false;
    std::size_t pos = 0;
    while (pos < data->size()) {
        auto newline = data->find('\n', pos);
        Line line;
        if (newline == npos) {
            line.bytes = data->substr(pos);
            pos = data->size();
        } else {
            std::size_t end = newline;
            if (end > pos && (*data)[end - 1] == '\r')
                --end;
            line.bytes = data->substr(pos, end - pos);
            line.eol = data->substr(end, newline + 1 - end);
            pos = newline + 1;
            if (!styleFound) {
                doc.eol = line.eol;
                styleFound = true;
            }
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

bool save(const Document& doc, const std::string& path)
{
    std::string out;
    for (const auto& line : doc.lines) {
        out += line.bytes;
        out += line.eol;
    }
    return writeFileAtomic(path, out);
}

// Held by every writer of one file from reading it to renaming its new
// content into place, so that two programs (or two threads) writing the same
// file each edit what the other wrote rather than one losing the other's
// keys. The file itself is renamed over by every write, so the lock lives on
// a file of its own beside it (writersLockFile), which stays. A lock the
// lock file refuses (another user's that this one may not open, which that
// user's writer could hold; a link, a FIFO, a folder in its place) fails the
// write (ENOLCK) rather than let it go on unlocked. Where no lock can be had
// at all (a folder that cannot be written, a file system without locks) the
// write goes ahead, as it would fail or stand alone anyway.
FileLock writersLock(const std::string& path)
{
    return FileLock(writersLockFile(path), FileLock::Wait::UntilFree, 0666);
}

// Loads the file, lets edit change the document and writes it back when
// edit reports a change. False when the file cannot be read or written, or
// its writers' lock not opened. The file is read under the writers' lock,
// never from an earlier read, so what another writer wrote meanwhile is
// kept.
template <typename Edit>
bool rewrite(const std::string& file, Edit edit)
{
    auto path = paths::resolve(file);
    // A settings file whose name was never set is no file of the current
    // folder: writing it would leave a lock and a temporary file there.
    if (paths::fileName(path).empty()) {
        errno = ENOENT;
        return false;
    }
    const FileLock lock = writersLock(path);
    if (lock.state() == FileLock::State::Refused) {
        failWriteOnRefusedLock(lock);
        return false;
    }
    auto doc = load(path);
    if (!doc)
        return false;
    return !edit(*doc) || save(*doc, path);
}

// Index of the header line of the first section named so, or npos.
std::size_t findSection(const Document& doc, std::string_view section)
{
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        auto p = parse(doc.lines[i].bytes);
        if (p.kind == Kind::Header && text::iequals(p.name, section))
            return i;
    }
    return npos;
}

// The line after the last line of the section whose header is at index header.
std::size_t sectionEnd(const Document& doc, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < doc.lines.size() && parse(doc.lines[i].bytes).kind != Kind::Header)
        ++i;
    return i;
}

std::size_t findKey(const Document& doc, std::size_t header, std::string_view key)
{
    auto end = sectionEnd(doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        auto p = parse(doc.lines[i].bytes);
        if (p.kind == Kind::Entry && text::iequals(p.name, key))
            return i;
    }
    return npos;
}

void insertLine(Document& doc, std::size_t at, std::string bytes)
{
    // A last line without its line ending gets one before a line follows it.
    if (at > 0 && doc.lines[at - 1].eol.empty())
        doc.lines[at - 1].eol = doc.eol;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(bytes), doc.eol});
}

std::size_t addSection(Document& doc, std::string_view section)
{
    insertLine(doc, doc.lines.size(), "[" + text::toCp1252(section) + "]");
    return doc.lines.size() - 1;
}

std::string unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// A line break would split the entry and turn the rest of a value into lines
// of its own (a forged key or section); "=" in a key or "]" in a section name
// would not read back as the same name.
bool containsLineBreak(std::string_view s) { return s.find_first_of("\r\n") != npos; }

bool validSection(std::string_view section)
{
    return !containsLineBreak(section) && section.find(']') == npos;
}

bool validKey(std::string_view key) { return !containsLineBreak(key) && key.find('=') == npos; }

} // namespace Internal

using namespace Internal;

namespace Internal {

// What a read answers for a value found in the file (its raw bytes, quotes
// kept), or for a missing one.
std::string foundValue(std::string_view rawValue, std::size_t bufferSize)
{
    auto raw = unquote(rawValue);
    // One Windows-1252 byte is one character, so the cut counts bytes.
    return text::fromCp1252(std::string_view(raw).substr(0, bufferSize - 1));
}

std::string missingValue(std::string_view defaultValue, std::size_t bufferSize)
{
    return text::leftChars(text::trimRight(defaultValue), bufferSize - 1);
}

} // namespace Internal

std::string readString(const std::string& file, std::string_view section, std::string_view key,
                       std::string_view defaultValue, std::size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    auto doc = load(paths::resolve(file));
    if (doc) {
        auto header = findSection(*doc, section);
        if (header != npos) {
            auto line = findKey(*doc, header, key);
            if (line != npos)
                return foundValue(parse(doc->lines[line].bytes).value, bufferSize);
        }
    }
    return missingValue(defaultValue, bufferSize);
}

// Names are looked up by their upper case. Names read from a file are valid
// UTF-8, for which equal upper cases and a match ignoring case (iequals)
// are the same thing; a name that is not valid UTF-8 matches nothing
// either way.
struct Reader::Index {
    // Of sections named alike, the first; of its keys named alike, the
    // first: the entries a read through the file would find.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
};

Reader::Reader(const std::string& file) : m_index(std::make_unique<Index>())
{
    auto doc = load(paths::resolve(file));
    if (!doc)
        return;
    std::unordered_map<std::string, std::string>* current = nullptr;
    for (const auto& line : doc->lines) {
        auto p = parse(line.bytes);
        if (p.kind == Kind::Header) {
            auto [it, first] = m_index->sections.try_emplace(text::upper(p.name));
            current = first ? &it->second : nullptr;
        } else if (p.kind == Kind::Entry && current) {
            current->try_emplace(text::upper(p.name), std::move(p.value));
        }
    }
}

Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

std::string Reader::readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t bufferSize) const
{
    if (bufferSize == 0)
        return {};
    if (auto s = m_index->sections.find(text::upper(section)); s != m_index->sections.end())
        if (auto k = s->second.find(text::upper(key)); k != s->second.end())
            return foundValue(k->second, bufferSize);
    return missingValue(defaultValue, bufferSize);
}

bool writeString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value)
{
    if (!validSection(section) || !validKey(key) || containsLineBreak(value))
        return false;
    return rewrite(file, [&](Document& doc) {
        auto header = findSection(doc, section);
        if (header == npos)
            header = addSection(doc, section);
        auto line = findKey(doc, header, key);
        if (line != npos) {
            // The key keeps the spelling it has in the file.
            doc.lines[line].bytes = text::toCp1252(parse(doc.lines[line].bytes).name) + "=" + text::toCp1252(value);
            return true;
        }
        auto end = sectionEnd(doc, header);
        std::size_t at = header + 1;
        for (std::size_t i = header + 1; i < end; ++i)
            if (parse(doc.lines[i].bytes).kind == Kind::Entry)
                at = i + 1;
        insertLine(doc, at, text::toCp1252(key) + "=" + text::toCp1252(value));
        return true;
    });
}

bool deleteKey(const std::string& file, std::string_view section, std::string_view key)
{
    return rewrite(file, [&](Document& doc) {
        auto header = findSection(doc, section);
        auto line = header == npos ? npos : findKey(doc, header, key);
        if (line == npos)
            return false;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(line));
        return true;
    });
}

bool deleteSection(const std::string& file, std::string_view section)
{
    return rewrite(file, [&](Document& doc) {
        auto header = findSection(doc, section);
        if (header == npos)
            return false;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(header),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(doc, header)));
        return true;
    });
}

std::vector<std::string> sectionNames(const std::string& file)
{
    std::vector<std::string> names;
    auto doc = load(paths::resolve(file));
    if (!doc)
        return names;
    for (const auto& line : doc->lines) {
        auto p = parse(line.bytes);
        if (p.kind != Kind::Header)
            continue;
        if (std::ranges::none_of(names, [&](const auto& name) { return text::iequals(name, p.name); }))
            names.push_back(std::move(p.name));
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> sectionEntries(const std::string& file,
                                                                std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> entries;
    auto doc = load(paths::resolve(file));
    if (!doc)
        return entries;
    auto header = findSection(*doc, section);
    if (header == npos)
        return entries;
    auto end = sectionEnd(*doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        auto p = parse(doc->lines[i].bytes);
        if (p.kind != Kind::Entry)
            continue;
        // Only the first of duplicate keys is ever read.
        if (std::ranges::none_of(entries, [&](const auto& entry) { return text::iequals(entry.first, p.name); }))
            entries.emplace_back(std::move(p.name), text::fromCp1252(unquote(p.value)));
    }
    return entries;
}

bool ensureSection(const std::string& file, std::string_view section)
{
    if (!validSection(section))
        return false;
    return rewrite(file, [&](Document& doc) {
        if (findSection(doc, section) != npos)
            return false;
        addSection(doc, section);
        return true;
    });
}

} // namespace platform::ini
