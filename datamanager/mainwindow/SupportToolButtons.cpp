// The support tools of the main window's hidden frame: every listed file,
// end-of-day or minute, as comma-separated text, the first and last dates of
// each instrument, and one record of each file.

#include <datamanager/frmMainStartup.h>

#include <datamanager/DataFileList.h>
#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>
#include <datamanager/Helpers.h>
#include <datamanager/SupportTools.h>

#include <outside/tictemp.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>

#include <QApplication>
#include <QPushButton>

namespace {

// A support folder on drive C: that the tools write to, made when missing.
std::string supportFolder(const char* stored)
{
    // Turns the stored form into a resolved path and makes the folder and its parents when it does
    // not exist.
    std::string folder = platform::paths::resolve(platform::paths::fromStored(stored));
    if (!platform::folderExists(folder))
        DataManagerHelpers::CreateFolderPath(folder);
    return folder;
}

} // namespace

void frmMainStartup::convertListedFiles(const char* outputFolder,
                                        const std::function<void(const std::string&, const std::string&)>& convertOne)
{
    // The conversion buttons are disabled while the loop runs, because processEventsAndCheck lets
    // clicks through between files; only Abort stays enabled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnAscii->setEnabled(false);
    btnMinToCSV->setEnabled(false);
    btnAbort->setEnabled(true);
    m_isBusy = true;
    const std::string output = supportFolder(outputFolder);
    auto& stop = programState().StopRequested;
    // The names are taken once before the loop, so row i of the list and names[i] stay the same
    // file while rows are selected one by one to show progress.
    const std::vector<std::string> names = File1->names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        File1->setCurrentRow(static_cast<int>(i));
        convertOne(names[i], output);
        // A stop request ends the loop after the current file and is cleared, so the next run does
        // not stop at once.
        if (platform::processEventsAndCheck(&stop)) {
            stop.clear();
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    m_isBusy = false;
    btnAscii->setEnabled(true);
    btnMinToCSV->setEnabled(true);
    btnAbort->setEnabled(false);
}

void frmMainStartup::btnAscii_Click()
{
    platform::Beep();
    if (platform::MsgBox("Hello. This fuction will convert all the EOD files to\r\n"
                         "an 8 field metastock like ASCII file.\r\n"
                         "The data files will all be placed in a folder called\r\n"
                         "C:\\ASCII\\. Click OK to continue.",
                         platform::MB_OKCancel, "ASCII Converter") != platform::IDOK)
        return;
    auto& manager = dataManagerState();
    convertListedFiles("C:\\ASCII", [this, &manager](const std::string& name, const std::string& output) {
        // RecordArray holds the records from index 1, so a count of 3 copies elements 1 to 3. A
        // file that gives no record still gets a converted file, with an empty symbol.
        const int16_t count = DataManagerFiles::GetEODFileRecords(File1->pathOf(name), manager.RecordArray);
        std::vector<EodRecord> records;
        if (count > 0)
            records.assign(manager.RecordArray.begin() + 1, manager.RecordArray.begin() + 1 + count);
        const std::string symbol = count > 0 ? tqmain::fieldText(manager.FileHeader.Symbol) : std::string();
        const std::string fileName = SupportTools::ConvertedFileName(name);
        platform::processEventsAndCheck(nullptr);
        // A name for which ConvertedFileName gives no name is passed over.
        if (!fileName.empty())
            platform::writeFileAtomic(platform::paths::join(output, fileName),
                                      SupportTools::ConvertedFile(symbol, records, SupportTools::IsIndexFile(name)));
    });
}

void frmMainStartup::btnMinToCSV_Click()
{
    const std::string install = programState().ProgramFolder;
    // Without a TIC folder the list shows nothing rather than the folder
    // it showed before.
    File1->setPattern("*MIN");
    // setPath does not relist, so when the TIC folder is missing, clear empties what setPattern
    // just listed and the conversion finds no names.
    if (!File1->setPath(platform::paths::resolve(platform::paths::join(install, "Data/TIC"))))
        File1->clear();
    platform::Beep();
    if (platform::MsgBox("Hello. This fuction will convert all the MIN files to\r\n"
                         "an 7 field metastock like CSV file.\r\n"
                         "The data files will all be placed in a folder called\r\n"
                         "C:\\TQ-MIN_CSV\\. Click OK to continue.",
                         platform::MB_OKCancel, "MIN Converter") == platform::IDOK) {
        convertListedFiles("C:\\TQ-MIN_CSV", [this](const std::string& name, const std::string& output) {
            // SaveMinFileToCSV is given only the output path, so it runs only after a read that
            // returned records.
            if (TICTemp::ReadMINWholeFile(File1->pathOf(name)) > 0)
                TICTemp::SaveMinFileToCSV(platform::paths::join(output, SupportTools::MinuteTextName(name)));
        });
    }
    // The path is set before the pattern because setPattern is what relists, so the list ends on
    // the ASX end-of-day files.
    File1->setPath(platform::paths::resolve(platform::paths::join(install, "Data/ASX")));
    File1->setPattern("*.EOD");
}

void frmMainStartup::Command3_Click()
{
    std::string text;
    m_isBusy = true;
    const std::vector<std::string> names = File1->names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        File1->setCurrentRow(static_cast<int>(i));
        const std::string& name = names[i];
        // Only seven-character names count: "BHP.EOD" gives the code "BHP", while "BHPO.EOD" is
        // passed over.
        if (name.size() != 7)
            continue;
        EodRecord first{};
        EodRecord last{};
        if (DataManagerFiles::ReadFirstAndLastRecords(File1->pathOf(name), first, last))
            text += SupportTools::StartDatesLine(name.substr(0, 3), first, last);
    }
    // The Common folder is made when missing, and StartDates.CSV is rewritten whole, empty when no
    // file qualified.
    const std::string common = platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "Common"));
    platform::paths::createFolders(common);
    platform::writeFileAtomic(platform::paths::join(common, "StartDates.CSV"), text);
    m_isBusy = false;
}

void frmMainStartup::Command4_Click()
{
    platform::Beep();
    if (platform::MsgBox("This fuction will pull a record from all the EOD files starting at the end of the file.\r\n"
                         "eg: The last record is -1, the second last record is -2 third last is -3 etc\r\n"
                         "The data file is called C:\\ASCII\\ExtractedRecord.CSV\r\n"
                         "Click OK to continue.",
                         platform::MB_OKCancel, "Extract Data") != platform::IDOK)
        return;
    const auto answer = platform::InputBox("What records is required?", "Extract Data", "-2");
    // "1,5" is no record 1: nothing is extracted, and the last extract stays.
    const std::optional<double> asked = MiscFunctions::AnswerNumberOrRefuse(answer, "record number");
    // This return and the one for a zero record number come before the wait cursor and busy flag
    // are set, so nothing needs restoring.
    if (!asked)
        return;
    const int32_t number = SupportTools::ExtractRecordNumber(*asked);
    if (number == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string output = platform::paths::join(supportFolder("C:\\ASCII"), "ExtractedRecord.CSV");
    m_isBusy = true;
    std::string text;
    const std::vector<std::string> names = File1->names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        File1->setCurrentRow(static_cast<int>(i));
        const std::string& name = names[i];
        PriceBar bar{};
        const std::string path = File1->pathOf(name);
        // A file without the asked record, or whose record has no positive close, adds no line.
        if (ReadEODDataRecordByNumber(path.c_str(), number, &bar, 0) != 0 && bar.Close > 0)
            text += SupportTools::ExtractLine(SupportTools::ListedCode(name), bar);
    }
    // The extract is rewritten whole each run.
    platform::writeFileAtomic(output, text);
    QApplication::restoreOverrideCursor();
    m_isBusy = false;
}
