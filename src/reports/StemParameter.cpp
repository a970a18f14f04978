/*
 * Holds the File parameter page's values, reads them from and writes them to parameter lists, and
 * uses them to decide which hits and sessions pass. CacheSettings turns the text values into
 * precomputed state: per-stem class bytes, sets of matching queries, query parts and paths, and
 * the number and bucket rows for status, method, bandwidth and time. TestHit and TestSession read
 * only that state and the model. LoadFrom ends by calling CacheSettings, and the tests are correct
 * only after CacheSettings has run against the current values and model.
 */
#include "reports/StemParameter.h"

#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/LogItem.h"
#include "model/Path.h"
#include "model/QuarryModel.h"
#include "model/Session.h"
#include "model/TextCompare.h"
#include "model/TimeSpent.h"
#include "model/Wildcards.h"
#include "reports/PageValues.h"

#include <algorithm>
#include <charconv>

namespace qfo {
namespace {

// The row of the time-spent buckets whose bound (low or high) is the given number of seconds, or -1.
int TimeRow(int seconds, bool upper) {
    // Searches the buckets in order; when no bucket has that bound it returns -1.
    for (std::size_t row = 0; row < TimeGroups.size(); ++row)
        if ((upper ? TimeGroups[row].High : TimeGroups[row].Low) == seconds)
            return static_cast<int>(row);
    return -1;
}

int TimeValue(const TParamList& list, std::string_view key, bool upper) {
    // A stored number that is not a bound of the matching kind becomes AnyTime, so a list can only
    // set a range that the time-spent lists can show.
    const int seconds = list.IntValue(key, TStemParameter::AnyTime);
    return TimeRow(seconds, upper) < 0 ? TStemParameter::AnyTime : seconds;
}

int StatusNumber(std::string_view text) {
    text = Trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only whole numeric text counts: " 404 " gives 404, while "404x" or empty text gives 0, which
    // means any status.
    return error != std::errc() || end != text.data() + text.size() ? 0 : value;
}

// Entries cut at "," and ";", each trimmed; empty ones dropped.
std::vector<std::string> TrimmedEntries(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The loop runs while start equals the size, so the last entry is read even without a closing
    // separator. For example, "a, ;b" gives "a" and "b", and empty text gives no entries.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
        const std::string_view entry = Trim(text.substr(start, end - start));
        if (!entry.empty())
            entries.emplace_back(entry);
        start = end + 1;
    }
    return entries;
}

// A query filter treats "[" and "]" as ordinary characters by letting "?" stand for them.
std::string WithoutSets(std::string text) {
    // For example, "id[1]" becomes "id?1?".
    std::replace(text.begin(), text.end(), '[', '?');
    std::replace(text.begin(), text.end(), ']', '?');
    return text;
}

} // namespace

void TStemMarks::Mark(TCsUriStemItem& stem, std::uint8_t bits) {
    const std::size_t at = TItemRef<TCsUriStemItem>(&stem).Handle();
    // The byte array grows on demand, filled with zeros, so a stem that was never marked reads 0
    // through Bits.
    if (at >= bits_.size())
        bits_.resize(at + 1, 0);
    // OR keeps the bits of earlier marks of the same stem.
    bits_[at] |= bits;
}

void TStemParameter::LoadFrom(const TParamList& list) {
    TParameterSubFrame::LoadFrom(list);
    // Only the text "1" turns SameHit on, which matches what SaveTo writes.
    SameHit = list.Value("SAMEHIT") == "1";
    VisitedFile = list.Value("VISITEDFILE");
    ShowOnlyFiles = list.Value("SHOWONLYFILES");
    VisitedQuery = list.Value("VISITEDQUERY");
    VisitedQueryPart = list.Value("VISITEDQUERYPART");
    VisitedStatus = list.Value("VISITEDSTATUS");
    Path = list.Value("PATH");
    Bandwidth = list.Value("FILEBANDWIDTH");
    // A method name that is not in the list, compared ignoring case, falls back to "All".
    Method = ChooseIgnoringCase(list.Value("METHOD"), MethodNames, MethodNames[0]);
    TimeSpentFrom = TimeValue(list, "TIMESPENTFROM", false);
    TimeSpentTo = TimeValue(list, "TIMESPENTTO", true);
    BandwidthSign = SignValue(list, "FILEBANDWIDTHSIGN");
    const std::string_view value = list.Value("VALUE");
    // Only the Files report, when it is not grouped by file types or directories, lets the page
    // narrow the listed files.
    ShowOnlyFilesEnabled =
        list.Value("REPORTTYPE") == "Files" && value != "File types" && value != "Directories";
    // Rebuilds the cached state so the tests follow the values just loaded.
    CacheSettings();
}

void TStemParameter::SaveTo(TParamList& list) {
    TParameterSubFrame::SaveTo(list);
    // Off is written as empty text, which LoadFrom reads back as off.
    list.SetValue("SAMEHIT", SameHit ? "1" : "");
    list.SetValue("VISITEDFILE", VisitedFile);
    list.SetValue("SHOWONLYFILES", ShowOnlyFiles);
    list.SetValue("VISITEDQUERY", VisitedQuery);
    list.SetValue("VISITEDQUERYPART", VisitedQueryPart);
    list.SetValue("VISITEDSTATUS", VisitedStatus);
    list.SetValue("METHOD", Method);
    list.SetValue("TIMESPENTFROM", std::to_string(TimeSpentFrom));
    list.SetValue("TIMESPENTTO", std::to_string(TimeSpentTo));
    list.SetValue("FILEBANDWIDTHSIGN", BandwidthSign);
    list.SetValue("FILEBANDWIDTH", Bandwidth);
    list.SetValue("PATH", Path);
}

void TStemParameter::TimeSpentChosen(bool upper) {
    const int from = TimeRow(TimeSpentFrom, false);
    const int to = TimeRow(TimeSpentTo, true);
    // The changed list holds no bucket bound (AnyTime), so both lists become "All". For example,
    // choosing "All" as the upper bound clears the lower bound too.
    if (upper ? to < 0 : from < 0) {
        TimeSpentFrom = AnyTime;
        TimeSpentTo = AnyTime;
    } else if (!upper && to < from) {
        // For example, a lower bound at row 3 with an upper bound at row 1 moves the upper bound
        // to row 3's High.
        TimeSpentTo = TimeGroups[static_cast<std::size_t>(from)].High;
    } else if (upper && (from < 0 || from > to)) {
        TimeSpentFrom = TimeGroups[static_cast<std::size_t>(to)].Low;
    }
}

void TStemParameter::FillFromGoal(const std::string& definition) {
    const bool locked = Locked;
    const bool showOnlyEnabled = ShowOnlyFilesEnabled;
    // LoadFrom would replace the lock and recompute ShowOnlyFilesEnabled from the goal's own
    // REPORTTYPE, so both are saved first and restored afterwards.
    LoadFrom(TParamList::FromText(definition));
    Locked = locked;
    ShowOnlyFilesEnabled = showOnlyEnabled;
}

bool TStemParameter::IsDefault() const {
    return VisitedFile.empty() && VisitedQuery.empty() && VisitedQueryPart.empty() && VisitedStatus.empty() &&
           Path.empty() && ShowOnlyFiles.empty() && Method == MethodNames[0] &&
           KilobyteValue(Bandwidth) == 0 && TimeSpentFrom == AnyTime;
}

void TStemParameter::CacheSettings() {
    status_ = StatusNumber(VisitedStatus);
    const auto method = std::find(MethodNames.begin(), MethodNames.end(), Method);
    // The offset of one maps "All" (index 0) to -1, meaning any, and "GET" (index 1) to hit method
    // code 0.
    method_ = method == MethodNames.end() ? -1 : static_cast<int>(method - MethodNames.begin()) - 1;
    atMost_ = BandwidthSign == "<=";
    bandwidth_ = KilobyteValue(Bandwidth);
    // Only a positive upper bound turns the time test on; AnyTime (-1) leaves it off.
    useTime_ = TimeSpentTo > 0;
    // With no lower bound (row -1), the range starts at the first bucket.
    fromRow_ = std::max(TimeRow(TimeSpentFrom, false), 0);
    toRow_ = TimeRow(TimeSpentTo, true);

    const TQuarryModel* model = Model();
    const TCsUriStemList* stems = model ? model->Stems.get() : nullptr;
    // Clears the previous call's marks and flags so that an emptied field stops filtering.
    files_ = {};
    mustVisit_.clear();
    useFiles_ = !VisitedFile.empty();
    hasPlain_ = hasPlus_ = hasMinus_ = false;
    if (useFiles_) {
        const std::vector<std::string_view> entries = SplitStemWildcards(VisitedFile);
        std::vector<std::string_view> mustVisit;
        for (const std::string_view entry : entries) {
            // A "+" entry is kept without its sign, so it can be matched on its own in mustVisit_.
            if (entry.starts_with('+'))
                mustVisit.push_back(entry.substr(1));
            hasPlus_ = hasPlus_ || entry.starts_with('+');
            hasMinus_ = hasMinus_ || entry.starts_with('-');
            hasPlain_ = hasPlain_ || !(entry.starts_with('+') || entry.starts_with('-'));
        }
        mustVisit_.resize(mustVisit.size());
        if (stems)
            for (TCsUriStemItem* stem : *stems) {
                // files_ holds the class bits of the whole list per stem. Each mustVisit_ entry
                // keeps only the plain bit of its one mask, so TestSession can require a separate
                // hit for each "+" entry.
                files_.Mark(*stem, static_cast<std::uint8_t>(stem->MatchWildcardList(entries)));
                for (std::size_t i = 0; i < mustVisit.size(); ++i)
                    mustVisit_[i].Mark(*stem, static_cast<std::uint8_t>(stem->MatchWildcards(mustVisit[i]) &
                                                                        PlainTermMatched));
            }
    }

    paths_.reset();
    if (!Trim(Path).empty() && model && model->Paths) {
        const std::vector<std::string> steps = TrimmedEntries(Path);
        paths_.emplace();
        for (const TPathItem* path : *model->Paths)
            if (path->MatchesSteps(steps))
                paths_->insert(path);
        // When every path matches, the set is dropped, so the path test is skipped instead of
        // checking every session.
        if (paths_->size() == static_cast<std::size_t>(model->Paths->Count()))
            paths_.reset();
    }

    showOnly_.reset();
    if (!Trim(ShowOnlyFiles).empty() && stems) {
        const std::vector<std::string> entries = TrimmedEntries(ShowOnlyFiles);
        const std::vector<std::string_view> terms(entries.begin(), entries.end());
        showOnly_.emplace();
        int shown = 0;
        for (TCsUriStemItem* stem : *stems)
            if (stem->MatchWildcardList(terms) & PlainTermMatched) {
                showOnly_->Mark(*stem, PlainTermMatched);
                ++shown;
            }
        // As with paths, when every stem would be shown no narrowing is kept, and ShowOnlyStems
        // returns nil.
        if (shown == stems->Count())
            showOnly_.reset();
    }

    queries_.reset();
    if (!VisitedQuery.empty())
        queries_ =
            MatchingItems<TCsUriQueryItem>(model ? model->Queries.get() : nullptr, WithoutSets(VisitedQuery));
    queryParts_.reset();
    if (!VisitedQueryPart.empty())
        queryParts_ = MatchingItems<TCsUriQueryPartItem>(model ? model->QueryParts.get() : nullptr,
                                                         WithoutSets(VisitedQueryPart));
    // Bandwidth 0 with no other figure set leaves this off, so TestSession skips the per-hit scan.
    useHitFigures_ = queries_ || queryParts_ || status_ != 0 || bandwidth_ != 0 || method_ != -1;
}

bool TStemParameter::TestFile(TItemRef<TCsUriStemItem> stem) const {
    const std::uint8_t bits = files_.Bits(stem);
    // A stem passes when it has the plain bit (if any plain entry exists) and the plus bit (if any
    // "+" entry exists), and does not have the minus bit (if any "-" entry exists).
    return (!hasPlain_ || (bits & PlainTermMatched)) && (!hasPlus_ || (bits & PlusTermMatched)) &&
           (!hasMinus_ || !(bits & MinusTermMatched));
}

bool TStemParameter::TestHitFigures(const TLogItem& hit) const {
    if (queries_ && !queries_->contains(hit.Query.Get()))
        return false;
    if (queryParts_) {
        const TCsUriQueryItem* query = hit.Query;
        // A hit with no query fails a query-part filter.
        if (!query ||
            std::none_of(query->Parts.begin(), query->Parts.end(),
                         [&](const TCsUriQueryPartItem* part) { return queryParts_->contains(part); }))
            return false;
    }
    if (status_ != 0 && hit.Status != status_)
        return false;
    if (method_ != -1 && hit.Method != method_)
        return false;
    const double kilobytes = hit.Bytes / 1024.0;
    // Bytes are compared in kilobytes: 1536 bytes is 1.5 KB, which passes ">= 1" and fails "<= 1".
    return atMost_ ? kilobytes <= bandwidth_ : kilobytes >= bandwidth_;
}

bool TStemParameter::TestTimeSpent(TSessionItem& session) const {
    if (!useTime_)
        return true;
    // The buckets' own rounding and bounds, so that a report filtered by a range counts what its buckets do.
    const int row = TimeGroupIndex(session.GetDuration(*Model()));
    // The row range is inclusive at both ends.
    return fromRow_ <= row && row <= toRow_;
}

bool TStemParameter::TestHit(const TLogItem& hit) {
    // The file test only reads a byte, so it runs before the other tests.
    if (useFiles_ && !TestFile(hit.Stem))
        return false;
    if (!TestHitFigures(hit))
        return false;
    TSessionItem* session = hit.GetSession(*Model());
    // When the time filter is on, a hit without a session fails; when the path filter is on, so
    // does a hit without a session.
    if (useTime_ && !(session && TestTimeSpent(*session)))
        return false;
    return !paths_ || (session && paths_->contains(session->Path.Get()));
}

bool TStemParameter::TestSession(TSessionItem& session) {
    if (useFiles_) {
        const auto visited = [&](const TStemMarks& marks, std::uint8_t bit) {
            return std::any_of(session.Hits.begin(), session.Hits.end(),
                               [&](const TLogItem* hit) { return marks.Has(hit->Stem, bit); });
        };
        // At least one hit must have a stem that matches a plain entry.
        if (hasPlain_ && !visited(files_, PlainTermMatched))
            return false;
        // Each "+" mask needs at least one hit of its own that matches it.
        for (const TStemMarks& mustVisit : mustVisit_)
            if (!visited(mustVisit, PlainTermMatched))
                return false;
        // A single hit on a stem matched by a "-" entry rejects the whole session.
        if (hasMinus_ && visited(files_, MinusTermMatched))
            return false;
    }
    // At least one hit must pass the figures. With SameHit on and file entries given, that same
    // hit must also pass the file test.
    if (useHitFigures_ && std::none_of(session.Hits.begin(), session.Hits.end(), [&](const TLogItem* hit) {
            return (!SameHit || !useFiles_ || TestFile(hit->Stem)) && TestHitFigures(*hit);
        }))
        return false;
    // Returns true at once when the time filter is off.
    if (!TestTimeSpent(session))
        return false;
    return !paths_ || paths_->contains(session.Path.Get());
}

} // namespace qfo
