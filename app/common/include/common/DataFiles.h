#pragma once
// The operations every window uses on an instrument's end-of-day file: its
// file name, its header, its last close or the close on a date, the alarm
// flag and comments kept in its header, a backup copy, and the request for
// the next chart made from the header just read.
//
// Readers leave the header of the file read last in
// programState().EodHeaderBuffer and a single record read in
// EodRecordBuffer. Paths may be stored ("%\Data\ASX\BHP.EOD", "C:\...") or
// native; names are found without regard to case.
//
// Prices: the close readers here divide the close by the header's
// DisplayMultiplier (1 when it is exactly 0); the bar loaders multiply.

#include <cstdint>
#include <string>

struct EodHeader;

namespace DataFileRoutines {

// False for the reserved device names PRN, AUX, CON, NUL, LPT1-LPT9 and
// COM1-COM9 (trimmed, any case).
bool IsSafeFileStem(const std::string& text);

// The file name of an instrument: the trimmed symbol cut before its first
// ".", "!" appended to a reserved device name, then "." and the trimmed
// extension ("COM1", "EOD" gives "COM1!.EOD"). The caller's symbol keeps the
// stem (with any "!") and its extension the trimmed text. An empty stem, or
// a stem or an extension holding "/", "\", a drive, a NUL or any other
// control character, gives no name (empty), so that no code can name a file
// outside its folder, a hidden one or one cut short.
std::string MakeDataFileName(std::string& symbol, std::string& extension);
std::string MakeDataFileName(const std::string& symbol, const std::string& extension);

// The file a name picked from a file list, or typed, names for an
// instrument: a name that already ends in "." and the extension (any case)
// is that file whole, so "BHP.OLD.EOD" is itself and not BHP.EOD (a
// reserved device name gets its "!": "con.eod" gives con!.eod); any other
// name is a code, made a file name by MakeDataFileName ("BHP" and "BHP.TXT"
// give BHP.EOD). Empty for a name that is no plain name.
std::string InstrumentFileName(const std::string& name, const std::string& extension);

// Reads the header into EodHeaderBuffer. True when its FileVersion is 1;
// false silently for a missing or unreadable file; for another version false
// after "Error reading file <path>" ("File Error") unless quiet.
bool ReadDataFileHeader(const std::string& path, bool quiet);

// What ReadDataFileHeader found, for the callers that must tell a file they
// could not read (short, or not readable by this user) from one whose header
// was read and names another file version. Only WrongVersion and Read
// change EodHeaderBuffer; the message is ReadDataFileHeader's.
enum class HeaderStatus { Missing, Unreadable, WrongVersion, Read };
HeaderStatus ReadDataFileHeaderStatus(const std::string& path, bool quiet);

// A close as stored in the file of that header, as the close readers answer
// it: divided by the display multiplier.
float ScaledClose(const EodHeader& header, float close);

// The last record's close divided by the display multiplier; 0 when the file
// is missing or cannot be read. EodHeaderBuffer's LastDate becomes the last
// record's date.
float ReadLastClose(const std::string& path);

// Sets the header's AlarmFlag (and LastDate to the last record's date) with
// one in-place write of the header, and answers the last close as
// ReadLastClose does. 0, writing nothing, when the file is missing or
// cannot be read, or when its header must change and it may not be written
// (marked read-only: errno is then EACCES). A header that already holds the
// flag is left unwritten, so a read-only file's close is still answered.
float SetDataFileAlarmFlag(const std::string& path, int16_t flag);

// The close (divided by the display multiplier) of the record of date, a
// whole day number; a Saturday or Sunday is first moved back to the Friday.
// date becomes the day of the record that answered (the last record when
// date lies after it). 0 for a missing file or a date before FirstDate.
// keepOpen leaves the file open for the next call on the same file; a call
// on another file closes it first and reads the file it was given.
float ReadCloseOnDate(const std::string& path, int32_t& date, bool keepOpen);

// Stores the trimmed text as the header's comments (1024 characters,
// blank-padded) with one in-place write of the header. False when the file
// is missing or could not be read or written, the reason in errno; a file
// marked read-only is refused (EACCES) and stays as it was.
bool SaveSymbolComments(const std::string& path, const std::string& text);

// The backup beside a file: its name up to and including the last point
// (points in folder names do not count), then "BAK"; a name without a point
// gets "BAK" appended ("X.TWP" gives "X.BAK", "NOTES" gives "NOTESBAK").
std::string BackupFileName(const std::string& path);

// Copies the file to its BackupFileName, replacing an older backup.
// Failures are ignored; a missing file leaves any backup.
void MakeBackupCopy(const std::string& path);

// Resets programState().ChartRequest and fills it for the chart to open next
// from EodHeaderBuffer, the path and the chart settings; a period above 0
// (1, 5 or 21) replaces the settings' default period.
void SetChartRequestFromHeader(const std::string& path, float period = 0);

// Gives EodHeaderBuffer the company name and classification of the share in
// the fundamentals database (its first three characters; a longer symbol is a
// derivative: the share's name with " - Derivative" and no classification).
// Only the buffer changes, never the file. Failures leave the buffer alone.
void FillCompanyNameFromFundamentals(const std::string& symbol);

} // namespace DataFileRoutines
