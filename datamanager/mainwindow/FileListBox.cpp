/*
 * Lists a folder's files through a classic wildcard pattern. setPath picks the folder, setPattern
 * stores the pattern and relists, and refresh clears the widget and adds each folder entry that
 * Matches accepts. Matching ignores case and compares name and extension apart, each split at its
 * last dot.
 */
#include <datamanager/FileListBox.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <algorithm>
#include <string_view>

namespace FileListPatterns {

namespace {

bool onlyQuestionMarks(std::string_view pattern)
{
    return std::all_of(pattern.begin(), pattern.end(), [](char c) { return c == '?'; });
}

// One part (name or extension) of a classic pattern.
bool partMatches(std::string_view pattern, std::string_view text)
{
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (partMatches(pattern.substr(1), text.substr(skip)))
                return true;
        return false;
    }
    if (text.empty())
        return onlyQuestionMarks(pattern);
    if (pattern.front() != '?' && pattern.front() != text.front())
        return false;
    return partMatches(pattern.substr(1), text.substr(1));
}

} // namespace

bool Matches(const std::string& pattern, const std::string& name)
{
    const std::string p = platform::text::upper(pattern);
    const std::string n = platform::text::upper(name);
    // A pattern without a dot is matched against the whole name, dots included. With a dot, a name
    // without one has an empty extension, so "*.EOD" refuses "BHP" but takes "BHP.OLD.EOD" with
    // "BHP.OLD" as its stem.
    const auto patternDot = p.rfind('.');
    if (patternDot == std::string::npos)
        return partMatches(p, n);
    const auto nameDot = n.rfind('.');
    const std::string_view stem = nameDot == std::string::npos ? std::string_view(n) : std::string_view(n).substr(0, nameDot);
    const std::string_view extension = nameDot == std::string::npos ? std::string_view() : std::string_view(n).substr(nameDot + 1);
    return partMatches(std::string_view(p).substr(0, patternDot), stem) &&
        partMatches(std::string_view(p).substr(patternDot + 1), extension);
}

int FindFirstStartingWith(const std::vector<std::string>& names, const std::string& text)
{
    // Gives the index of the first name that istartsWith accepts, or -1 when none does.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (platform::text::istartsWith(names[i], text))
            return static_cast<int>(i);
    return -1;
}

} // namespace FileListPatterns

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

bool FileListBox::setPath(const std::string& folder)
{
    // A folder that resolves to nothing or does not exist is refused and the previous path stays.
    // Nothing is relisted here, so a caller relists through setPattern or refresh.
    const std::string found = platform::paths::resolve(platform::text::trim(folder));
    if (found.empty() || !platform::folderExists(found))
        return false;
    m_path = found;
    return true;
}

void FileListBox::setPattern(const std::string& pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileListBox::refresh()
{
    clear();
    // Cleared first, so a box with no path shows nothing.
    if (m_path.empty())
        return;
    for (const auto& name : platform::paths::list(m_path, "*"))
        if (FileListPatterns::Matches(m_pattern, name))
            addItem(platform::qt::toQString(name));
}

std::vector<std::string> FileListBox::names() const
{
    std::vector<std::string> all;
    all.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        all.push_back(platform::qt::fromQString(item(i)->text()));
    return all;
}

std::string FileListBox::currentName() const
{
    const QListWidgetItem* entry = currentItem();
    return entry && entry->isSelected() ? platform::qt::fromQString(entry->text()) : std::string();
}

std::vector<std::string> FileListBox::selectedNames() const
{
    std::vector<std::string> selected;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            selected.push_back(platform::qt::fromQString(item(i)->text()));
    return selected;
}

std::string FileListBox::pathOf(const std::string& name) const
{
    return platform::paths::join(m_path, name);
}
