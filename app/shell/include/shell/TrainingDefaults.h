#pragma once
// "Set Training Defaults": puts the program into the known state of a
// training course. Course 1 gets exponential averages of 7, 21, 35 and 50
// bars and no trading arrows; every other course simple averages of 21, 5,
// 30 and 50 bars with trading arrows.

#include <cstdint>

namespace TrainingDefaults {

// The course number of the input box's answer, read whole (an empty answer
// and Cancel read 0), rounded to a whole number.
int32_t CourseNumber(double answer);

// Writes the course's INI keys, running settings, level tables, colours
// and indicator settings, forgets the recent files and deletes the user's
// own scans ("Standard.SCN" and "Standard.EXP" of the Common folder, and
// nothing else).
void Apply(int32_t course);

// Asks for the course number, applies it and tells the user to restart; an
// answer that is no number is named and applies nothing.
void Run();

} // namespace TrainingDefaults
