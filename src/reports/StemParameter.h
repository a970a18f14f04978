#pragma once

#include "model/ItemRef.h"
#include "reports/ParameterSubFrame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qfo {

class TCsUriQueryItem;
class TCsUriQueryPartItem;
class TCsUriStemItem;
class TPathItem;

// Class bits (PlainTermMatched, PlusTermMatched, MinusTermMatched) of the model's stems, found once so
// that a test reads a byte instead of matching masks. Kept by the stems' reference handles: a hit's test
// then never touches the stem itself.
class TStemMarks {
public:
    void Mark(TCsUriStemItem& stem, std::uint8_t bits);
    std::uint8_t Bits(TItemRef<TCsUriStemItem> stem) const {
        return stem.Handle() < bits_.size() ? bits_[stem.Handle()] : 0;
    }
    bool Has(TItemRef<TCsUriStemItem> stem, std::uint8_t bit) const { return (Bits(stem) & bit) != 0; }

private:
    std::vector<std::uint8_t> bits_; // by handle
};

// The "File" page: file wildcards (visited, must visit each, must not visit), query and query part, status,
// method, hit bandwidth, total time spent and visit path. A goal is defined by what this page writes.
class TStemParameter final : public TParameterSubFrame {
public:
    // The method list: "All", then the names of the hit's method codes 0 to 9.
    static constexpr std::array<std::string_view, 11> MethodNames{
        "All", "GET", "HEAD", "POST", "PUT", "DELETE", "TRACE", "OPTIONS", "CONNECT", "PATCH", "Unknown"};
    static constexpr int AnyTime = -1; // the "All" item of the time-spent lists

    std::string ClassName() const override { return "TStemParameter"; }
    std::string Caption() const override { return "File"; }

    void LoadFrom(const TParamList& list) override;
    void SaveTo(TParamList& list) override;
    bool TestSession(TSessionItem& session) override;
    bool TestHit(const TLogItem& hit) override;
    bool IsDefault() const override;
    // Compiles the wildcards against the model's stems, queries, query parts and paths.
    void CacheSettings() override;

    // A choice in one time-spent list moves the other so that the two make a range: "All" in either is "All"
    // in both; a lower bound above the upper one raises the upper bound to the same bucket; an upper bound
    // below the lower one, or without one, brings the lower bound to the same bucket.
    void TimeSpentChosen(bool upper);
    // Loads a goal's definition. A goal defines filters only: the page's lock and whether the report lets
    // it narrow the listed files stay as they were.
    void FillFromGoal(const std::string& definition);

    // The stems "Show only files matching" lets the file report list; nil when it lets every stem.
    const TStemMarks* ShowOnlyStems() const { return showOnly_ ? &*showOnly_ : nullptr; }

    // The page's values, as its controls show them.
    bool SameHit = false;
    std::string VisitedFile;
    std::string VisitedQuery;
    std::string VisitedQueryPart;
    std::string VisitedStatus;
    std::string Method = "All";
    std::string BandwidthSign = ">=";
    std::string Bandwidth = "0"; // KB
    int TimeSpentFrom = AnyTime; // seconds: a lower bound of a time-spent bucket
    int TimeSpentTo = AnyTime;   // seconds: an upper bound of a time-spent bucket
    std::string Path;
    std::string ShowOnlyFiles;
    bool ShowOnlyFilesEnabled = false; // for the file report's own listing only

private:
    // Hit steps 2 to 6: query, query part, status, method, bandwidth.
    bool TestHitFigures(const TLogItem& hit) const;
    bool TestFile(TItemRef<TCsUriStemItem> stem) const;
    bool TestTimeSpent(TSessionItem& session) const;

    // Prepared by CacheSettings.
    bool useFiles_ = false;
    bool hasPlain_ = false;
    bool hasPlus_ = false;
    bool hasMinus_ = false;
    TStemMarks files_;
    std::vector<TStemMarks> mustVisit_; // one per "+" entry: the stems its mask matches
    std::optional<std::unordered_set<const TCsUriQueryItem*>> queries_;
    std::optional<std::unordered_set<const TCsUriQueryPartItem*>> queryParts_;
    std::optional<std::unordered_set<const TPathItem*>> paths_;
    std::optional<TStemMarks> showOnly_;
    int status_ = 0;  // 0 any
    int method_ = -1; // -1 any
    bool atMost_ = false;
    double bandwidth_ = 0;
    bool useTime_ = false;
    int fromRow_ = 0;
    int toRow_ = 0;
    bool useHitFigures_ = false;
};

} // namespace qfo
