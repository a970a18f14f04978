#pragma once

#include "loading/building/OwnHosts.h"
#include "loading/parsing/ParsedChunk.h"

#include <string_view>

namespace qfo {

// What a line is before it reaches the model: empty lines, comments and directives add nothing; a line
// that does not parse is a problem; with several sites in one log only the own site's lines count. Runs
// on any thread: it touches nothing but the chunk.
class TLineParseStage {
public:
    // ownHosts: the project's own hosts; their test applies only when the parser reads several sites.
    explicit TLineParseStage(const TOwnHosts& ownHosts)
        : ownHosts_(ownHosts) {}

    // Parses every line of the chunk's text, from the chunk's parser state.
    void Parse(TParsedChunk& chunk) const;
    // What one line is, with the parser's state moved on by it: for a problem the parser's FailReason says
    // why, and a line that parsed left its record in `record`, its texts good until the parser's next
    // line. Every way lines reach the model routes them here.
    TParsedLine::TKind Route(TLogLineParser& parser, std::string_view line, TLogRecordView& record) const;
    // The same into a record that owns its texts.
    TParsedLine::TKind Route(TLogLineParser& parser, std::string_view line, TLogDataRec& record) const;

    // "#Fields:" and "#Date:" lines: the lines that change the parser's state for the lines after them.
    static bool IsDirective(std::string_view line);

private:
    void ParseLine(TParsedChunk& chunk, std::string_view line, TParsedLine& parsed) const;

    const TOwnHosts& ownHosts_;
};

} // namespace qfo
