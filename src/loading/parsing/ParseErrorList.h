#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qfo {

// One log line that failed to parse, with the failure's message.
struct TParseError {
    std::string Reason;
    std::string Line;
};

// The parse problems of the current load in the order they occurred. A broken log can fail on every line,
// and a binary file read as a log on lines of any length, so memory holds a bounded head of the list: the
// first problems while there are fewer than MaxKept and their text stays within MaxKeptTextBytes. All are
// counted.
class TParseErrorList {
public:
    static constexpr std::size_t MaxKept = 100'000;
    // Enough of a line to see what it is; longer lines are cut.
    static constexpr std::size_t MaxKeptLineBytes = 1024;
    static constexpr std::size_t MaxKeptReasonBytes = 256;
    // The text of all kept problems together: MaxKept problems of ordinary lines fit, about 30,000 of the
    // longest kept lines.
    static constexpr std::size_t MaxKeptTextBytes = 32 * 1024 * 1024;

    // The new problem, or nullptr when it was only counted.
    const TParseError* AddError(std::string_view Reason, std::string_view Line);
    // Throws EListError outside 0 .. Count() - 1.
    const TParseError& GetItem(std::size_t Index) const;
    // The problems kept.
    std::size_t Count() const { return items_.size(); }
    // Every problem added, kept or not.
    std::int64_t TotalCount() const { return totalCount_; }
    // The problems counted but not kept.
    std::int64_t NotKeptCount() const { return totalCount_ - static_cast<std::int64_t>(items_.size()); }
    void Clear();

    // One line per kept problem: reason, " ::: ", line, CR; then, when some were not kept, a line that says
    // how many.
    std::string GetText() const;

private:
    std::deque<TParseError> items_;
    std::size_t keptTextBytes_ = 0;
    std::int64_t totalCount_ = 0;
    bool full_ = false; // once a problem was not kept, no later one is: the kept ones stay a head
};

// The line that tells how many problems were counted but not kept.
std::string NotKeptProblemsText(std::int64_t NotKept);

// The body of the mail that sends the problems for analysis.
std::string ParseProblemsMailBody(const TParseErrorList& List);

} // namespace qfo
