#include "loading/ProjectLoad.h"

#include "loading/BuilderFromLogFile.h"
#include "loading/LoadOptions.h"
#include "loading/LoaderFromLogFile.h"
#include "loading/ParsedHitTarget.h"
#include "model/Location.h"
#include "model/LogList.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "platform/DataFolders.h"

namespace qfo {
namespace {

// The builder as the loader feeds it.
class TBuilderTarget final : public TParsedHitTarget {
public:
    explicit TBuilderTarget(TBuilderFromLogFile& builder)
        : FBuilder(builder) {}
    void SetStemPrefix(std::string_view prefix) override { FBuilder.StemPrefix = prefix; }
    void AddParsedHit(const TLogDataRec& record) override { FBuilder.AddParsedHit(record); }
    std::int64_t HitCount() const override { return FBuilder.Model().Hits->Count(); }

private:
    TBuilderFromLogFile& FBuilder;
};

} // namespace

void LoadProjectFiles(const TQFOFile& project, const TLogFileList& files, std::int64_t stepKB,
                      TProgress& progress, TParseProblemRecorder& problems) {
    LoadProjectFiles(project, files, stepKB, progress, problems, GetSearchEnginesFileName());
}

void LoadProjectFiles(const TQFOFile& project, const TLogFileList& files, std::int64_t stepKB,
                      TProgress& progress, TParseProblemRecorder& problems,
                      const std::string& searchEnginesFile) {
    const TLoadOptions options = LoadOptionsFromProject(project);
    TBuilderFromLogFile builder(options.Parser, &problems, &progress, searchEnginesFile);
    builder.SetStartDate(project.GetStartDate());
    builder.SetStopDate(project.GetStopDate());
    builder.SetFileFilter(project.GetFileFilter());
    builder.SetHostFilter(project.GetHostFilter());
    builder.SetQueryFilter(project.GetQueryFilter());
    builder.SetReferrerFilter(project.GetReferrerFilter());
    builder.SetStatusFilter(project.GetStatusFilter());
    builder.SetRemoveZeroBandwidth(project.GetRemoveZeroBandwidth());
    builder.SetRewriteSearches(project.GetURIReplacementSearchList());
    builder.SetRewriteReplacements(project.GetURIReplacementReplaceList());

    std::vector<TFileToRead> toRead;
    for (const TLogFileEntry& file : files)
        toRead.push_back(
            {file.FileName, file.Location != nullptr ? file.Location->GetPrefix() : std::string()});
    TBuilderTarget target(builder);
    TLoaderFromLogFile loader(target, options);
    std::int64_t bytesRead = 0;
    loader.Load(toRead, stepKB, progress, problems, bytesRead);
}

} // namespace qfo
