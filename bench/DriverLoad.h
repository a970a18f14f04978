#pragma once

// The loading of the drivers: log files, or the logs of one ".qfo" project, into a finished CurrentModel, as
// the program loads them.

#include "loading/LoadOptions.h"
#include "model/QFOFile.h"

#include <cstdint>
#include <string>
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

// Installs the reference data into the data folder and reads it. False when it cannot be installed.
bool PrepareDriverData(const std::string& dataDir);
// Loads the inputs (one project, else log files) into CurrentModel; the project is read into project.
TDriverLoadResult LoadInputs(const std::vector<std::string>& inputs, const TDriverLoadOptions& options,
                             TQFOFile& project);

} // namespace qfo::bench
