/*
 * Saves the active chart into a folder chosen from the active-folder table of the program state.
 * Clicking a row points CurrentActivePath at that folder only while the saveChart callback runs,
 * then restores it and closes. The Edit Folder button opens the folder manager on the same table
 * and refills the list afterwards.
 */
#include <chartdialogs/frmActiveList.h>

#include <chartdialogs/frmDataPath.h>

#include "WindowHelpers.h"

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/text.h>

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ActiveFolderList {

std::string EntryText(const DataFolderEntry& row)
{
    // Path and description, each trimmed, separated by a tab.
    return platform::text::trim(row.Path) + "\t" + platform::text::trim(row.Description);
}

int PreselectedEntry(const DataFolderTable& table, const std::string& currentFolder)
{
    const std::string wanted = platform::text::trim(currentFolder);
    int found = 0;
    // Table rows are numbered from 1 while list rows start at 0, hence i - 1. The last row whose
    // trimmed path matches by iequals wins, 0 comes back when none does, and rows past
    // kMaxFolderEntries are not examined.
    for (int i = 1; i <= table.Count && i <= kMaxFolderEntries; ++i)
        if (platform::text::iequals(platform::text::trim(table.Rows[static_cast<std::size_t>(i)].Path), wanted))
            found = i - 1;
    return found;
}

} // namespace ActiveFolderList

frmActiveList::frmActiveList(std::function<void()> saveChart, QWidget* parent)
    : QDialog(parent), m_saveChart(std::move(saveChart))
{
    ChartDialogs::Internal::SetUpDialog(this, "Save Active Chart",
                                        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    btnAddAcitive = new QPushButton("Edit Folder", this);
    btnAddAcitive->setAutoDefault(false);
    layout->addWidget(btnAddAcitive);
    List1 = new QListWidget(this);
    List1->setMinimumSize(360, 160);
    layout->addWidget(List1);
    connect(btnAddAcitive, &QPushButton::clicked, this, [this] { btnAddAcitive_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    fillList();
}

void frmActiveList::fillList()
{
    // Takes the main window's icon only when there is a main window.
    if (const QWidget* main = mainWindowLink().mdiMainStartup)
        setWindowIcon(main->windowIcon());
    // m_loading makes List1_Click ignore the list while it is refilled and its row preset.
    m_loading = true;
    List1->clear();
    const auto& state = programState();
    for (int i = 1; i <= state.ActiveFolders.Count; ++i)
        List1->addItem(QString::fromStdString(
            ActiveFolderList::EntryText(state.ActiveFolders.Rows[static_cast<std::size_t>(i)])));
    if (List1->count() > 0)
        List1->setCurrentRow(ActiveFolderList::PreselectedEntry(state.ActiveFolders, state.CurrentActivePath));
    m_loading = false;
}

void frmActiveList::List1_Click()
{
    auto& state = programState();
    const int entry = List1->currentRow();
    // Ignored during a refill and for rows outside the table's count.
    if (m_loading || entry < 0 || entry >= state.ActiveFolders.Count)
        return;
    // The chosen folder is current only while saveChart runs; the previous path is restored
    // afterwards and the window is accepted either way.
    const std::string remembered = state.CurrentActivePath;
    state.CurrentActivePath = platform::text::trim(state.ActiveFolders.Rows[static_cast<std::size_t>(entry + 1)].Path);
    if (m_saveChart)
        m_saveChart();
    state.CurrentActivePath = remembered;
    accept();
}

void frmActiveList::btnAddAcitive_Click()
{
    // The folder manager edits the same active-folder table, so the list is rebuilt after it
    // closes.
    frmDataPath manager(DataFolderManager::kActiveFolders, this);
    manager.exec();
    fillList();
}
