#include "loading/ProjectLoad.h"

#include "loading/BuilderHitTarget.h"
#include "loading/LoadOptions.h"
#include "loading/LoaderFromLogFile.h"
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
    loader.Load(toRead, stepKB, progress, problems, bytesRead);
}

} // namespace qfo
