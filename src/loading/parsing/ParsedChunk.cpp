/*
 * Fills one chunk's results line by line. Quiet lines are only counted; the next problem, record
 * or EndLines writes the pending run as one cache item. Problems and records take reused slots.
 * Every cache byte goes in through RoomFor, which re-points the kept records' text views whenever
 * it must reallocate.
 */
#include "loading/parsing/ParsedChunk.h"

#include "loading/cache/CacheFileFormat.h"

#include <algorithm>
#include <span>

namespace qfo {

void TParsedChunk::Reset(std::string_view text) {
    Text = text;
    UsedIncomingSiteName = false;
    Lines.clear();
    RecordCount = 0;
    CacheBytes.clear();
    quietLines_ = 0;
    ProblemCount = 0;
    FirstHit = 0;
    LastHit = 0;
    HasHits = false;
    Error = nullptr;
}

void TParsedChunk::AddQuietLine(const TParsedLine& line) {
    quietLines_ += line.Lines;
}

void TParsedChunk::EndLines() {
    // Without ForCache nothing is written, but the count still resets.
    if (ForCache && quietLines_ > 0)
        CacheFile::AppendLines(RoomFor(CacheFile::LinesItemSize), quietLines_);
    quietLines_ = 0;
}

void TParsedChunk::AddProblem(TParsedLine& line, std::string_view text, std::string_view reason) {
    line.Kind = TParsedLine::Problem;
    line.Index = static_cast<std::uint32_t>(ProblemCount);
    TParsedProblem& problem = NextSlot(Problems, ProblemCount);
    problem.Line = text;
    problem.Reason = reason;
    if (ForCache) {
        // Pending quiet lines go in first, so the cache keeps the lines in reading order.
        EndLines();
        CacheFile::AppendProblem(RoomFor(CacheFile::ProblemItemRoom(text, reason)), text, reason);
    }
}

void TParsedChunk::KeepRecord(TParsedLine& line, const TLogRecordView& record) {
    if (ForCache)
        EndLines();
    // Room is made before the append, so AppendRecord never has to grow CacheBytes while the kept
    // record's texts are being placed in it.
    std::string& bytes = RoomFor(CacheFile::RecordItemSize(record));
    line.Kind = TParsedLine::Accepted;
    line.Index = static_cast<std::uint32_t>(RecordCount);
    TLogRecordView& kept = NextSlot(Records, RecordCount);
    kept = record;
    CacheFile::AppendRecord(bytes, kept);
}

std::string& TParsedChunk::RoomFor(std::size_t size) {
    if (CacheBytes.capacity() - CacheBytes.size() >= size)
        return CacheBytes;
    std::string grown;
    // Growth at least doubles: capacity 100 and size 90, needing 30, reserves max(200, 120) = 200.
    grown.reserve(std::max(2 * CacheBytes.capacity(), CacheBytes.size() + size));
    grown.append(CacheBytes);
    // A text outside the bytes ("-", at a constant) stays where it points.
    const auto follow = [&](std::string_view& text) {
        // Unsigned subtraction: a view before the buffer wraps to a huge value, and one after it
        // exceeds size. Only views within [data, data + size] move, so "-" constants stay.
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(text.data()) -
                                  reinterpret_cast<std::uintptr_t>(CacheBytes.data());
        if (at <= CacheBytes.size())
            text = {grown.data() + at, text.size()};
    };
    for (TLogRecordView& record : std::span(Records.data(), RecordCount)) {
        follow(record.ClientHost);
        follow(record.UserName);
        follow(record.UriStem);
        follow(record.UriQuery);
        follow(record.UserAgent);
        follow(record.Cookie);
        follow(record.Referrer);
    }
    // The old buffer is released only after every view points into the new one.
    CacheBytes.swap(grown);
    return CacheBytes;
}

} // namespace qfo
