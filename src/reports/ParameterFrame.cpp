#include "reports/ParameterFrame.h"

#include "model/Session.h"
#include "model/SessionList.h"

#include <algorithm>
#include <cctype>

namespace qfo {

std::string TParameterSubFrame::LockKey() const {
    std::string key = ClassName();
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key + "LOCK";
}

void TParameterSubFrame::LoadFrom(const TParamList& list) {
    Locked = list.Value(LockKey()) == "1";
}

void TParameterSubFrame::SaveTo(TParamList& list) {
    list.SetValue(LockKey(), Locked ? "1" : "");
    CacheSettings();
}

void TParameterFrame::LoadParams(const TParamList& list) {
    for (const auto& page : pages_)
        page->LoadFrom(list);
}

void TParameterFrame::SaveParams(TParamList& list) {
    for (const auto& page : pages_)
        page->SaveTo(list);
}

void TParameterFrame::SaveLockedPages(TParamList& list) {
    for (const auto& page : pages_)
        if (page->Locked)
            page->SaveTo(list);
}

std::vector<TParameterSubFrame*> TParameterFrame::ActivePages() const {
    std::vector<TParameterSubFrame*> active;
    for (const auto& page : pages_)
        if (!page->CanSkip())
            active.push_back(page.get());
    return active;
}

namespace {

template <class Item, class Range, class Test>
std::vector<Item*> Filter(const Range& source, const std::vector<TParameterSubFrame*>& pages, Test test) {
    std::vector<Item*> passed;
    passed.reserve(static_cast<std::size_t>(std::distance(source.begin(), source.end())));
    for (Item* item : source)
        if (std::all_of(pages.begin(), pages.end(),
                        [&](TParameterSubFrame* page) { return test(*page, *item); }))
            passed.push_back(item);
    return passed;
}

} // namespace

std::vector<TSessionItem*> TParameterFrame::FilterSessions(const TSessionList& source) {
    return Filter<TSessionItem>(
        source, ActivePages(), [](TParameterSubFrame& page, TSessionItem& s) { return page.TestSession(s); });
}

std::vector<TSessionItem*> TParameterFrame::FilterSessions(const std::vector<TSessionItem*>& source) {
    return Filter<TSessionItem>(
        source, ActivePages(), [](TParameterSubFrame& page, TSessionItem& s) { return page.TestSession(s); });
}

std::vector<TLogItem*> TParameterFrame::FilterHits(const std::vector<TLogItem*>& source) {
    return Filter<TLogItem>(source, ActivePages(),
                            [](TParameterSubFrame& page, TLogItem& hit) { return page.TestHit(hit); });
}

} // namespace qfo
