#include "loading/ProjectLoad.h"

#include "loading/LoadOptions.h"
#include "loading/LoaderFromLogFile.h"
#include "loading/building/BuilderHitTarget.h"
#include "loading/progress/Progress.h"
#include "model/Location.h"
#include "model/QFOFile.h"
#include "platform/DataFolders.h"

namespace qfo {

void LoadProjectFiles(const TQFOFile& project, const TLogFileList& files, std::int64_t stepKB,
                      TProgress& progress, TParseProblemRecorder& problems) {
    LoadProjectFiles(project, files, stepKB, progress, problems, GetSearchEnginesFileName());
}

void LoadProjectFiles(const TQFOFile& project, const TLogFileList& files, std::int64_t stepKB,
                      TProgress& progress, TParseProblemRecorder& problems,
                      const std::string& searchEnginesFile) {
    const TLoadOptions options = LoadOptionsFromProject(project);
    const auto builder =
        CreateProjectBuilder(project, options.Parser, &problems, &progress, searchEnginesFile);
    std::vector<TFileToRead> toRead;
    for (const TLogFileEntry& file : files)
        toRead.push_back(
            {file.FileName, file.Location != nullptr ? file.Location->GetPrefix() : std::string()});
    TBuilderHitTarget target(*builder);
    TLoaderFromLogFile loader(target, options);
    std::int64_t bytesRead = 0;
    // Completing the model is the longest step without lines to report: the window keeps handling its
    // events meanwhile. The settings are read here, where the window may change them.
    const auto finish = [&] {
        const TBuilderFromLogFile::TFinishSettings settings = TBuilderFromLogFile::ReadFinishSettings();
        progress.RunAside([&](TProgressSink& sink) { builder->Finish(settings, &sink); });
    };
    try {
        // The lines are read aside too; the window shows their progress and asks the load's questions.
        progress.RunAside(
            [&](TProgressSink& sink) { loader.Load(toRead, stepKB, sink, problems, bytesRead); });
    } catch (...) {
        try {
            finish();
        } catch (...) {
            // The load fails with the first error; the builder finishes what it can when it goes.
        }
        throw;
    }
    finish();
}

} // namespace qfo
