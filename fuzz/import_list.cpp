// The data manager's import list file and the text import it starts: the
// list names the price files of the import folder to read, and each is read
// into the end-of-day files of the data folder with the window's settings.
// The input starts with the list's length, the list, the layout's number of
// fields and date format; the rest is the price file "PRICES.TXT".

#include "data_manager.h"

#include <datamanager/TextImport.h>
#include <datamanager/frmImportData.h>

#include <platform/longop.h>

#include <algorithm>

namespace {

class QuietImport : public TextImport::ImportObserver {};

} // namespace

TQ_FUZZ_TARGET(import_list)
{
    tqfuzz::Input input(data, size);
    const auto listLength = input.take<uint16_t>();
    const auto rest = input.rest();
    const auto list = rest.first(std::min<std::size_t>(listLength, rest.size()));
    tqfuzz::Input settingsInput(rest.data() + list.size(), rest.size() - list.size());
    const int fieldCount = TextImport::kFieldCounts[settingsInput.take<uint8_t>() % TextImport::kFieldCounts.size()];
    const char* dateMask = TextImport::kDateFormats[settingsInput.take<uint8_t>() % TextImport::kDateFormats.size()];

    for (const char* folder : {"Import", "Data"})
        tqfuzz::clearScratch(folder);
    auto& manager = tqfuzz::freshDataManager();
    tqfuzz::writeSoundEod("BHP");
    const std::string listFile = tqfuzz::writeScratch("Import/ImportList.txt", list);
    tqfuzz::writeScratch("Import/PRICES.TXT", settingsInput.rest());

    const std::vector<std::string> names = ImportWindowFunctions::ReadImportList(listFile);
    for (const std::string& name : names)
        tqfuzz::check(!name.empty() && name.front() != ' ' && name.back() != ' ', "a listed name is trimmed");

    TextImport::ImportSettings settings;
    settings.FieldCount = fieldCount;
    settings.FieldTypes = TextImport::DefaultLayout(fieldCount);
    settings.DateMask = dateMask;
    settings.SourceFolder = manager.ImportFolder;
    settings.OutputFolder = programState().CurrentDataPath;
    settings.MarketCode = "ASX";
    settings.FolderDescription = "Australian Stocks";
    settings.FileTypeExtension = "*";
    settings.HideAfterImport = false;
    if (TextImport::CheckSettings(settings, true, names.size()))
        return 0;
    QuietImport observer;
    platform::StopFlag stop;
    const auto run = TextImport::RunImport(settings, names, observer, stop);
    tqfuzz::check(run.filesRead <= static_cast<int>(names.size()), "a run reads no more files than listed");
    return 0;
}
