#pragma once

namespace platform::db {

// Test programs only: passwords set from now on are hashed with `rounds`
// rounds instead of today's work factor, so tests that make many
// passworded databases spend their time on what they test. A stored hash
// keeps its count, so those files open like any other; the layer's own
// tests keep today's count.
void setNewPasswordRoundsForTests(int rounds);

// Test programs only: forgets the passwords this process accepted, as a new
// run of the program would start.
void forgetAcceptedPasswordsForTests();
// Test programs only: how many stretched hashes this process has worked out.
int passwordDerivationsForTests();

} // namespace platform::db
