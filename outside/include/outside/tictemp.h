#pragma once
// The minute-file library the data manager calls by name, TQ-TICTemp: it
// reads a whole minute-data file (".MIN", tqmain/minute.h) into memory and
// writes what it read last as comma-separated text for support work.

#include <tqmain/minute.h>

#include <cstdint>
#include <string>

namespace TICTemp {

// Reads the whole file and keeps its records as the data read last. The
// number of whole records (a torn last record does not count); 0, with
// nothing kept, when the file is missing, unreadable or holds no record.
int32_t ReadMINWholeFile(const std::string& path);

// Writes the records read last to path, replacing any file there, one line
// per record: date (YYYYMMDD), time of day (HHMM), open, high, low, close
// and volume, "," between fields, lines ended by CR LF. 1 when written; 0
// when nothing was read or the file could not be written.
int32_t SaveMinFileToCSV(const std::string& path);

// The line SaveMinFileToCSV writes for one record.
std::string MinuteCsvLine(const tqmain::MinuteRecord& record);

} // namespace TICTemp
