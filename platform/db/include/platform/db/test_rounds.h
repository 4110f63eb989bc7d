#pragma once

namespace platform::db {

// Test programs only: passwords set from now on are hashed with `rounds`
// rounds instead of today's work factor, so tests that make many
// passworded databases spend their time on what they test. A stored hash
// keeps its count, so those files open like any other; the layer's own
// tests keep today's count.
void setNewPasswordRoundsForTests(int rounds);

} // namespace platform::db
