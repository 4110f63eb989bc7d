/*
 * Reads an instrument's option figures and an indicator's cue card, and reads, writes or deletes
 * portfolio notes, each from a database file opened through OpenInstalled. OpenZapRecord and the
 * notes functions store what they open in the sharedDatabases() state, so it outlives the call,
 * while GetIndicatorCueCard keeps its database local. AccessPortfolioNote and HasPortfolioNote
 * share the notes handles and the NotesTableOpen flag. HasPortfolioNote keeps the whole table open
 * across calls until asked to close it or until it finds nothing to search. AccessPortfolioNote
 * closes those handles before running its own query and again after working on it.
 */
#include "DataBaseDefInternal.h"

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/text.h>

namespace DataBaseDef {

using platform::db::Database;
using platform::db::Recordset;
using platform::db::Status;
using platform::db::Value;
using namespace Internal;

// Copies the eight figures of the symbol's tblZAP row into values, in kFigures order; false when
// the open or query fails or no row matches. The opened database and recordset replace the shared
// ones and stay open after return.
bool OpenZapRecord(const std::string& symbol, std::array<Value, 8>& values)
{
    // Indexed by values' index, so it must hold as many names as values has slots.
    static const char* const kFigures[] = {"Category", "Zap_12", "Zap_36", "Move_12",
                                           "Move_36",  "ATR_3",  "ATR_12", "ATR_36"};
    auto& shared = sharedDatabases();
    auto opened = OpenInstalled("Common", "OptTree.mdb", DatabasePassword::OptionTree);
    if (!opened)
        return false;
    shared.OptionTreeDatabase = std::move(*opened);
    auto zap = shared.OptionTreeDatabase.openRecordset("Select * From tblZAP where Symbol = ?", {symbol});
    if (!zap)
        return false;
    shared.ZapRecords = std::move(*zap);
    if (shared.ZapRecords.eof())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = shared.ZapRecords.field(kFigures[i]);
    return true;
}

// Returns the card's trading comments and fills the five out-parameters from the tblIndQCards row
// with that ID. A failed open or query, or a null name, abbreviation or daily default, shows an
// error and returns an empty string. A missing card returns one silently. Either way the
// out-parameters are left untouched.
std::string GetIndicatorCueCard(int32_t id, std::string& name, std::string& abbreviation, std::string& daily,
                                std::string& weekly, std::string& monthly)
{
    auto cueCardError = [] {
        ShowDatabaseError("There has been an error opening the Cue Card database", "Database Error");
        return std::string();
    };
    auto opened = OpenInstalled("Common", "QCards.mdb", DatabasePassword::CueCards);
    if (!opened)
        return cueCardError();
    auto card = opened->openRecordset("Select * From tblIndQCards Where ID = ?", {id});
    if (!card)
        return cueCardError();
    if (card->eof())
        return {};
    // A card must name its indicator and its daily settings.
    Value cardName = card->field("Name");
    Value cardAbbreviation = card->field("Abbreviation");
    Value cardDaily = card->field("DailyDefaults");
    if (cardName.isNull() || cardAbbreviation.isNull() || cardDaily.isNull())
        return cueCardError();
    // A blank or whitespace-only field gives the fallback, otherwise the untrimmed text: a weekly
    // default of "  " becomes "As Above".
    auto orAbove = [](const Value& value, const char* otherwise) {
        std::string text = value.toText();
        return platform::text::trim(text).empty() ? std::string(otherwise) : text;
    };
    name = cardName.toText();
    abbreviation = cardAbbreviation.toText();
    daily = cardDaily.toText();
    weekly = orAbove(card->field("WeeklyDefaults"), "As Above");
    monthly = orAbove(card->field("MonlthyDefaults"), "As Above");
    return orAbove(card->field("Trading"), "No comments available.");
}

namespace {

// Clearing NotesTableOpen makes HasPortfolioNote reopen the table on its next call.
void CloseNotes()
{
    auto& shared = sharedDatabases();
    shared.NotesRecords.close();
    shared.NotesDatabase.close();
    shared.NotesTableOpen = false;
}

// Edits the found row, or adds one when the query found none. Setting stops at the first failing
// column, and update runs only if every set succeeded. Symbol, market and text are trimmed, the
// date is today's serial, and the author is always "Not Specified".
Status WriteNote(Recordset& notes, const std::string& symbol, const std::string& market, const std::string& text)
{
    using platform::text::trim;
    Status status = notes.eof() ? notes.addNew() : notes.edit();
    const std::pair<const char*, Value> columns[] = {
        {"Symbol", trim(symbol)},          {"Market", trim(market)}, {"Date", programState().TodaySerial},
        {"Author", "Not Specified"},       {"Notes", trim(text)},
    };
    for (const auto& [column, value] : columns)
        if (status)
            status = notes.setField(column, value);
    return status ? notes.update() : status;
}

} // namespace

// Mode 1 stores notes as the holding's note, mode 2 deletes the first matching row if there is
// one, and any other mode reads the note into notes, empty when none. A missing file returns false
// before the shared handles are touched.
bool AccessPortfolioNote(const std::string& symbol, const std::string& market, std::string& notes, int16_t mode)
{
    auto& shared = sharedDatabases();
    if (!platform::fileExists(DatabasePath("Portfolios", "PortfolioNotes.mdb")))
        return false;
    // The notes share their handles with HasPortfolioNote, which reopens
    // them on its next call.
    CloseNotes();
    auto opened = OpenInstalled("Portfolios", "PortfolioNotes.mdb", DatabasePassword::None);
    if (!opened)
        return false;
    shared.NotesDatabase = std::move(*opened);
    auto found = shared.NotesDatabase.openRecordset("Select * From tblNotes Where Symbol = ? and Market = ?",
                                                    {symbol, market});
    // A failed query keeps its status for the return, and the handles are still closed below.
    Status status = found ? Status::success() : found.status();
    if (found) {
        shared.NotesRecords = std::move(*found);
        Recordset& rows = shared.NotesRecords;
        if (mode == 1)
            status = WriteNote(rows, symbol, market, notes);
        else if (mode == 2)
            status = rows.eof() ? Status::success() : rows.remove();
        else
            notes = rows.eof() ? std::string() : rows.field("Notes").toText();
    }
    CloseNotes();
    return status.ok();
}

// Opens all of tblNotes once and searches it with FindCodeAndMarket on every call while it stays
// open. closeAfter true closes it after this lookup.
bool HasPortfolioNote(const std::string& symbol, const std::string& market, bool& closeAfter)
{
    auto& shared = sharedDatabases();
    if (!shared.NotesTableOpen) {
        auto opened = OpenInstalled("Portfolios", "PortfolioNotes.mdb", DatabasePassword::None);
        auto all = opened ? opened->openRecordset("Select * From tblNotes")
                          : platform::db::Result<Recordset>(opened.status());
        if (all) {
            shared.NotesDatabase = std::move(*opened);
            shared.NotesRecords = std::move(*all);
        }
        // Set only when the query worked and found rows. A failure or an empty table leaves it
        // false, so CloseNotes runs below and the next call tries again.
        shared.NotesTableOpen = all && shared.NotesRecords.recordCount() > 0;
    }
    bool found = shared.NotesTableOpen && FindCodeAndMarket(shared.NotesRecords, symbol, market);
    if (closeAfter || !shared.NotesTableOpen)
        CloseNotes();
    return found;
}

} // namespace DataBaseDef
