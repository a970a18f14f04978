/*
 * Clears a chunk for reuse with new text, dropping every result of its last parse.
 */
#include "loading/ParsedChunk.h"

namespace qfo {

void TParsedChunk::Reset(std::string_view text) {
    Text = text;
    UsedIncomingSiteName = false;
    Lines.clear();
    RecordCount = 0;
    CacheBytes.clear();
    ProblemCount = 0;
    FirstHit = 0;
    LastHit = 0;
    HasHits = false;
    Error = nullptr;
}

} // namespace qfo
