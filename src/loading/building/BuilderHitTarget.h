#pragma once

#include "loading/building/BuilderFromLogFile.h"
#include "loading/building/ParsedHitTarget.h"

#include <memory>
#include <string>

namespace qfo {

class TQFOFile;

// The hit builder fed by the loader.
class TBuilderHitTarget final : public TParsedHitTarget {
public:
    explicit TBuilderHitTarget(TBuilderFromLogFile& builder)
        : builder_(builder) {}

    void SetStemPrefix(std::string_view prefix) override { builder_.StemPrefix = prefix; }
    void AddParsedHit(const TLogDataRec& record) override { builder_.AddParsedHit(record); }
    void AddParsedHits(std::span<const TLogDataRec> records) override { builder_.AddParsedHits(records); }
    void AddParsedHits(std::span<const TLogRecordView> records) override { builder_.AddParsedHits(records); }
    void FlushHits() override { builder_.FlushHits(); }
    void FinishHits() override { builder_.FinishHits(); }
    std::int64_t HitCount() const override;

private:
    TBuilderFromLogFile& builder_;
};

// A builder with the project's first day and end day, filters, zero-bandwidth rule and URL rewrites; its
// model becomes CurrentModel. The search engines are read from searchEnginesFile.
std::unique_ptr<TBuilderFromLogFile> CreateProjectBuilder(const TQFOFile& project,
                                                          const TLogParserOptions& options,
                                                          TParseProblemRecorder* problems,
                                                          TProgressSink* progress,
                                                          const std::string& searchEnginesFile);

} // namespace qfo
