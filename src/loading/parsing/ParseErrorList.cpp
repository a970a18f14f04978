/*
 * Keeps a bounded head of the parse problems of a load and turns it into text. AddError counts
 * every problem and cuts its reason and line to their byte limits. It stores the problem only
 * until the count or the text budget is first exceeded; from then on the full flag makes every
 * later problem count only. GetText writes the kept items plus one line for the rest, and the mail
 * body is that text after three CRs.
 */
#include "loading/parsing/ParseErrorList.h"

#include "platform/Errors.h"

namespace qfo {
namespace {

// At most maxBytes of text, never ending inside a UTF-8 sequence.
std::string_view CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Steps back over continuation bytes (10xxxxxx), so the cut falls before the lead byte of a
    // sequence that maxBytes would split; text[end] exists because size exceeds maxBytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

const TParseError* TParseErrorList::AddError(std::string_view Reason, std::string_view Line) {
    ++totalCount_;
    const std::string_view reason = CutText(Reason, MaxKeptReasonBytes);
    const std::string_view line = CutText(Line, MaxKeptLineBytes);
    const std::size_t bytes = reason.size() + line.size();
    // Once set, full_ stays set until Clear, even for a later problem that would fit.
    full_ = full_ || items_.size() >= MaxKept || keptTextBytes_ + bytes > MaxKeptTextBytes;
    if (full_)
        return nullptr;
    keptTextBytes_ += bytes;
    return &items_.emplace_back(TParseError{std::string(reason), std::string(line)});
}

const TParseError& TParseErrorList::GetItem(std::size_t Index) const {
    if (Index >= items_.size())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[Index];
}

void TParseErrorList::Clear() {
    items_.clear();
    keptTextBytes_ = 0;
    totalCount_ = 0;
    full_ = false;
}

std::string TParseErrorList::GetText() const {
    std::string text;
    for (const TParseError& error : items_)
        text.append(error.Reason).append(" ::: ").append(error.Line).append("\r");
    if (NotKeptCount() > 0)
        text.append(NotKeptProblemsText(NotKeptCount())).append("\r");
    return text;
}

std::string NotKeptProblemsText(std::int64_t NotKept) {
    return "... and " + std::to_string(NotKept) + " more problems that were not kept";
}

std::string ParseProblemsMailBody(const TParseErrorList& List) {
    return "\r\r\r" + List.GetText();
}

} // namespace qfo
