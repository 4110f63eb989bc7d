#pragma once
// The scans of the demo install: a handful of shipped scans in the scans
// database, by family, and a few own scans in the text scan file with their
// explanations, so that the market scanner has something to run.

#include <string>

namespace demodata {

// Adds them to the install folder (whose databases are made already).
// Empty on success, else why it failed.
std::string addDemoScans(const std::string& folder);

} // namespace demodata
