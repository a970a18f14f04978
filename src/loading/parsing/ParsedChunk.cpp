#include "loading/parsing/ParsedChunk.h"

#include "loading/cache/CacheFileFormat.h"

namespace qfo {

void TParsedChunk::Reset(std::string_view text) {
    Text = text;
    UsedIncomingSiteName = false;
    Lines.clear();
    RecordCount = 0;
    CacheBytes.clear();
    quietLines_ = 0;
    recordPending_ = false;
    ProblemCount = 0;
    FirstHit = 0;
    LastHit = 0;
    HasHits = false;
    Error = nullptr;
}

void TParsedChunk::AddQuietLine(const TParsedLine& line) {
    quietLines_ += line.Lines;
}

void TParsedChunk::AppendPendingRecord() {
    if (recordPending_)
        CacheFile::AppendRecord(CacheBytes, Records[RecordCount - 1]);
    recordPending_ = false;
}

void TParsedChunk::EndLines() {
    AppendPendingRecord();
    if (ForCache && quietLines_ > 0)
        CacheFile::AppendLines(CacheBytes, quietLines_);
    quietLines_ = 0;
}

void TParsedChunk::AddProblem(TParsedLine& line, std::string_view text, std::string_view reason) {
    line.Kind = TParsedLine::Problem;
    line.Index = static_cast<std::uint32_t>(ProblemCount);
    TParsedProblem& problem = NextSlot(Problems, ProblemCount);
    problem.Line = text;
    problem.Reason = reason;
    if (ForCache) {
        EndLines();
        CacheFile::AppendProblem(CacheBytes, text, reason);
    }
}

TLogDataRec& TParsedChunk::NextRecord() {
    return SlotAfter(Records, RecordCount);
}

void TParsedChunk::FetchRecordsAhead() const {
    // A run's records keep their room from one use to the next, last touched a whole ring of runs before:
    // written cold, each of a line's texts waits for memory. The records lie in a row and come ahead by
    // themselves; their texts, each in a room of its own, are asked for some lines ahead.
    constexpr std::size_t TextsAhead = 3;
    if (RecordCount + TextsAhead < Records.size()) {
        const TLogDataRec& ahead = Records[RecordCount + TextsAhead];
        __builtin_prefetch(ahead.UriStem.data(), 1);
        __builtin_prefetch(ahead.Referrer.data(), 1);
        __builtin_prefetch(ahead.UserAgent.data(), 1);
    }
}

void TParsedChunk::KeepRecord(TParsedLine& line) {
    if (ForCache)
        EndLines();
    line.Kind = TParsedLine::Accepted;
    line.Index = static_cast<std::uint32_t>(RecordCount);
    TLogDataRec& kept = Records[RecordCount++];
    // The address field of a client known by name is whatever an earlier line left there; keep the
    // record the same however the lines were split up.
    if (!kept.ClientIsIP)
        kept.ClientIP = TIPAddress{};
    recordPending_ = ForCache;
}

} // namespace qfo
