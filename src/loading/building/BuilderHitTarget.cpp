/*
 * Applies a project's settings to a new log builder, and lets the loader's hit target report how
 * many hits that builder's model holds.
 */
#include "loading/building/BuilderHitTarget.h"

#include "loading/LoadOptions.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"

namespace qfo {

// Reads the count straight from the model's hit store, so it reflects whatever the builder has
// stored there when asked.
std::int64_t TBuilderHitTarget::HitCount() const {
    return builder_.Model().Hits->Count();
}

std::unique_ptr<TBuilderFromLogFile> CreateProjectBuilder(const TQFOFile& project,
                                                          const TLogParserOptions& options,
                                                          TParseProblemRecorder* problems,
                                                          TProgressSink* progress,
                                                          const std::string& searchEnginesFile) {
    // Set before the builder exists, so anything its constructor reads from OwnHostList sees this
    // project's domains rather than those of an earlier load.
    OwnHostList = SplitOwnDomains(project.GetOwnDomain());
    // Constructing the builder makes its model CurrentModel, replacing the one before.
    auto builder = std::make_unique<TBuilderFromLogFile>(options, problems, progress, searchEnginesFile);
    builder->SetStartDate(project.GetStartDate());
    // The stop date is the exclusive end: moments from that day's start onward are dropped.
    builder->SetStopDate(project.GetStopDate());
    builder->SetFileFilter(project.GetFileFilter());
    builder->SetHostFilter(project.GetHostFilter());
    builder->SetQueryFilter(project.GetQueryFilter());
    builder->SetReferrerFilter(project.GetReferrerFilter());
    builder->SetStatusFilter(project.GetStatusFilter());
    builder->SetRemoveZeroBandwidth(project.GetRemoveZeroBandwidth());
    // Searches and replacements are each given as lines of text, as the project stores them.
    builder->SetRewriteSearches(project.GetURIReplacementSearchList());
    builder->SetRewriteReplacements(project.GetURIReplacementReplaceList());
    return builder;
}

} // namespace qfo
