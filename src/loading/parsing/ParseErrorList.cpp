#include "loading/parsing/ParseErrorList.h"

#include "platform/Errors.h"

namespace qfo {
namespace {

// At most maxBytes of text, never ending inside a UTF-8 sequence.
std::string_view CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

const TParseError* TParseErrorList::AddError(std::string_view Reason, std::string_view Line) {
    ++FTotalCount;
    const std::string_view reason = CutText(Reason, MaxKeptReasonBytes);
    const std::string_view line = CutText(Line, MaxKeptLineBytes);
    const std::size_t bytes = reason.size() + line.size();
    FFull = FFull || FItems.size() >= MaxKept || FKeptTextBytes + bytes > MaxKeptTextBytes;
    if (FFull)
        return nullptr;
    FKeptTextBytes += bytes;
    return &FItems.emplace_back(TParseError{std::string(reason), std::string(line)});
}

const TParseError& TParseErrorList::GetItem(std::size_t Index) const {
    if (Index >= FItems.size())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index];
}

void TParseErrorList::Clear() {
    FItems.clear();
    FKeptTextBytes = 0;
    FTotalCount = 0;
    FFull = false;
}

std::string TParseErrorList::GetText() const {
    std::string text;
    for (const TParseError& error : FItems)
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
