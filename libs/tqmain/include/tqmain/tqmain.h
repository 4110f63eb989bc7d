#ifndef TQMAIN_TQMAIN_H
#define TQMAIN_TQMAIN_H
/*
 * TQ-Main (libtqmain.so): dates, end-of-day records, INI and registry
 * access, CRC-32 and MD5, vertical axis steps, moon-phase dates and small
 * helpers, as plain exported C functions.
 *
 * Texts: every text passed in is UTF-8 and NUL-terminated (ZTrim alone takes
 * a pointer and a length, because it exists to cut texts at a NUL). Every
 * text an export returns is a new NUL-terminated UTF-8 text that the caller
 * owns and must release with TQFreeText; C++ callers hand it to
 * tqdates::takeText, which copies and releases it. The one argument an
 * export changes in place is ExtractFileName's path, which only ever gets
 * shorter.
 *
 * Booleans are -1 for true and 0 for false (FileExists alone answers 1).
 * Records and arrays are passed as the address of their first element;
 * "1-based" arrays start at that first element (element 1 is p[0]).
 * Every file is opened, used and closed within one call. The few messages
 * the library shows go through the platform message handler.
 *
 * The date functions (tqdates/exports.h) are the date module that
 * TQ-ProcessData and TQ-History export as well.
 */

#include <tqdates/exports.h>

#include <stdint.h>

/* The 1304-byte header of an end-of-day file. Texts are the file's own
 * bytes: Windows-1252, blank-padded, no terminator (tqmain/eod.h converts
 * them). The header is encoded field by field, little-endian, at the offsets
 * in the comments; its in-memory layout is not the file's. */
typedef struct EodHeader {
    int16_t FileVersion;      /*   0: 1 */
    char Market[10];          /*   2 */
    char Symbol[20];          /*  12 */
    char CompanyName[60];     /*  32 */
    int16_t SecurityType;     /*  92 */
    int16_t SecuritySubType;  /*  94 */
    double FirstDate;         /*  96: date serial of the first record */
    double LastDate;          /* 104: date serial of the last record */
    int32_t RecordCount;      /* 112 */
    int32_t ExpiryDate;       /* 116: day serial, 0 when none */
    float StrikePrice;        /* 120 */
    int32_t AdjustmentDate;   /* 124 */
    float AdjustmentFactor;   /* 128 */
    int16_t AdjustedFlag;     /* 132: -1 once adjusted */
    int16_t GICSIndustry;     /* 134 */
    int16_t GICSSector;       /* 136 */
    int16_t IntradayFlag;     /* 138 */
    float DisplayMultiplier;  /* 140 */
    int16_t AlarmFlag;        /* 144: -1 while alarms are set */
    int16_t Reserved146;      /* 146 */
    int32_t ProviderCode;     /* 148: 123 for the system's own files */
    char Reserved152[128];    /* 152 */
    char Comments[1024];      /* 280 .. 1303 */
} EodHeader;

/* One bar: the fields of a 34-byte end-of-day record in file order. The
 * record functions fill it with the values as stored. EodRecord is the same
 * record under the file's name for it. */
typedef struct PriceBar {
    int16_t TradingFlag; /*  0: 1 (or 0) traded, 2 public holiday, 3 padded, 4 not traded */
    double Date;         /*  2: date serial */
    float Open;          /* 10 */
    float High;          /* 14 */
    float Low;           /* 18 */
    float Close;         /* 22 */
    int32_t Volume;      /* 26 */
    int32_t OpenInterest;/* 30 .. 33 */
} PriceBar;

typedef PriceBar EodRecord;

/* Library frame */

/* 1.4; callers compare it as a single. */
TQ_API float TQMainVersion(void);

/* End-of-day files. File names are native paths; a name missing as given is
 * looked up case-insensitively. No reader ever creates a file. */

/* The header's RecordCount, or 0 (header untouched) when the file is missing
 * or shorter than a header. */
TQ_API int32_t ReadEODHeaderRecord(const char* fileName, EodHeader* header);
/* number >= 1: the number-th record from the start; -n: the n-th from the
 * end (-1 the last). -1 when read; 0 when the file is missing or the record
 * lies outside the file, then with quiet 0 the message "Trying to read too
 * many records in <file>" (title "Read Error"). */
TQ_API int32_t ReadEODDataRecordByNumber(const char* fileName, int32_t number, PriceBar* bar, int32_t quiet);
/* Fills bar with the record of that day (found by the weekday count back
 * from LastDate) and returns the Close of the file's last record; 0 with bar
 * untouched when the file is missing or the date lies outside the file. */
TQ_API float ReadEODDataRecordByDate(const char* fileName, int32_t date, PriceBar* bar);
/* Reads records start .. start + count - 1 (start 0: the last count
 * records; below 1: from the first) into bars[0 ..], one bar per record
 * (mode 0) or per week (1), month (2) or quarter (3). Returns the number of
 * bars written, at most count; 0 on failure. */
TQ_API int32_t ReadEODDataRecordByBlock(const char* fileName, int32_t start, int32_t count, int16_t mode,
                                        PriceBar* bars);
/* Writes the header over the first 1304 bytes of an existing file. -1 on
 * success; 0 when the file is missing, marked read-only (left unchanged) or
 * the write failed, the reason in errno. */
TQ_API int32_t WriteEODHeaderRecord(const char* fileName, const EodHeader* header);
/* Lowest Low, highest High and last Close of the records from fromDate on,
 * after checking the file's size against its header (messages titled "File
 * Error"). -1 on success, 0 on failure. */
TQ_API int32_t MinMaxEODFile(const char* fileName, int32_t fromDate, float* lowestLow, float* highestHigh,
                             float* lastClose);

/* Vertical axis: bars holds bar 1 at bars[0]; input is AxisScaleInput
 * (10 singles), result AxisScaleResult (15 doubles, all written). Bars
 * input[0] .. input[1] (rounded) are read; they must satisfy
 * 1 <= first <= last, else every result is 0. Always returns 0. */
TQ_API int32_t ScaleVertAxis(const PriceBar* bars, const float* input, double* result);

/* Checksums */

/* CRC-32 (IEEE 802.3) of the whole file; 0 when it is missing or unreadable. */
TQ_API int32_t GetCRC(const char* fileName);
/* -1 when both files have the same non-zero CRC-32, else 0. */
TQ_API int32_t CompareFilesByCRC(const char* fileName1, const char* fileName2);
/* MD5 of the text's single-byte (Windows-1252) form, 32 lower-case hex digits. */
TQ_API char* GetMD5Digest(const char* text);

/* INI files and the registry */

/* Writes value under key in section (a null value deletes the key, a null
 * key the section). -1 when the file was written, 0 when it was not. */
TQ_API int16_t WriteToINIFile(const char* file, const char* section, const char* key, const char* value);
/* The value (at most 255 characters), or defaultValue when it is missing or
 * empty, or when *check is non-zero and its number lies outside
 * *minimum .. *maximum. */
TQ_API char* ReadINIFile(const char* file, const char* section, const char* key, const char* defaultValue,
                         const int16_t* check, const float* minimum, const float* maximum);
/* "%" at the start of path stands for root: root + "\" + the rest (no second
 * "\" when the rest starts with one). Other paths come back unchanged. The
 * result is a stored path: platform::paths::fromStored makes it native. */
TQ_API char* FillPath(const char* root, const char* path);
/* rootKey: the classic handle values (platform::HKEY_CURRENT_USER, ...).
 * Failures show a "Registry Error" message and return 0. */
TQ_API int16_t WriteToRegisterA(const uint32_t* rootKey, const char* subKey, const char* valueName,
                                const char* value);
/* *check is set to 0 unless it is -1; with -1 a value whose number lies
 * outside *minimum .. *maximum gives defaultValue. Silent. */
TQ_API char* ReadFromRegisterA(const uint32_t* rootKey, const char* subKey, const char* valueName,
                               const char* defaultValue, int16_t* check, const float* minimum,
                               const float* maximum);
/* Deletes the deepest *levels keys of keyPath, deepest first. */
TQ_API int16_t DeleteRegKeyA(const uint32_t* rootKey, const char* keyPath, const int16_t* levels);
TQ_API int16_t DeleteRegValueA(const uint32_t* rootKey, const char* subKey, const char* valueName);

/* Moon-phase dates (universal time) of the lunation near serial, in time
 * order. */
TQ_API void GetMoonDates(double serial, double* newMoon, double* firstQuarter, double* fullMoon,
                         double* lastQuarter);

/* Small helpers */

TQ_API void SwapInt(int16_t* a, int16_t* b);
TQ_API void SwapSng(float* a, float* b);
TQ_API void SwapLng(int32_t* a, int32_t* b);
TQ_API void SwapDbl(double* a, double* b);
/* Whole part towards zero, clamped to the 32-bit range (NaN gives 0). */
TQ_API int32_t Truncate(float value);
/* value cut (not rounded) after decimals places, once rounded to seven. */
TQ_API float Chop(float value, int16_t decimals);
/* The length bytes of text up to its first NUL, untouched; without a NUL,
 * the text with blanks removed at both ends. */
TQ_API char* ZTrim(const char* text, int32_t length);
/* a-z at the start or after a blank upper-cased, then trimmed. */
TQ_API char* Proper(const char* text);
/* 100 * (to - from) / from, from taken as 1 when it is 0. */
TQ_API double PercentDiff(double fromValue, double toValue);
/* 1 when a regular file of that name (wildcards allowed in the last part)
 * exists, else 0. */
TQ_API int16_t FileExists(const char* fileName);
/* Moves oldName to newName, replacing it. -1 on success, 0 on failure (a
 * missing oldName leaves newName alone). */
TQ_API int16_t RenameFile(const char* oldName, const char* newName);
/* The part of path after its last "\" or "/"; when that separator lies past
 * the first character, path itself is cut to the folder before it. */
TQ_API char* ExtractFileName(char* path);
/* Runs program with its arguments (no shell) and waits for it at most
 * timeLimitMs milliseconds (at least 1). -1 when it ran and ended; 1 when it
 * was still running at the limit (it is left running); 0 when it could not
 * be started or the limit is not positive. */
TQ_API int16_t ShellSync(const char* program, const char* const* arguments, int32_t argumentCount,
                         int32_t timeLimitMs);
/* The kernel's major and minor version as one number (6.1). */
TQ_API double GetWindowsVersion(void);
/* Expands a polyline given at bar indexes (points: pointCount pairs of
 * singles, index and value) into one pair per bar in output (room for
 * outputCount pairs, at most 2000 used): pair k holds (k, value at bar k),
 * the first point lying at bar 1. -1 on success; 0 when the counts are not
 * positive, the indexes decrease, or the last index needs more room. */
TQ_API int32_t EnumLines(const float* points, int16_t pointCount, float* output, int16_t outputCount);
/* Bit *bit of value (0 the lowest) as 1 or 0; a bit outside 0-31 shows
 * "Error, Can not read a bit greater then 32" and gives -1. */
TQ_API int32_t ReadBit(int32_t value, const int32_t* bit);
/* "C:\ Fixed": the one drive the install folder lives on. */
TQ_API char* GetDriveLetters(void);

/* Windows. The library draws nothing itself: the host program installs the
 * calls that measure and move its windows, and window handles are the
 * host's own window pointers. Without a host CenterWindow does nothing. */
typedef struct TQWindowRect {
    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
} TQWindowRect;

typedef struct TQWindowHost {
    /* -1 when the window is known and rect was filled, else 0. */
    int32_t (*windowRect)(void* window, TQWindowRect* rect);
    void (*screenSize)(int32_t* width, int32_t* height);
    int32_t (*captionHeight)(void);
    void (*moveWindow)(void* window, int32_t left, int32_t top);
} TQWindowHost;

/* Copies the host's calls; null removes them. */
TQ_API void TQSetWindowHost(const TQWindowHost* host);
/* Centres window on parent, or on the screen (one caption height counted
 * into the window's height) when parent is null; size and z-order stay. */
TQ_API void CenterWindow(void* window, void* parent);

#endif
