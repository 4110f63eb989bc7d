// The main window's whole-folder maintenance: the last-price database built
// afresh from the share folder, and every listed file repaired in place.

#include <datamanager/frmMainStartup.h>

#include <datamanager/DataFileList.h>
#include <datamanager/Helpers.h>
#include <datamanager/LastPriceRebuild.h>

#include <common/ProgramState.h>

#include <tqprocessdata/tqprocessdata.h>

#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

void frmMainStartup::rebuildPricesDatabase()
{
    auto& state = programState();
    if (TQDataVersion(state.ProgramFolder.c_str(), nullptr, nullptr) < 3) {
        DataManagerHelpers::ShowProcessDataVersionError();
        return;
    }
    const auto& table = state.DataFolders;
    for (int row = 1; row <= table.Count; ++row) {
        if (platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Code) == "ASX") {
            m_isBusy = true;
            selectDataFolder(row - 1);
            File1->refresh();
            m_isBusy = false;
            break;
        }
    }
    const std::vector<std::string> names = File1->names();
    if (names.empty()) {
        platform::Beep();
        return;
    }
    const std::string folder = File1->path();
    const int position = cmbDataFolders->currentIndex() + 1;
    const bool options = position >= 1 && position <= table.Count &&
                         platform::text::upper(platform::text::trim(table.Rows[static_cast<std::size_t>(position)].Code)) == "OPT";
    const int32_t entries = LastPriceRebuild::Rebuild(folder, names, options ? 4 : 1, [&](std::size_t i) {
        platform::processEventsAndCheck(nullptr);
        m_isBusy = true;
        File1->setCurrentRow(static_cast<int>(i));
    });
    if (entries < 0) {
        m_isBusy = false;
        return;
    }
    platform::MsgBox(std::to_string(entries) + " records have been updated.\r\n"
                                               "The re-building process will be completed\r\n"
                                               "following your next data update!",
                     platform::MB_Information, "Last Price Information");
    m_isBusy = false;
}

void frmMainStartup::repairDataFiles()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    imgStop->setEnabled(true);
    m_isBusy = true;
    auto& stop = programState().StopRequested;
    const std::vector<std::string> names = File1->names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        File1->setCurrentRow(static_cast<int>(i));
        const std::string path = File1->pathOf(names[i]);
        // Each file is rewritten whole beside a .BAK of what it held, so a
        // failed repair never leaves it half-written or lost.
        if (TQRepairEODFile(path.c_str(), 1) <= 0) {
            platform::Beep();
            platform::MsgBox("File " + path +
                                 " could not be repaired. You must delete this file and run data repair again.",
                             platform::MB_Critical, "Data File Error");
            break;
        }
        platform::processEventsAndCheck(nullptr);
        File1->clearSelection();
        platform::processEventsAndCheck(nullptr);
        if (stop.requested()) {
            platform::Beep();
            if (platform::MsgBox("Are you sure you want to stop this operation?",
                                 platform::MB_YesNo | platform::MB_Question, "Stop Opertation") == platform::IDYES) {
                stop.clear();
                break;
            }
        }
    }
    imgStop->setEnabled(false);
    m_isBusy = false;
    QApplication::restoreOverrideCursor();
}
