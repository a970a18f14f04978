/*
 * Holds the Referrer page's four filter texts and its AND/OR choice, and compiles them in
 * CacheSettings into the set of the model's referrers they allow; TestSession and TestHit then
 * look that set up. Referrer and group terms always add to the set; phrase and word terms add
 * under OR and narrow under AND. With no set, because the page is at its default or there is no
 * model or referrer list, every test passes. CacheSettings must run after the values change for
 * the tests to see them.
 */
#include "reports/RefererParameter.h"

#include "model/LogItem.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SearchEngine.h"
#include "model/Session.h"
#include "model/Wildcards.h"
#include "reports/PageValues.h"

#include <algorithm>

namespace qfo {
namespace {

// The special referrer a filter text names on its own, quotes allowed; nil for any other text.
TRefererItem* SpecialReferer(const TQuarryModel& model, std::string_view filter) {
    // Only a text equal, after CleanMask, to the unknown or direct referrer's text names that
    // referrer; a mask that merely matches it does not.
    const std::string_view text = CleanMask(filter);
    if (text == UnknownRefererText)
        return model.UnknownReferer;
    if (text == DirectRefererText)
        return model.DirectReferer;
    return nullptr;
}

void EraseIf(TRefererParameter::TRefererSet& set, auto predicate) {
    // erase returns the next element, so the iterator stays valid while removing.
    for (auto at = set.begin(); at != set.end();)
        at = predicate(*at) ? set.erase(at) : std::next(at);
}

// False for a referrer without a phrase; true when any word of its phrase is among the matched
// words.
bool HasWordIn(const TRefererItem& referer, const std::unordered_set<const TSearchEngineWordItem*>& words) {
    return referer.Phrase &&
           std::any_of(referer.Phrase->Words.begin(), referer.Phrase->Words.end(),
                       [&](const TSearchEngineWordItem* word) { return words.contains(word); });
}

} // namespace

void TRefererParameter::LoadFrom(const TParamList& list) {
    TParameterSubFrame::LoadFrom(list);
    Referer = list.Value("REFERER");
    RefererGroup = list.Value("REFERERGROUP");
    SearchPhrase = list.Value("SEARCHPHRASE");
    SearchWord = list.Value("SEARCHWORD");
    OrLogic = list.Value("REFLOGICAL") == "OR";
}

void TRefererParameter::SaveTo(TParamList& list) {
    TParameterSubFrame::SaveTo(list);
    list.SetValue("REFERER", Referer);
    list.SetValue("REFERERGROUP", RefererGroup);
    list.SetValue("SEARCHPHRASE", SearchPhrase);
    list.SetValue("SEARCHWORD", SearchWord);
    list.SetValue("REFLOGICAL", OrLogic ? "OR" : "AND");
}

bool TRefererParameter::IsDefault() const {
    return Referer.empty() && RefererGroup.empty() && SearchPhrase.empty() && SearchWord.empty();
}

void TRefererParameter::CacheSettings() {
    // Cleared first, so a page now at its default, or without a model, restricts nothing rather
    // than keeping the last set.
    allowed_.reset();
    if (IsDefault() || !Model() || !Model()->Referers)
        return;
    const TQuarryModel& model = *Model();
    const TRefererList& referers = *model.Referers;
    auto allowed = std::make_unique<TRefererSet>();
    const auto addEvery = [&](auto predicate) {
        for (const TRefererItem* referer : referers)
            if (predicate(*referer))
                allowed->insert(referer);
    };
    if (!Referer.empty()) {
        // A special referrer is inserted on its own instead of being matched as a mask over the
        // list.
        if (const TRefererItem* special = SpecialReferer(model, Referer))
            allowed->insert(special);
        else {
            const TWildcardFilter filter(Referer);
            addEvery([&](const TRefererItem& referer) { return filter.Matches(referer.Text); });
        }
    }
    if (!RefererGroup.empty()) {
        if (const TRefererItem* special = SpecialReferer(model, RefererGroup))
            allowed->insert(special);
        else {
            const auto groups = MatchingItems<TRefererGroupItem>(model.RefererGroups.get(), RefererGroup);
            addEvery([&](const TRefererItem& referer) { return groups.contains(referer.Group); });
        }
    }
    // Under AND a phrase or word narrows what the referrer terms allowed, or every referrer when they allowed
    // none.
    const auto narrow = [&](auto keep) {
        if (allowed->empty())
            addEvery([](const TRefererItem&) { return true; });
        EraseIf(*allowed, [&](const TRefererItem* referer) { return !keep(*referer); });
    };
    if (!SearchPhrase.empty()) {
        const auto phrases = MatchingItems<TSearchEnginePhraseItem>(model.SearchPhrases.get(), SearchPhrase);
        const auto hasPhrase = [&](const TRefererItem& referer) {
            return referer.Phrase && phrases.contains(referer.Phrase);
        };
        if (OrLogic)
            addEvery(hasPhrase);
        else
            narrow(hasPhrase);
    }
    if (!SearchWord.empty()) {
        const auto words = MatchingItems<TSearchEngineWordItem>(model.SearchWords.get(), SearchWord);
        const auto hasWord = [&](const TRefererItem& referer) { return HasWordIn(referer, words); };
        if (OrLogic)
            addEvery(hasWord);
        else
            narrow(hasWord);
    }
    // An empty set is still kept, so terms that match no referrer make every test fail rather than
    // pass.
    allowed_ = std::move(allowed);
}

bool TRefererParameter::TestSession(TSessionItem& session) {
    // A session is judged by the referrer GetReferer gives it from the model, and a hit by its own
    // referrer, so one page filters both levels.
    return !allowed_ || allowed_->contains(session.GetReferer(*Model()));
}

bool TRefererParameter::TestHit(const TLogItem& hit) {
    return !allowed_ || allowed_->contains(hit.Referer.Get());
}

} // namespace qfo
