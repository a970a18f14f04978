#pragma once

#include "loading/fetching/LogFileList.h"

#include <cstdint>
#include <string>

namespace qfo {

class TParseProblemRecorder;
class TProgress;
class TQFOFile;

// Loads the collected files of the project into a new CurrentModel: a hit builder with the project's dates,
// filters, rewrites and zero-bandwidth rule, fed by the loader. The model is finished when the load ends,
// also after a cancel (EAbort) or an error. Reading and finishing run aside from the calling thread
// (TProgressSink::RunAside), which shows their progress and asks their questions meanwhile.
void LoadProjectFiles(const TQFOFile& project, const TLogFileList& files, std::int64_t stepKB,
                      TProgress& progress, TParseProblemRecorder& problems);
// The same with the search engines read from the given file.
void LoadProjectFiles(const TQFOFile& project, const TLogFileList& files, std::int64_t stepKB,
                      TProgress& progress, TParseProblemRecorder& problems,
                      const std::string& searchEnginesFile);

} // namespace qfo
