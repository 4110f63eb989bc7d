/*
 * Folder and file lists for the dialogs: a drive box that offers only the file-system root, a
 * folder list that shows the open folder's ancestors and its subfolders, and a file list filled
 * from a folder and a semicolon-separated wildcard pattern. FolderLists::MatchingFiles does the
 * matching for the file list and counts the names it drops because they are not printable UTF-8.
 * Each widget reports changes through its onChange or onRefresh callback, which owners set after
 * construction. Calling setPath on either list refills it at once.
 */
#include <chartdialogs/FolderWidgets.h>

#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>

namespace {

// Item data role under which each folder-list row keeps its full path, separate from its indented
// display text.
constexpr int kPathRole = Qt::UserRole;

std::string withoutTrailingSeparator(std::string path)
{
    // Strips every trailing / or \, but never the last character, so "/" stays the root: "/data//"
    // becomes "/data".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

namespace FolderLists {

namespace {

bool listable(const std::string& name)
{
    // A name with a control character (below 0x20, or DEL) is left out. So is a name whose bytes
    // change on a UTF-8 round trip through QString, which means it is not valid UTF-8.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUtf8().toStdString() == name;
}

} // namespace

std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& patterns, int* leftOut)
{
    if (leftOut)
        *leftOut = 0;
    std::vector<std::string> wanted;
    std::size_t start = 0;
    // The <= lets the piece after the last ';' be read; when no ';' is left, end is the size and
    // start moves past it, ending the loop.
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        if (std::string one = platform::text::trim(std::string_view(patterns).substr(start, end - start)); !one.empty())
            wanted.push_back(std::move(one));
        start = end + 1;
    }
    std::vector<std::string> names;
    if (wanted.empty())
        return names;
    for (auto& name : platform::paths::list(folder, "*", platform::paths::ListKind::Files))
        if (std::any_of(wanted.begin(), wanted.end(),
                        [&](const std::string& pattern) { return platform::paths::wildcardMatch(pattern, name); })) {
            if (listable(name))
                names.push_back(std::move(name));
            else if (leftOut)
                ++*leftOut;
        }
    return names;
}

} // namespace FolderLists

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    // This is the only entry, and drive() always answers "/" whichever item is shown.
    addItem(QStringLiteral("/ Fixed"));
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (onChange)
            onChange();
    });
}

std::string DriveListBox::drive() const
{
    return "/";
}

bool DriveListBox::setDrive(const std::string&)
{
    // The requested drive is ignored; success only means the root is a folder.
    return platform::paths::isFolder("/");
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    // Double-clicking any row, ancestor or subfolder, opens the folder stored in its path role.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(kPathRole).toString().toStdString()); });
}

bool DirListBox::setPath(const std::string& folder)
{
    const std::string native = withoutTrailingSeparator(platform::paths::fromStored(platform::text::trim(folder)));
    // Only an existing absolute folder is accepted; on failure the old path and rows stay and
    // onChange is not called.
    if (native.empty() || !platform::paths::isAbsolute(native) || !platform::paths::isFolder(native))
        return false;
    m_path = native;
    fill();
    if (onChange)
        onChange();
    return true;
}

std::string DirListBox::highlightedPath() const
{
    const QListWidgetItem* item = currentItem();
    // Falls back to the open folder when no row is both current and selected; fill clears the
    // selection, so right after a refill this is m_path.
    return item && item->isSelected() ? item->data(kPathRole).toString().toStdString() : m_path;
}

void DirListBox::refresh()
{
    if (!m_path.empty())
        fill();
}

void DirListBox::fill()
{
    clear();
    std::vector<std::string> levels;
    // Collects the open folder and each ancestor up to but not including the root, then adds the
    // root and reverses: "/data/eod" gives "/", "/data", "/data/eod".
    for (std::string at = m_path; !at.empty() && at != "/"; at = platform::paths::parent(at))
        levels.push_back(at);
    levels.push_back("/");
    std::reverse(levels.begin(), levels.end());

    QListWidgetItem* open = nullptr;
    int depth = 0;
    for (const auto& level : levels) {
        const std::string name = level == "/" ? "/" : platform::paths::fileName(level);
        // Each level is indented two spaces deeper than the last; the last level written, the open
        // folder, is the one kept in open.
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(name), this);
        item->setData(kPathRole, QString::fromStdString(level));
        open = item;
        ++depth;
    }
    // Subfolders are listed one level deeper than the open folder, and names starting with '.' are
    // skipped; under "/data/eod" they get six spaces.
    for (const auto& name : platform::paths::list(m_path, "*", platform::paths::ListKind::Folders)) {
        if (name.starts_with('.'))
            continue;
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(name), this);
        item->setData(kPathRole, QString::fromStdString(platform::paths::join(m_path, name)));
    }
    if (open) {
        QFont font = open->font();
        font.setBold(true);
        open->setFont(font);
    }
    // The open folder becomes current but unselected, so highlightedPath reports it until the user
    // picks a row.
    setCurrentItem(open);
    clearSelection();
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

bool FileListBox::setPath(const std::string& folder)
{
    const std::string native = withoutTrailingSeparator(platform::paths::fromStored(platform::text::trim(folder)));
    // Unlike the folder list, this accepts a relative folder; an empty or missing one leaves the
    // list as it was.
    if (native.empty() || !platform::paths::isFolder(native))
        return false;
    m_path = native;
    refresh();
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
    m_leftOut = 0;
    // With no folder set the list stays empty, yet onRefresh still runs so an owner can update
    // what it shows beside the list.
    if (!m_path.empty())
        for (const auto& name : FolderLists::MatchingFiles(m_path, m_pattern, &m_leftOut))
            addItem(QString::fromStdString(name));
    if (onRefresh)
        onRefresh();
}

std::vector<std::string> FileListBox::names() const
{
    std::vector<std::string> result;
    for (int i = 0; i < count(); ++i)
        result.push_back(item(i)->text().toStdString());
    return result;
}

// Index of the first row whose text begins with text, as tested by istartsWith, or -1 when none
// does.
int FileListBox::findPrefix(const std::string& text) const
{
    for (int i = 0; i < count(); ++i)
        if (platform::text::istartsWith(item(i)->text().toStdString(), text))
            return i;
    return -1;
}
