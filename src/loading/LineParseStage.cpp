#include "loading/LineParseStage.h"

#include "loading/CacheFileFormat.h"
#include "loading/LogLineCutter.h"

#include <algorithm>

namespace qfo {
namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

template <typename T>
T& NextSlot(std::vector<T>& items, std::size_t& count) {
    if (count == items.size())
        items.emplace_back();
    return items[count++];
}

} // namespace

bool TLineParseStage::IsDirective(std::string_view line) {
    return line.starts_with("#Fields:") || line.starts_with("#Date:");
}

void TLineParseStage::Parse(TParsedChunk& chunk) const {
    chunk.IncomingSiteName = chunk.Parser.SiteName;
    bool siteNameChanged = false;
    std::string_view rest = chunk.Text;
    while (!rest.empty()) {
        const TCutLine cut = CutLine(rest);
        rest.remove_prefix(cut.Consumed);
        TParsedLine& parsed = chunk.Lines.emplace_back();
        parsed.Bytes = static_cast<std::uint32_t>(cut.Consumed);
        ParseLine(chunk, cut.Text, parsed);
        // A line of a log with several sites reads the site name left by the lines before it.
        if (chunk.Parser.MultipleSites && parsed.Kind != TParsedLine::Ignored && !siteNameChanged) {
            if (chunk.Parser.SiteName != chunk.IncomingSiteName)
                siteNameChanged = true;
            else
                chunk.UsedIncomingSiteName = true;
        }
    }
}

void TLineParseStage::ParseLine(TParsedChunk& chunk, std::string_view line, TParsedLine& parsed) const {
    if (std::all_of(line.begin(), line.end(), IsBlankOrControl))
        return;
    TLogLineParser& parser = chunk.Parser;
    const auto addProblem = [&] {
        parsed.Kind = TParsedLine::Problem;
        parsed.Index = static_cast<std::uint32_t>(chunk.ProblemCount);
        TParsedProblem& problem = NextSlot(chunk.Problems, chunk.ProblemCount);
        problem.Line = line;
        problem.Reason = parser.FailReason();
    };
    if (IsDirective(line)) {
        // A directive that cannot be read leaves the lines after it without their dates or columns; in other
        // logs such a line is a comment.
        if (parser.ParseDirective(line) == TParseResult::Failed && parser.Format == TLogLineParser::FormatW3C)
            addProblem();
        return;
    }
    if (line.starts_with('#'))
        return;
    switch (parser.ParseLine(line)) {
    case TParseResult::Skipped:
        return;
    case TParseResult::Failed:
        addProblem();
        return;
    case TParseResult::Parsed:
        break;
    }
    const TLogDataRec& record = parser.LogData;
    if (!chunk.HasHits || record.Time < chunk.FirstHit)
        chunk.FirstHit = record.Time;
    if (!chunk.HasHits || record.Time > chunk.LastHit)
        chunk.LastHit = record.Time;
    chunk.HasHits = true;
    if (parser.MultipleSites && !FOwnHosts.Empty() && !FOwnHosts.BelongsToSite(parser.SiteName, line)) {
        parsed.Kind = TParsedLine::OtherSite;
        return;
    }
    parsed.Kind = TParsedLine::Accepted;
    parsed.Index = static_cast<std::uint32_t>(chunk.RecordCount);
    TLogDataRec& kept = NextSlot(chunk.Records, chunk.RecordCount);
    kept = record;
    // The address field of a client known by name is whatever an earlier line left there; keep the
    // record the same however the lines were split up.
    if (!kept.ClientIsIP)
        kept.ClientIP = TIPAddress{};
    if (chunk.ForCache)
        CacheFile::AppendRecord(chunk.CacheBytes, kept);
}

} // namespace qfo
