/*
 * Keeps a load's parse problems up to a cap while counting every one, and renders the kept ones as
 * text.
 */
#include "loading/ParseErrorList.h"

#include "platform/Errors.h"

namespace qfo {

const TParseError* TParseErrorList::AddError(std::string_view Reason, std::string_view Line) {
    ++FTotalCount;
    // The 100,001st problem raises TotalCount but is not stored, and the caller gets nullptr.
    if (FItems.size() >= MaxKept)
        return nullptr;
    // A deque keeps earlier elements in place on emplace_back, so the returned pointer holds until
    // Clear.
    return &FItems.emplace_back(
        TParseError{std::string(Reason), std::string(Line.substr(0, MaxKeptLineBytes))});
}

const TParseError& TParseErrorList::GetItem(std::size_t Index) const {
    if (Index >= FItems.size())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index];
}

void TParseErrorList::Clear() {
    FItems.clear();
    FTotalCount = 0;
}

std::string TParseErrorList::GetText() const {
    std::string text;
    for (const TParseError& error : FItems)
        text.append(error.Reason).append(" ::: ").append(error.Line).append("\r");
    return text;
}

std::string ParseProblemsMailBody(const TParseErrorList& List) {
    return "\r\r\r" + List.GetText();
}

} // namespace qfo
