#pragma once

#include <string>

namespace qfo {

// From here on a fatal signal (segmentation fault, bus error, illegal instruction, arithmetic fault, abort)
// or std::terminate writes a report with the signal or the exception and a backtrace to `reportFile`, then
// the program ends as the signal would have ended it. The writing uses only async-signal-safe calls.
void InstallCrashHandlers(const std::string& reportFile);

// The backtrace of the calling thread, one frame a line.
std::string CurrentBacktrace();

} // namespace qfo
