#pragma once

#include <functional>
#include <string_view>

namespace qfo {

class TPrompter;
class TReportRegistry;

// Names the application for Qt (settings, dialogs), copies missing reference files into the common data
// folder and reads the reference data. False, after the error was shown, when the data cannot be read: the
// program must then end.
// Each file read is one step of onStep; "Initializing...", the window still to be built, is the last.
bool PrepareProgram(TPrompter& prompter, const std::function<void(std::string_view stepText)>& onStep = {});

// Every report type of the program, registered once.
const TReportRegistry& ProgramReports();

} // namespace qfo
