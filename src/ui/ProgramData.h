#pragma once

namespace qfo {

class TPrompter;
class TReportRegistry;

// Names the application for Qt (settings, dialogs), copies missing reference files into the common data
// folder and reads the reference data. False, after the error was shown, when the data cannot be read: the
// program must then end.
bool PrepareProgram(TPrompter& prompter);

// Every report type of the program, registered once.
const TReportRegistry& ProgramReports();

} // namespace qfo
