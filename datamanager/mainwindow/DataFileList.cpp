/*
 * Gives the data-file list its classic patterns, each widened by Expand into a ';'-joined set of
 * forms. It also reads the list's names and selection back out as strings and full paths.
 */
#include <datamanager/DataFileList.h>

#include <platform/paths.h>
#include <platform/qt/qtplatform.h>

#include <algorithm>

namespace FileListPatterns {

namespace {

// The forms of one part: its trailing "?"s one by one left off, down to one
// character of a part that is only "?"s.
std::vector<std::string> partForms(const std::string& part)
{
    std::size_t fixed = part.size();
    while (fixed > 0 && part[fixed - 1] == '?')
        --fixed;
    std::vector<std::string> forms;
    for (std::size_t length = std::max<std::size_t>(fixed, 1); length <= part.size(); ++length)
        forms.push_back(part.substr(0, length));
    // An empty part gives no length to the loop, so it stands as its only form.
    if (forms.empty())
        forms.push_back(part);
    return forms;
}

} // namespace

std::string Expand(const std::string& classic)
{
    const auto dot = classic.rfind('.');
    const std::string name = dot == std::string::npos ? classic : classic.substr(0, dot);
    const std::vector<std::string> extensions =
        dot == std::string::npos ? std::vector<std::string>{std::string()} : partForms(classic.substr(dot + 1));
    std::string patterns;
    for (const auto& stem : partForms(name)) {
        for (const auto& extension : extensions) {
            if (!patterns.empty())
                patterns += ';';
            patterns += dot == std::string::npos ? stem : stem + "." + extension;
        }
    }
    return patterns;
}

} // namespace FileListPatterns

void DataFileList::setPattern(const std::string& classic)
{
    FileListBox::setPattern(FileListPatterns::Expand(classic));
}

std::string DataFileList::currentName() const
{
    // A current row whose selection was cleared gives an empty name.
    const QListWidgetItem* entry = currentItem();
    return entry && entry->isSelected() ? platform::qt::fromQString(entry->text()) : std::string();
}

std::vector<std::string> DataFileList::selectedNames() const
{
    std::vector<std::string> selected;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            selected.push_back(platform::qt::fromQString(item(i)->text()));
    return selected;
}

std::string DataFileList::pathOf(const std::string& name) const
{
    return platform::paths::join(path(), name);
}
