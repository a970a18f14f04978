#pragma once

#include "loading/parsing/LogDataRec.h"
#include "loading/parsing/LogLineParser.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The item after the first `count` of a vector whose items keep their room from one use to the next.
template <typename T>
T& SlotAfter(std::vector<T>& items, std::size_t count) {
    if (count == items.size())
        items.emplace_back();
    return items[count];
}

// The same, counted among the first.
template <typename T>
T& NextSlot(std::vector<T>& items, std::size_t& count) {
    T& slot = SlotAfter(items, count);
    ++count;
    return slot;
}

// What parsing made of one line, in reading order.
struct TParsedLine {
    enum TKind : std::uint8_t {
        Ignored,   // empty, a comment or directive, or a line the parser passes over
        Problem,   // failed to parse: Problems[Index]
        OtherSite, // parsed, but another site's line
        Accepted,  // parsed and of the site: Records[Index]
    };
    TKind Kind = Ignored;
    std::uint32_t Index = 0;
    std::uint32_t Bytes = 0; // the line with its line break, or a cached line's item
    std::uint32_t Lines = 1; // a cache keeps runs of ignored lines as one
};

struct TParsedProblem {
    std::string_view Line; // into the block, which the loader holds until the chunk is committed
    std::string Reason;
};

// A run of whole lines of one block, parsed apart from the others and committed in order. Parser holds the
// state the run starts from (format, columns, default date, site name) and, once parsed, the state it ends
// with. Records and reasons keep their capacity from one use to the next.
class TParsedChunk {
public:
    explicit TParsedChunk(const TLogParserOptions& options)
        : Parser(options) {}

    // Empties the results for the given lines.
    void Reset(std::string_view text);

    // What each line came to, in reading order. With ForCache, every line also goes to CacheBytes, and
    // EndLines must follow the last one.
    void AddQuietLine(const TParsedLine& line); // a line that adds nothing: Ignored or OtherSite
    void AddProblem(TParsedLine& line, std::string_view text, std::string_view reason);
    // Keeps the line's record, its texts copied into CacheBytes.
    void KeepRecord(TParsedLine& line, const TLogRecordView& record);
    void EndLines();

    std::string_view Text;
    TLogLineParser Parser;
    // The site name the run was parsed from; the commit parses again when the real one differs and the run
    // used it.
    std::string IncomingSiteName;
    bool UsedIncomingSiteName = false;

    std::vector<TParsedLine> Lines;
    std::vector<TLogRecordView> Records; // the first RecordCount are this run's
    std::size_t RecordCount = 0;
    // The run's records in the cache's form, where the records' texts lie (but "-", at a constant). When the
    // load writes a cache (ForCache), the run's other lines are there too, made where they are parsed so that
    // the cache writer only copies them.
    bool ForCache = false;
    std::string CacheBytes;
    std::vector<TParsedProblem> Problems;
    std::size_t ProblemCount = 0;
    // Earliest and latest time of the lines the parser accepted, of any site.
    TDateTime FirstHit = 0;
    TDateTime LastHit = 0;
    bool HasHits = false;

    // Set by a parse that failed as a whole (out of memory); the commit raises it.
    std::exception_ptr Error;

private:
    // CacheBytes with room for `size` more bytes; the kept records' texts follow their bytes when they move.
    // Every item goes in through it.
    std::string& RoomFor(std::size_t size);

    // Quiet lines not in CacheBytes yet: a run of them is one item.
    std::uint32_t quietLines_ = 0;
};

} // namespace qfo
