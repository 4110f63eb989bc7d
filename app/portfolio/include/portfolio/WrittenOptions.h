#pragma once
// The options written (sold) against a holding: their tblWriteOpts rows,
// the premium income and its return, the cover check of a new call and the
// units the open options reserve in the holding's summary. The window
// frmPortfolioWriteOptions is thin over these.

#include <platform/db/database.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WrittenOptions {

using platform::db::Currency;
using platform::db::Database;
using platform::db::Status;

inline constexpr int16_t kCall = 0;
inline constexpr int16_t kPut = 1;
inline constexpr int16_t kOpen = 0;
inline constexpr int16_t kClosed = 1;
// Units a contract stands for in the reservation and the proposed count,
// whatever a row's shares per contract.
inline constexpr int32_t kUnitsPerContract = 1000;

struct WrittenOption {
    int64_t Id = 0;
    std::string OptionCode;
    std::string ParentCode;
    std::string Market;
    int32_t WriteDate = 0;
    int16_t OptionType = kCall;
    int32_t ExpiryDate = 0;
    int16_t Status = kOpen;
    double ExercisePrice = 0;
    double NumOfContracts = 0;
    double SharesPerContract = 0;
    double UnitPrice = 0;
    Currency Brokerage;
    Currency GST;
    Currency Income;
    double ReturnOnOutlay = 0;
    // The row as read, column by column: an edit or delete of a stored
    // option is made against it.
    std::vector<std::pair<std::string, platform::db::Value>> AsRead;
};

struct OptionsView {
    std::vector<WrittenOption> rows; // in the table's order
    int32_t OpenContracts = 0;
    int32_t LatestOpenExpiry = 0;
    Currency TotalBrokerage;
    Currency TotalGST;
    Currency TotalIncome;
};

// The holding's written options. An open option whose expiry is before
// today is closed, in the database too, as it is read.
platform::db::Result<OptionsView> ReadWrittenOptions(Database& database, const std::string& parentCode,
                                                     const std::string& market, int32_t today);

inline constexpr int kGridColumns = 13;
std::vector<std::string> GridCells(const WrittenOption& option, const std::string& dateFormat);

// Premium income less brokerage and GST (or the income typed when
// fromReceived) and its percentage return: on the holding's outlay for a
// call, on the obligation for a put. Single precision, as the window's
// figures are.
struct IncomeFigures {
    double Income = 0;
    double Return = 0;
};
IncomeFigures CalculateValues(bool fromReceived, double received, double contracts, double sharesPerContract,
                              double unitPrice, double brokerage, double gst, bool put, double exercisePrice,
                              double totalOutlay);

// The holding's outlay, its units at their average cost: money, so whole
// cents. The average comes from a cost that a part sale's single-precision
// split can leave a few ten-thousandths off its cents (10435.1999 for
// 10,435.20).
Currency HoldingOutlay(double unitsHeld, double avgCost);

// Contracts a holding covers: units over shares per contract, halves to
// even.
int32_t CoverableContracts(double unitsHeld, double sharesPerContract);
// The contracts a new option proposes: whole thousands of units held less
// the open contracts, never below 0.
int32_t ProposedContracts(double unitsHeld, int32_t openContracts);

// Adds (Id 0) or rewrites the option; its Id. A rewrite is refused when
// the stored row is no longer as option.AsRead holds it.
platform::db::Result<int64_t> SaveWrittenOption(Database& database, const WrittenOption& option);
// Deletes the option as read; refused when it is no longer stored so.
Status DeleteWrittenOption(Database& database, const WrittenOption& asRead);

struct Reservation {
    int32_t ReservedUnits = 0;
    uint8_t ReservedType = 0;
    int32_t ReservedUntil = 0;
};
Reservation ReservationOf(int32_t openContracts, int32_t latestOpenExpiry);
// Writes the reservation into summary row summaryId; false when the row is
// missing.
platform::db::Result<bool> StoreReservation(Database& database, int32_t summaryId, const Reservation& reservation);

} // namespace WrittenOptions
