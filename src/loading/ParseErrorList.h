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
// so only the first MaxKept problems are kept; all are counted.
class TParseErrorList {
public:
    static constexpr std::size_t MaxKept = 100'000;
    // A kept line is cut after this many bytes: a binary file read as a log must not fill memory.
    static constexpr std::size_t MaxKeptLineBytes = 65'536;

    // The new problem, or nullptr when it was only counted.
    const TParseError* AddError(std::string_view Reason, std::string_view Line);
    // Throws EListError outside 0 .. Count() - 1.
    const TParseError& GetItem(std::size_t Index) const;
    // The problems kept.
    std::size_t Count() const { return FItems.size(); }
    // Every problem added, kept or not.
    std::int64_t TotalCount() const { return FTotalCount; }
    void Clear();

    // One line per kept problem: reason, " ::: ", line, CR.
    std::string GetText() const;

private:
    std::deque<TParseError> FItems;
    std::int64_t FTotalCount = 0;
};

// The body of the mail that sends the problems for analysis.
std::string ParseProblemsMailBody(const TParseErrorList& List);

} // namespace qfo
