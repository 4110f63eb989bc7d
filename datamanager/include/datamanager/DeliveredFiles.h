#pragma once
// What a data-service download leaves in the import folder besides price
// files, moved to where the main program looks for it: market-report
// charts, whole end-of-day files, the client edition's charts and
// workbooks, subscription indicator files and intraday files. Each routine
// moves one kind and answers how many files it moved. Names come from the
// import folder's own listing and keep to their target folder; a file is
// copied whole (through a temporary) before its source is removed, so a
// failure leaves it in the import folder for the next run. A routine stops
// at the first file it cannot place; failure, when given, then names it,
// the folder and the system's reason.

#include <cstdint>
#include <string>
#include <vector>

namespace DeliveredFiles {

// "*.REC" to "Recommendations" under the install folder; a file equal to
// the one there (CRC-32) is not copied and not counted, but removed.
int16_t MoveRecommendationFiles(std::string* failure = nullptr);
// "*.EOD" to the data folder; a file of that name there is kept first as
// the backup (name with "BAK" for its last three characters). A delivered
// file equal to the one there (CRC-32) was placed by a run stopped before it
// removed the source: the source goes, and the backup stays as it was.
int16_t MoveDeliveredEODFiles(std::string* failure = nullptr);
// "*.TH" to "THCharts" under the install folder as "<name>.ACT".
int16_t MoveTHChartFiles(std::string* failure = nullptr);
// "WR*.CSV" to "ASCII/WRTFiles" under the install folder; always 0.
int16_t MoveWRTFiles(std::string* failure = nullptr);
// "HW*.INI" to "THWorkBooks" under the install folder.
int16_t MoveTHWorkbooks(std::string* failure = nullptr);

// The intraday files, to the intraday folder.
enum class IntradayKind { SI, TC, XC, SP };
// "SI*.CSV", "TC*.Dat", "XC*.Dat" or "SP*.CSV", but the names of leave (a
// minute file the overlays refused stays for the user to mend). For SI, TC
// and XC, lastDate gets the eight characters after the prefix of the last
// file moved (kept when none moved); SP leaves it alone.
int16_t MoveIntradayFiles(IntradayKind kind, std::string& lastDate, const std::vector<std::string>& leave = {},
                          std::string* failure = nullptr);

// True when the file can be opened for reading.
bool CanOpenFile(const std::string& path);

} // namespace DeliveredFiles
