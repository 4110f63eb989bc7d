// A correction file of the data service deciphered by the import window's
// "Decode File" button into "DecodedCorrFile.TXT": the whole input is the
// file. A file that does not decode writes nothing.

#include "data_manager.h"

#include <datamanager/ServiceImport.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <algorithm>

TQ_FUZZ_TARGET(decoded_corrections)
{
    tqfuzz::clearScratch("Import");
    tqfuzz::freshDataManager();
    const std::string folder = platform::paths::join(tqfuzz::scratchFolder(), "Import");
    const std::string file = tqfuzz::writeScratch("Import/Corr0628.Dat", {reinterpret_cast<const char*>(data), size});
    const ServiceImport::DecodeOutcome outcome = ServiceImport::DecodeCorrectionFile(file, folder);
    const auto written = platform::readTextFile(platform::paths::join(folder, "DecodedCorrFile.TXT"));
    if (!outcome.ok) {
        tqfuzz::check(!outcome.error.empty() && !written, "a file that does not decode writes nothing");
        return 0;
    }
    tqfuzz::check(written.has_value() && written->size() <= size / 2 + 2 * static_cast<std::size_t>(outcome.lines),
                  "each pair of digits is one character");
    tqfuzz::check(outcome.lines <= static_cast<int>(std::count(data, data + size, '\n') +
                                                     std::count(data, data + size, '\r') + 1),
                  "no more lines than the file holds");
    return 0;
}
