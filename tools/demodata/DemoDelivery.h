#pragma once
// The demo install's waiting delivery of the data service, beside the daily
// price files and the futures minute files already in the import folder
// "ASCII": a market report, a whole end-of-day file of an index the market
// lacks, a correction file for the share that split after the last day
// imported, and a note. The data manager's "tQImport" keys say which daily
// file was processed last, so its import takes up the delivery from there.

#include <cstdint>
#include <string>

namespace demodata {

// Empty on success, else what failed.
std::string addDemoDelivery(const std::string& folder, int32_t lastDay, const std::string& splitCode);

} // namespace demodata
