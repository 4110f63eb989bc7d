#ifndef TQPROCESSDATA_TQPROCESSDATA_H
#define TQPROCESSDATA_TQPROCESSDATA_H
/*
 * TQ-ProcessData (libtqprocessdata.so): the import of the data service's
 * price files into end-of-day files, the last-price database "LastPce.dat",
 * the Top 150 lists, and the repair, slicing, adjustment, copying and
 * expansion of end-of-day files, as plain exported C functions.
 *
 * Texts are UTF-8 and NUL-terminated, like TQ-Main's; file names are native
 * paths, and a name missing as given is looked up ignoring case. Leading and
 * trailing blanks of file names are removed. Booleans are -1 for true and 0
 * for false. The messages the library shows go through the platform message
 * handler.
 *
 * The library keeps one set of state per process: the install folder, the
 * data-code table, the last-price table and the stop request. Every call
 * runs to its end on the caller's thread.
 *
 * The library also exports the date functions of tqdates/exports.h, the
 * same set as TQ-Main.
 */

#include <tqdates/exports.h>

#include <stdint.h>

/* Library frame */

/* Receives the import's progress as a text "0" to "100" (multiples of 5).
 * After each call the library runs the platform's event pump once, so a
 * Stop button of the caller can call TQHaltOperation. */
typedef void (*TQProgressCallback)(const char* text, void* context);

/* Sets the install folder (blank: "C:\Brindlemarkets") and the progress
 * callback (null: none), empties the last-price table and loads the tables
 * that steer an import from "DataDir.INI" or "Common\TQConv.dat",
 * "ProcessCodes.INI", "TQ-Tarnwick.INI" and "DataDir.au". 4.0 when they
 * loaded, 0.0 when not (after a message). */
TQ_API float TQDataVersion(const char* dataRoot, TQProgressCallback progress, void* context);
/* flag > 0 asks a running import to stop; any other value withdraws the
 * request. Returns 0. */
TQ_API int32_t TQHaltOperation(int32_t flag);
/* Directory entries (files and folders) matching a wildcard pattern: a
 * folder followed by a name pattern such as "*.EOD". 0 when none match. */
TQ_API int32_t FileCount(const char* pattern);

/* Price-file import */

/* Imports one price file of the data service. The number of records
 * written when the whole file was read; minus that number when the user
 * stopped the import; -1 when the file was refused or an error stopped it.
 * Call order: TQDataVersion, TQReadLatestPrice, TQProcessDataFile per file,
 * TQFinishImport.
 * A day older than the one the last-price table holds for its instrument
 * is written into the end-of-day file but leaves the table's day, price and
 * change as they were; when it is the trading day before that day, the
 * change of that day is measured from it again. */
TQ_API int32_t TQProcessDataFile(const char* fileName);

/* What an import leaves out, told to the caller line by line as it happens
 * (after the message box that says it, if any), so that nothing is gone
 * once the box is closed. */
typedef struct TQImportNotice {
    int32_t Kind;       /* 1: the line was refused; 2: the line's end-of-day
                           file could not be written */
    int32_t LineNumber; /* from 1 */
    int32_t Error;      /* kind 2: the system's error number, 0 when the file
                           is damaged */
    const char* Text;   /* kind 1: why the line was refused; kind 2: the
                           end-of-day file */
    const char* Line;   /* the line as the price file holds it, without its
                           line end */
} TQImportNotice;
typedef void (*TQImportNoticeCallback)(const TQImportNotice* notice, void* context);
/* Sets the receiver of the notices of the imports that follow (null: none).
 * Returns 0. */
TQ_API int32_t TQSetImportNoticeCallback(TQImportNoticeCallback callback, void* context);

/* Last-price database */

/* Loads "Common\LastPce.dat"; latestDate > 0 sets the latest trading date,
 * 0 takes it from the file or the main INI (none when there is no file).
 * Returns the record count. */
TQ_API int32_t TQReadLatestPrice(int32_t latestDate);
/* Writes "Common\LastPce.dat" when date is not earlier than the latest
 * trading date. Returns the record count; -1 when the file was due and
 * could not be written. */
TQ_API int32_t TQFinishImport(int32_t date);
/* Field 0 Close, 1 Open, 2 High, 3 Low, 4 Volume, 5 OpenInterest, 6 Change,
 * 7 PercentChange, 8 Turnover of the record of key ("BHP!ASX"); 0.0 when
 * the key or the field is unknown. */
TQ_API float TQGetLastEODDBPrice(const char* key, int16_t field);
/* The record of an instrument whose end-of-day file was changed outside an
 * import (a share adjustment) measured again from the file, as a rebuild
 * measures it: the last record's figures, and the change from the record
 * before it. fileName, folder and market name the record as for
 * AddDataToLastPriceDB; the database is loaded first when the table is
 * empty. Only a record of the file's last day changes. 1 when the record
 * changed and "Common\LastPce.dat" was written, 0 when there was nothing to
 * change, -1 when the file could not be written. */
TQ_API int32_t TQRefreshLastPrice(const char* fileName, const char* folder, int32_t market);
/* Empties the table for a rebuild of up to capacity records. */
TQ_API int32_t ResetLastPriceDB(int32_t capacity);
/* market -2 writes "Common\LastPce.dat". Otherwise adds the last record of
 * folder + the code of fileName + ".EOD": folder gets a trailing separator
 * and fileName the record's key, both written back into the caller's
 * buffers of fileNameSize and folderSize bytes (cut to fit). Returns the
 * record count. */
TQ_API int32_t AddDataToLastPriceDB(char* fileName, int32_t fileNameSize, char* folder, int32_t folderSize,
                                    int32_t market);

/* Top 150 lists */

/* One row of a Top 150 list, 140 bytes, in the caller's memory. */
#pragma pack(push, 4)
typedef struct Top150Entry {
    int32_t Date;          /*   0: whole days */
    uint16_t Code[30];     /*   4: UTF-16, filled up with zeros */
    int16_t Market;        /*  64: data code */
    int16_t Unused;        /*  66: never written */
    double Open;           /*  68 */
    double High;           /*  76 */
    double Low;            /*  84 */
    double Close;          /*  92 */
    double Volume;         /* 100 */
    double OpenInterest;   /* 108 */
    double Change;         /* 116 */
    double PercentChange;  /* 124 */
    double Turnover;       /* 132 .. 139 */
} Top150Entry;
#pragma pack(pop)

/* Points the library at an install folder and empties the last-price table
 * so the next list reads the file again. Returns -1. */
TQ_API int32_t ResetTop150(const char* dataRoot);
/* Sorts the last-price records by sortKey (1 the key, 2 Market, 3 Date,
 * 4 Open ... 12 Turnover; order 1 ascending, else descending) and copies the
 * first 150 of listKind (1 parent shares, 2 options, 3 all shares) into
 * list[0 ..]. Never writes more than capacity entries. Returns the number
 * written. */
TQ_API int32_t GetTop150(Top150Entry* list, int32_t capacity, int32_t sortKey, int32_t order, int32_t listKind);
/* Shows the figures of key and writes them into list[1] (only when capacity
 * is at least 2). The key's record number, 0 when it is not there. */
TQ_API int32_t GetLastDBFiguresByCode(const char* key, Top150Entry* list, int32_t capacity);

/* Whole-file repair, slicing, adjustment and copying */

/* One record per weekday, holes filled with the previous close; backup > 0
 * keeps the old file as the ".BAK". Records written, 0 on failure: errno is
 * then the system's error number when the repaired file could not be
 * written (a read-only file is refused before its backup is made), and 0
 * when the file is missing, could not be read or holds no usable record. */
TQ_API int32_t TQRepairEODFile(const char* fileName, int16_t backup);
/* Keeps fromDate (0: 23000) .. toDate (0: 999999). Records written. */
TQ_API int32_t TQSliceEODFile(const char* fileName, int32_t fromDate, int32_t toDate, int16_t backup);
/* Appends "file, first date, last date, record count" to reportFile. -1 when
 * a line was appended; 0 with the reason in errno when the report could not
 * be written (a report marked read-only is left as it was). */
TQ_API int32_t TQEODReportFileDates(const char* fileName, const char* reportFile);
/* Multiplies prices by factor and divides volumes by it over fromDate ..
 * toDate (0: the file's ends); a factor of 0 is refused. Records adjusted. */
TQ_API int32_t TQAdjustEODFile(const char* fileName, int32_t fromDate, int32_t toDate, float factor);
/* Copies the days of sourceFile into pasteFile. Records copied. */
TQ_API int32_t CopyPasteData(const char* sourceFile, const char* pasteFile);
/* Extends the file back to newFirstDate with padded records. -1 on success. */
TQ_API int32_t TQExpandEODFile(const char* fileName, int32_t newFirstDate);

#endif
