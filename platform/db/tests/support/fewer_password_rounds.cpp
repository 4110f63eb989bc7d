// Linked into the test programs whose tests make passworded databases
// without being about the cost of the hash.

#include <platform/db/test_rounds.h>

namespace {

[[maybe_unused]] const bool kFewerRounds = [] {
    platform::db::setNewPasswordRoundsForTests(1000);
    return true;
}();

} // namespace
