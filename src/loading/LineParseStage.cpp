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

TParsedLine::TKind TLineParseStage::Route(TLogLineParser& parser, std::string_view line) const {
    if (std::all_of(line.begin(), line.end(), IsBlankOrControl))
        return TParsedLine::Ignored;
    if (IsDirective(line))
        return parser.ParseDirective(line) == TParseResult::Failed ? TParsedLine::Problem
                                                                   : TParsedLine::Ignored;
    if (line.starts_with('#'))
        return TParsedLine::Ignored;
    switch (parser.ParseLine(line)) {
    case TParseResult::Skipped:
        return TParsedLine::Ignored;
    case TParseResult::Failed:
        return TParsedLine::Problem;
    case TParseResult::Parsed:
        break;
    }
    if (parser.MultipleSites && !FOwnHosts.Empty() && !FOwnHosts.BelongsToSite(parser.SiteName, line))
        return TParsedLine::OtherSite;
    return TParsedLine::Accepted;
}

void TLineParseStage::ParseLine(TParsedChunk& chunk, std::string_view line, TParsedLine& parsed) const {
    TLogLineParser& parser = chunk.Parser;
    parsed.Kind = Route(parser, line);
    if (parsed.Kind == TParsedLine::Ignored)
        return;
    if (parsed.Kind == TParsedLine::Problem) {
        parsed.Index = static_cast<std::uint32_t>(chunk.ProblemCount);
        TParsedProblem& problem = NextSlot(chunk.Problems, chunk.ProblemCount);
        problem.Line = line;
        problem.Reason = parser.FailReason();
        return;
    }
    const TLogDataRec& record = parser.LogData;
    if (!chunk.HasHits || record.Time < chunk.FirstHit)
        chunk.FirstHit = record.Time;
    if (!chunk.HasHits || record.Time > chunk.LastHit)
        chunk.LastHit = record.Time;
    chunk.HasHits = true;
    if (parsed.Kind == TParsedLine::OtherSite)
        return;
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
