// The scanner's own scans: the text scan file "Standard.scn" and its
// explanation file "Standard.EXP", made of the input (a 16-bit length of
// the scan file, its bytes, then the explanation file). The list is loaded,
// sorted and explained as the scanner window shows it, saved, and must load
// again as saved; an explanation is then deleted.

#include "frame.h"

#include <scan/ScanDatabase.h>
#include <scan/ScanList.h>
#include <scan/ScanRun.h>

#include <platform/files.h>

#include <algorithm>

TQ_FUZZ_TARGET(scan_lists)
{
    tqfuzz::Input input(data, size);
    const auto scanLength = input.take<uint16_t>();
    const auto family = input.take<int8_t>();
    const auto rest = input.rest();
    const auto scanBytes = rest.first(std::min<std::size_t>(scanLength, rest.size()));
    const std::string scanFile = tqfuzz::writeScratch("Common/Standard.scn", scanBytes);
    const std::string expFile = tqfuzz::writeScratch("Common/Standard.EXP", rest.subspan(scanBytes.size()));

    Scan::ScanList list;
    Scan::FamilyList families;
    families.add(Scan::kSelectedFiltersItem, 1);
    const int count = Scan::LoadOwnScans(scanFile, list, families);
    tqfuzz::check(count == list.count() && count <= Scan::kMaxOwnScans, "the scans loaded are counted");
    for (int n = 1; n <= list.count(); ++n) {
        const std::string explanation = Scan::ReadExplanationRecord(expFile, list[n].ID);
        tqfuzz::check(explanation.size() <= Scan::kExplanationRecordSize * 4, "an explanation is one record");
    }
    Scan::SortOwnScans(list, family);
    (void)Scan::LastScanIncomplete(list);
    (void)Scan::JoinTickedFormulas(list);

    if (!Scan::WriteOwnScans(scanFile, list))
        return 0;
    Scan::ScanList again;
    Scan::FamilyList againFamilies;
    againFamilies.add(Scan::kSelectedFiltersItem, 1);
    Scan::LoadOwnScans(scanFile, again, againFamilies);
    tqfuzz::check(again.count() == list.count() || platform::fileSize(scanFile) < 40, "a saved list loads whole");
    for (int n = 1; n <= std::min(again.count(), list.count()); ++n)
        tqfuzz::check(again[n].ID == list[n].ID && again[n].Selected == list[n].Selected,
                      "a saved scan loads as saved");

    if (list.count() >= 1) {
        const auto before = platform::fileSize(expFile);
        if (Scan::DeleteExplanationRecord(expFile, list[1].ID, list))
            tqfuzz::check(platform::fileSize(expFile) <= before, "a deletion makes the file no longer");
    }
    return 0;
}
