#pragma once
// What the database sources of the common services share.

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <string>
#include <string_view>

namespace DataBaseDef::Internal {

// The file under the program folder ("Common" or "Portfolios"), found
// whatever the case of its name.
std::string DatabasePath(std::string_view folder, std::string_view name);
// The same file as the messages name it.
std::string MessagePath(std::string_view folder, std::string_view name);
// The beep, then the message with the critical icon and an OK button.
void ShowDatabaseError(const std::string& text, const std::string& title);
std::string PasswordFor(const DatabasePasswords& passwords, DatabasePassword which);
// Opens one of the installed databases with its password setting.
platform::db::Result<platform::db::Database> OpenInstalled(std::string_view folder, std::string_view name,
                                                           DatabasePassword password);

// Moves to the first row whose Symbol and Market are the trimmed code and
// market, compared without regard to case as the stored files compare them.
bool FindCodeAndMarket(platform::db::Recordset& records, const std::string& code, const std::string& market);

} // namespace DataBaseDef::Internal
