#pragma once

// The loading of the drivers: log files, or the logs of one ".qfo" project, into a finished CurrentModel, as
// the program loads them.

#include "loading/LoadOptions.h"
#include "model/QFOFile.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qfo::bench {

struct TDriverLoadOptions {
    int Threads = 0; // threads of the load: the loading thread and the pool's workers; 0: one a core
    bool UseCache = true;
    bool ClearCache = false;
    // The data folder (cache, "KnownFiles.dat"); a second run replays the caches of the first.
    std::string DataDir;
};

struct TDriverLoadResult {
    std::int64_t LinesRead = 0;
    std::int64_t ParseProblems = 0;
    double Seconds = 0;       // the whole load
    double FinishSeconds = 0; // completing the model after the last line
};

// Passes the messages of the loading on to the error stream, each after the program's name, and counts the
// warnings and errors: a log that could not be read leaves the rest of the model, so the drivers print them
// beside the figures, while a reference list that could not be read fails the run.
class TDriverMessages final : public TPrompter {
public:
    explicit TDriverMessages(std::string_view program);
    TDriverMessages(const TDriverMessages&) = delete;
    TDriverMessages& operator=(const TDriverMessages&) = delete;

    void ShowMessage(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override; // answers no

    int Warnings = 0; // warnings and errors shown so far

private:
    void Print(std::string text) const;

    std::string program_;
};

// Installs the reference data into the data folder and reads it as the program does at its start. False
// when it cannot be installed or read (the prompter has the reason).
bool PrepareDriverData(const std::string& dataDir, TPrompter& prompter);
// Loads the inputs (one project, else log files) into CurrentModel; the project is read into project. Raises
// std::runtime_error when the project cannot be read or has no local log file to load.
// The loading's messages go to the prompter.
TDriverLoadResult LoadInputs(const std::vector<std::string>& inputs, const TDriverLoadOptions& options,
                             TQFOFile& project, TPrompter& prompter);

} // namespace qfo::bench
