/*
 * Sorts each line of a chunk's text into a kind and files it into the chunk. Parse cuts the text
 * into lines and hands each to ParseLine. ParseLine asks Route for the line's kind, then stores
 * the line as quiet, as a problem with the parser's reason, or as a kept record. The chunk's
 * parser carries dates, columns and site name from line to line, so lines must be routed in their
 * order.
 */
#include "loading/parsing/LineParseStage.h"

#include "loading/reading/LogLineCutter.h"

#include <algorithm>

namespace qfo {
namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

bool TLineParseStage::IsDirective(std::string_view line) {
    return line.starts_with("#Fields:") || line.starts_with("#Date:");
}

void TLineParseStage::Parse(TParsedChunk& chunk) const {
    // Saved before any line moves the parser on, so the loop can tell whether lines were read
    // under the site name the chunk began with.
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
            // Once the name differs from the incoming one, siteNameChanged ends these tests, so
            // UsedIncomingSiteName says only whether a counted line came before the first change.
            if (chunk.Parser.SiteName != chunk.IncomingSiteName)
                siteNameChanged = true;
            else
                chunk.UsedIncomingSiteName = true;
        }
    }
    chunk.EndLines();
}

TParsedLine::TKind TLineParseStage::Route(TLogLineParser& parser, std::string_view line,
                                          TLogDataRec& record) const {
    TLogRecordView view;
    const TParsedLine::TKind kind = Route(parser, line, view);
    // Ignored and problem lines leave `record` as it was.
    if (kind == TParsedLine::Accepted || kind == TParsedLine::OtherSite)
        record = view.As<std::string>();
    return kind;
}

TParsedLine::TKind TLineParseStage::Route(TLogLineParser& parser, std::string_view line,
                                          TLogRecordView& record) const {
    // An empty line counts too, since all_of over no bytes is true.
    if (std::all_of(line.begin(), line.end(), IsBlankOrControl))
        return TParsedLine::Ignored;
    if (IsDirective(line)) {
        // A directive that cannot be read leaves the lines after it without their dates or columns; in other
        // logs such a line is a comment.
        const bool failed = parser.ParseDirective(line) == TParseResult::Failed;
        return failed && parser.Format == TLogLineParser::FormatW3C ? TParsedLine::Problem
                                                                    : TParsedLine::Ignored;
    }
    if (line.starts_with('#'))
        return TParsedLine::Ignored;
    switch (parser.ParseLine(line, record)) {
    case TParseResult::Skipped:
        return TParsedLine::Ignored;
    case TParseResult::Failed:
        return TParsedLine::Problem;
    case TParseResult::Parsed:
        break;
    }
    // With no own hosts every parsed line is accepted.
    if (parser.MultipleSites && !ownHosts_.Empty() && !ownHosts_.BelongsToSite(parser.SiteName, line))
        return TParsedLine::OtherSite;
    return TParsedLine::Accepted;
}

void TLineParseStage::ParseLine(TParsedChunk& chunk, std::string_view line, TParsedLine& parsed) const {
    TLogLineParser& parser = chunk.Parser;
    TLogRecordView record;
    parsed.Kind = Route(parser, line, record);
    if (parsed.Kind == TParsedLine::Ignored) {
        chunk.AddQuietLine(parsed);
        return;
    }
    if (parsed.Kind == TParsedLine::Problem) {
        chunk.AddProblem(parsed, line, parser.FailReason());
        return;
    }
    // Other-site lines widen the hit range too, though only accepted lines keep their record;
    // HasHits lets the first hit set both ends.
    if (!chunk.HasHits || record.Time < chunk.FirstHit)
        chunk.FirstHit = record.Time;
    if (!chunk.HasHits || record.Time > chunk.LastHit)
        chunk.LastHit = record.Time;
    chunk.HasHits = true;
    if (parsed.Kind == TParsedLine::OtherSite)
        chunk.AddQuietLine(parsed);
    else
        chunk.KeepRecord(parsed, record);
}

} // namespace qfo
