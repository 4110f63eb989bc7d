// What a data-service download leaves in the import folder besides price
// files, moved to where the main program looks for it. The input starts
// with a file name (a length byte and its bytes) and the kind of file it
// stands for; the rest is the file. The name keeps to the import folder as
// a file of it would.

#include "data_manager.h"

#include <datamanager/DeliveredFiles.h>

#include <array>
#include <string>

TQ_FUZZ_TARGET(delivered_files)
{
    tqfuzz::Input input(data, size);
    std::string stem;
    for (auto length = input.take<uint8_t>() % 40; length > 0; --length) {
        const auto c = static_cast<char>(input.take<uint8_t>());
        // The characters a name of a folder's listing cannot hold.
        if (c != '/' && c != '\0')
            stem.push_back(c);
    }
    static const std::array<const char*, 10> kinds = {"X.REC",  "X.EOD",     "X.TH",      "WRX.CSV", "HWX.INI",
                                                      "SIX.CSV", "TC20260105.Dat", "XC20260105.Dat", "SPX.CSV", ".Dat"};
    const std::string name = stem + kinds[input.take<uint8_t>() % kinds.size()];
    for (const char* folder : {"Import", "Recommendations", "THCharts", "ASCII", "THWorkBooks", "data", "Data"})
        tqfuzz::clearScratch(folder);
    tqfuzz::freshDataManager();
    if (name == "." || name == ".." || name.size() > 255)
        return 0;
    tqfuzz::writeScratch("Import/" + name, input.rest());

    (void)DeliveredFiles::MoveRecommendationFiles();
    (void)DeliveredFiles::MoveDeliveredEODFiles();
    (void)DeliveredFiles::MoveTHChartFiles();
    (void)DeliveredFiles::MoveWRTFiles();
    (void)DeliveredFiles::MoveTHWorkbooks();
    std::string lastDate = "20260101";
    for (auto kind : {DeliveredFiles::IntradayKind::SI, DeliveredFiles::IntradayKind::TC,
                      DeliveredFiles::IntradayKind::XC, DeliveredFiles::IntradayKind::SP})
        (void)DeliveredFiles::MoveIntradayFiles(kind, lastDate);
    tqfuzz::check(lastDate.size() <= 8, "the last date is eight characters");
    return 0;
}
