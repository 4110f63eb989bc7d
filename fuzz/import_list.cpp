// The data manager's import list file and the text import it starts: the
// list names the price files of the import folder to read, and each is read
// into the end-of-day files of the data folder with the window's settings.
// The input starts with the list's length, the list, the layout's number of
// fields and date format; the rest is the price file "PRICES.TXT".

#include "data_manager.h"

#include <datamanager/TextImport.h>
#include <datamanager/frmImportData.h>

#include <platform/files.h>
#include <platform/longop.h>

#include <tqmain/eod.h>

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
    // Whatever the lines and their order, every end-of-day file the import
    // leaves holds one record a weekday from its first date to its last,
    // as many as its header counts.
    for (const std::string& name : platform::paths::list(programState().CurrentDataPath, "*.EOD")) {
        const auto bytes = platform::readFile(platform::paths::join(programState().CurrentDataPath, name));
        tqfuzz::check(bytes && bytes->size() >= tqmain::kEodHeaderSize, "an end-of-day file holds its header");
        const EodHeader header =
            tqmain::decodeEodHeader(std::span<const uint8_t>(*bytes).first<tqmain::kEodHeaderSize>());
        tqfuzz::check(header.RecordCount >= 0 &&
                          bytes->size() == tqmain::kEodHeaderSize + tqmain::kEodRecordSize * static_cast<std::size_t>(
                                                                                      header.RecordCount),
                      "an end-of-day file holds the records its header counts");
        double previous = 0;
        for (int32_t i = 0; i < header.RecordCount; ++i) {
            const PriceBar record = tqmain::decodeEodRecord(std::span<const uint8_t>(*bytes)
                                                                .subspan(tqmain::eodRecordPosition(i + 1))
                                                                .first<tqmain::kEodRecordSize>());
            tqfuzz::check(i == 0 ? record.Date == header.FirstDate : record.Date == INCDATE(static_cast<int32_t>(previous)),
                          "an end-of-day file holds one record a weekday from its first date");
            previous = record.Date;
        }
        tqfuzz::check(header.RecordCount == 0 || previous == header.LastDate, "an end-of-day file ends on its last date");
    }
    return 0;
}
