// The main window's whole-folder maintenance: the last-price database built
// afresh from the share folder, and every listed file repaired in place.

#include <datamanager/frmMainStartup.h>

#include <datamanager/DataFileList.h>
#include <datamanager/DataManagerState.h>
#include <datamanager/Helpers.h>
#include <datamanager/LastPriceRebuild.h>

#include <common/ProgramState.h>

#include <tqmain/eod.h>
#include <tqprocessdata/tqprocessdata.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cerrno>

std::string MainWindowFunctions::RepairSummary(std::size_t checked, std::size_t repaired, std::size_t passedOver)
{
    std::string text = std::to_string(checked) + (checked == 1 ? " file has" : " files have") +
        " been checked and " + std::to_string(repaired) + " repaired.";
    if (passedOver > 0)
        text += "\r\n" + std::to_string(passedOver) +
            (passedOver == 1 ? " file holds no record and has" : " files hold no record and have") +
            " been passed over.";
    if (repaired > 0)
        text += "\r\nWhat a repaired file held before is kept in its .BAK file.";
    return text;
}

std::string MainWindowFunctions::RepairFailure(const std::string& path, int writeError)
{
    // Only a damaged file is to be deleted: one whose repair could not be
    // written is whole, and stays as it was.
    if (writeError == 0)
        return "File " + path + " could not be repaired. You must delete this file and run data repair again.";
    return "File " + path + " could not be repaired: the repaired file could not be written (" +
           platform::writeErrorText(path, writeError) + "). The file is as it was.";
}

bool MainWindowFunctions::HoldsNoRecord(const std::vector<uint8_t>& file)
{
    return file.size() >= tqmain::kEodHeaderSize && tqmain::eodRecordsInSize(static_cast<int64_t>(file.size())) == 0;
}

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
    // Every file of the type in the folder shown, not only the short codes
    // the list may be showing, and the option series of the option folders:
    // the database holds both, and a rebuild without them lost their
    // entries until the next update.
    const std::string folder = File1->path();
    const std::string pattern = "*." + dataManagerState().CurrentDataExtension;
    const int position = cmbDataFolders->currentIndex() + 1;
    auto codeOfRow = [&](int row) {
        return row >= 1 && row <= table.Count
            ? platform::text::upper(platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Code))
            : std::string();
    };
    std::vector<LastPriceRebuild::Source> sources;
    sources.push_back({folder, platform::paths::list(folder, pattern), codeOfRow(position) == "OPT" ? 4 : 1});
    for (int row = 1; row <= table.Count; ++row) {
        const std::string optionFolder =
            platform::paths::resolve(platform::text::trim(table.Rows[static_cast<std::size_t>(row)].Path));
        if (codeOfRow(row) != "OPT" || platform::paths::withTrailingSeparator(optionFolder) ==
                                           platform::paths::withTrailingSeparator(folder))
            continue;
        if (std::none_of(sources.begin(), sources.end(), [&](const auto& source) {
                return platform::paths::withTrailingSeparator(source.folder) ==
                    platform::paths::withTrailingSeparator(optionFolder);
            }))
            sources.push_back({optionFolder, platform::paths::list(optionFolder, pattern), 4});
    }
    if (std::all_of(sources.begin(), sources.end(), [](const auto& source) { return source.names.empty(); })) {
        platform::Beep();
        return;
    }
    const std::vector<std::string> listed = File1->names();
    const auto& shown = sources.front().names;
    const int32_t entries = LastPriceRebuild::Rebuild(sources, [&](std::size_t i) {
        platform::processEventsAndCheck(nullptr);
        m_isBusy = true;
        // The list shows the file being read when it lists it.
        if (i < shown.size()) {
            const auto at = std::find(listed.begin(), listed.end(), shown[i]);
            if (at != listed.end())
                File1->setCurrentRow(static_cast<int>(at - listed.begin()));
        }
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
    std::size_t checked = 0;
    std::size_t repaired = 0;
    std::size_t passedOver = 0;
    bool failed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        File1->setCurrentRow(static_cast<int>(i));
        const std::string path = File1->pathOf(names[i]);
        // A file the repair changes is rewritten whole after a .BAK of what
        // it held; a file already in order is left as it is, backup and all.
        const auto before = platform::readFile(path);
        errno = 0;
        const bool done = TQRepairEODFile(path.c_str(), 1) > 0;
        const int writeError = done ? 0 : errno;
        // A header without a record is a sound file with nothing to repair
        // (the text import makes one for a new code whose only line fell on
        // a weekend): it is passed over, and only a file that could not be
        // read or written ends the run.
        if (!done && before && MainWindowFunctions::HoldsNoRecord(*before)) {
            ++passedOver;
        } else if (!done) {
            platform::Beep();
            platform::MsgBox(MainWindowFunctions::RepairFailure(path, writeError), platform::MB_Critical,
                             "Data File Error");
            failed = true;
            break;
        } else if (platform::readFile(path) != before) {
            ++repaired;
        }
        ++checked;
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
    if (!failed)
        platform::MsgBox(MainWindowFunctions::RepairSummary(checked, repaired, passedOver), platform::MB_Information,
                         "Repair Data Files");
}
