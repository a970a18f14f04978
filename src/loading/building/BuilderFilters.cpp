/*
 * Turns the project's filter texts into lists of wildcard terms and tests each record's file stem,
 * query, referrer, status and client against them. A filter with no terms is stored as empty and
 * passes everything. The file filter keeps a second list in which "*." reads as "*", used for
 * stems without a dot. The host filter splits its terms into address masks and host names, and the
 * two tests share that split.
 */
#include "loading/building/BuilderFilters.h"

#include "model/Wildcards.h"

namespace qfo {

std::optional<TBuilderFilters::TTerms> TBuilderFilters::TermsOf(std::string_view text) {
    TTerms terms;
    for (const std::string_view term : SplitWildcardFilter(text))
        terms.emplace_back(term);
    // A text that yields no terms leaves the filter absent rather than holding an empty list.
    if (terms.empty())
        return std::nullopt;
    return terms;
}

void TBuilderFilters::SetFileFilter(std::string_view text) {
    file_ = TermsOf(text);
    fileWithoutExtension_ = file_;
    if (fileWithoutExtension_)
        for (std::string& term : *fileWithoutExtension_) {
            // A leading "+" or "-" is skipped before the comparison, so "-*." becomes "-*" as
            // well.
            const std::size_t sign = term.starts_with('-') || term.starts_with('+') ? 1 : 0;
            if (std::string_view(term).substr(sign) == "*.")
                term.pop_back();
        }
}

bool TBuilderFilters::PassesFile(std::string_view stem) const {
    // Without a filter the stem's bytes are not read here: they are the lanes' to read.
    if (!file_)
        return true;
    // A stem such as "index" is tested against the list where "*." reads as "*", while "page.html"
    // is tested against the terms as written.
    return Passes(stem.find('.') == std::string_view::npos ? fileWithoutExtension_ : file_, stem);
}

// An empty text passes a filter that holds an exclusion: a line without a query must not fall to a filter
// that only excludes some queries.
bool TBuilderFilters::Passes(const std::optional<TTerms>& terms, std::string_view text) {
    bool hasExclusion = false;
    return !terms || MatchesWildcardListEx(text, *terms, hasExclusion);
}

void TBuilderFilters::SetHostFilter(std::string_view text) {
    TTerms masks;
    TTerms names;
    for (const std::string_view term : SplitWildcardFilter(text))
        (IsIPMask(term) ? masks : names).emplace_back(term);
    // An empty group is stored as absent, so HasHostNameTerms is false when the text holds only
    // masks.
    addressMasks_ = masks.empty() ? std::nullopt : std::optional(std::move(masks));
    hostNames_ = names.empty() ? std::nullopt : std::optional(std::move(names));
}

bool TBuilderFilters::PassesStatus(std::int32_t status) const {
    // The status is matched as its decimal text, e.g. 404 as "404".
    return !status_ || Passes(status_, std::to_string(status));
}

bool TBuilderFilters::PassesAddressMasks(bool clientIsIP, const TIPAddress& address) const {
    // When name terms exist, the masks are tested later in PassesHostNames together with the
    // names.
    if (!clientIsIP || !addressMasks_ || hostNames_)
        return true;
    bool hasExclusion = false;
    return MatchesWildcardListEx(IPToStr(address), *addressMasks_, hasExclusion);
}

bool TBuilderFilters::PassesHostNames(const TIPAddress* address, std::string_view hostName) const {
    if (!hostNames_)
        return true;
    bool namesExclude = false;
    const bool names = MatchesWildcardListEx(hostName, *hostNames_, namesExclude);
    if (!addressMasks_ || !address)
        return names;
    bool masksExclude = false;
    const bool masks = MatchesWildcardListEx(IPToStr(*address), *addressMasks_, masksExclude);
    return (masks && names) || ((masks || names) && !masksExclude && !namesExclude);
}

} // namespace qfo
