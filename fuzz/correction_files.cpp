// A correction file of the data service ("Import/Corr01.Dat") applied by
// the correction pass to the end-of-day files of the data folder. The
// input's first byte says whether its lines are written in the service's
// line format (as the service sends them) or stand as they are; the rest is
// the file. The adjusted files keep their size: an adjustment changes
// prices, never the records a file holds.

#include "data_manager.h"

#include <datamanager/CorrectionFiles.h>

#include <platform/files.h>

#include <string>

TQ_FUZZ_TARGET(correction_files)
{
    tqfuzz::Input input(data, size);
    const bool coded = input.take<uint8_t>() % 2;
    tqfuzz::freshDataManager();
    const std::string bhp = tqfuzz::writeSoundEod("BHP");
    const std::string nab = tqfuzz::writeSoundEod("NAB", 3);
    const auto sizeOf = [](const std::string& path) { return platform::fileSize(path); };
    const auto before = std::pair{sizeOf(bhp), sizeOf(nab)};

    std::string text(input.restText());
    if (coded) {
        std::string lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = std::min(text.find('\n', start), text.size());
            lines += CorrectionFiles::CypherText(text.substr(start, end - start), CorrectionFiles::kCorrectionKey,
                                                 false) + "\r\n";
            start = end + 1;
        }
        text = lines;
    }
    tqfuzz::writeScratch("Import/Corr01.Dat", text);
    (void)CorrectionFiles::ApplyCorrectionFiles(false);
    tqfuzz::check(std::pair{sizeOf(bhp), sizeOf(nab)} == before, "an adjusted file keeps its records");
    return 0;
}
