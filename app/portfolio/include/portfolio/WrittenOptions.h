#pragma once
// The options written (sold) against a holding: their tblWriteOpts rows,
// the premium income and its return, the cover check of a new call and the
// units the open options reserve in the holding's summary (its cover). The
// cover is derived from the open option rows, as a holding's totals are from
// its parcels: every store that adds, changes, closes or deletes an option
// row writes it in the same transaction (StoreCovers), so no window, copy of
// the program or crash leaves a holding's summary behind its options. The
// window frmPortfolioWriteOptions is thin over these.

#include <platform/db/database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// today is closed, in the database too, as it is read: the closes and the
// cover they leave are stored in one transaction.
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
// the stored row is no longer as option.AsRead holds it. The covers are
// stored with it.
platform::db::Result<int64_t> SaveWrittenOption(Database& database, const WrittenOption& option);
// Deletes the option as read, with the covers; refused when it is no longer
// stored so.
Status DeleteWrittenOption(Database& database, const WrittenOption& asRead);

struct Reservation {
    int32_t ReservedUnits = 0;
    uint8_t ReservedType = 0;
    int32_t ReservedUntil = 0;
    bool operator==(const Reservation&) const = default;
};
// The reservation of open contracts: 1000 units each, until the latest
// open expiry; none when there are no open contracts.
Reservation ReservationOf(int64_t openContracts, int32_t latestOpenExpiry);

// Whether options may be written against a holding: a long position of any
// type but CFD, as the security window offers its options window.
bool CarriesWrittenOptions(std::string_view position, std::string_view securityType);

// A holding's cover: the reservation its summary row keeps.
struct HoldingCover {
    int32_t summaryId = 0;
    Reservation cover;
};
// The cover the stored options give a holding: a holding that carries
// written options is reserved by the open ones of its code and market (as
// the window selects them), any other by none. nullopt when summaryId names
// no row.
platform::db::Result<std::optional<Reservation>> CoverOf(Database& database, int32_t summaryId);
// The covers of the holdings whose summary rows hold others than their
// stored options give them.
platform::db::Result<std::vector<HoldingCover>> LaggingCovers(Database& database);
// Writes those covers into their summary rows, inside the transaction of
// the store that changed the options (which holds the write lock); the
// covers written.
platform::db::Result<std::vector<HoldingCover>> StoreCovers(Database& database);
// StoreCovers on its own, for a window that changed nothing: it takes the
// write lock only when a row needs writing, so a portfolio that can only be
// read is looked at without a write.
platform::db::Result<std::vector<HoldingCover>> BringCoversUpToDate(Database& database);
// Whether a holding other than summaryId that carries written options is
// kept under code and market, and so shares their written options.
platform::db::Result<bool> OptionsShared(Database& database, const std::string& code, const std::string& market,
                                         int32_t summaryId);

} // namespace WrittenOptions
