/*
 * Holds a report's parameter pages and runs sessions and hits through them. LoadParams and
 * SaveParams pass one TParamList to each page in turn, and each page's lock flag travels under a
 * key built from its class name. Filtering first takes the pages that cannot be skipped, then
 * keeps the items that every such page passes. Sessions are tested in parts on several threads and
 * rejoined in source order, while hits are tested on one thread.
 */
#include "reports/ParameterFrame.h"

#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/Session.h"
#include "model/SessionList.h"
#include "platform/ParallelFor.h"

#include <algorithm>
#include <cctype>

namespace qfo {

std::string TParameterSubFrame::LockKey() const {
    std::string key = ClassName();
    // The class name is upper-cased and "LOCK" appended; for example, a class name "Date" gives
    // "DATELOCK".
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key + "LOCK";
}

void TParameterSubFrame::LoadFrom(const TParamList& list) {
    Locked = list.Value(LockKey()) == "1";
}

void TParameterSubFrame::SaveTo(TParamList& list) {
    // An unlocked page writes an empty value, which removes the key rather than storing "0".
    // CacheSettings follows every save, so the page's tests see the settings just written.
    list.SetValue(LockKey(), Locked ? "1" : "");
    CacheSettings();
}

void TParameterFrame::AddPage(std::unique_ptr<TParameterSubFrame> page) {
    // A page added after SetModel still gets the current model.
    page->SetModel(model_);
    pages_.push_back(std::move(page));
}

void TParameterFrame::SetModel(TQuarryModel* model) {
    model_ = model;
    for (const auto& page : pages_)
        page->SetModel(model);
}

void TParameterFrame::LoadParams(const TParamList& list) {
    for (const auto& page : pages_) {
        page->LoadFrom(list);
        // Opened is decided after LoadFrom, so it reflects the list just read.
        page->Opened = !page->IsDefault() || page->AlwaysOpen;
    }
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

bool PassesSession(const std::vector<TParameterSubFrame*>& pages, TSessionItem& session) {
    return std::all_of(pages.begin(), pages.end(),
                       [&](TParameterSubFrame* page) { return page->TestSession(session); });
}

bool PassesHit(const std::vector<TParameterSubFrame*>& pages, TLogItem& hit) {
    return std::all_of(pages.begin(), pages.end(),
                       [&](TParameterSubFrame* page) { return page->TestHit(hit); });
}

template <class Hits>
std::vector<TLogItem*> FilterHitRange(const Hits& hits, std::size_t count,
                                      const std::vector<TParameterSubFrame*>& pages) {
    std::vector<TLogItem*> passed;
    passed.reserve(count);
    for (TLogItem* hit : hits)
        if (PassesHit(pages, *hit))
            passed.push_back(hit);
    return passed;
}

// A session is tested by one thread only, and a page's session test reads what CacheSettings prepared and the
// model and writes at most the session's own cached figures (robot verdicts are all decided once a load
// ends), so parts of a long list run side by side; the passed sessions keep the list's order. (The hits of
// one session may lie in different parts, so hits are tested on one thread.)
template <class At>
std::vector<TSessionItem*> FilterSessionRange(std::size_t count, At at,
                                              const std::vector<TParameterSubFrame*>& pages) {
    std::vector<TSessionItem*> all;
    all.reserve(count);
    // With no active page every session passes, so the list is copied without threads.
    if (pages.empty()) {
        for (std::size_t i = 0; i < count; ++i)
            all.push_back(at(i));
        return all;
    }
    // Each part has its own output vector, so no two threads write the same one. For example,
    // 40000 sessions make 3 parts of 16384, 16384 and 7232.
    constexpr std::size_t PartSize = 16384;
    std::vector<std::vector<TSessionItem*>> passed((count + PartSize - 1) / PartSize);
    ParallelFor(
        passed.size(),
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t part = begin; part < end; ++part)
                for (std::size_t i = part * PartSize; i < std::min(count, (part + 1) * PartSize); ++i)
                    if (TSessionItem* session = at(i); PassesSession(pages, *session))
                        passed[part].push_back(session);
        },
        1);
    // Joining the parts in index order restores the source order.
    for (const auto& part : passed)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

std::vector<TSessionItem*> TParameterFrame::FilterSessions(const TSessionList& source) {
    return FilterSessionRange(
        static_cast<std::size_t>(source.Count()), [&](std::size_t i) { return *(source.begin() + i); },
        ActivePages());
}

std::vector<TSessionItem*> TParameterFrame::FilterSessions(const std::vector<TSessionItem*>& source) {
    return FilterSessionRange(
        source.size(), [&](std::size_t i) { return source[i]; }, ActivePages());
}

void TParameterFrame::KeepPassingHits(TSortVector<TLogItem*>& hits) {
    // erase_if keeps the survivors in their order; with no active page nothing is tested.
    const std::vector<TParameterSubFrame*> pages = ActivePages();
    if (!pages.empty())
        std::erase_if(hits, [&](TLogItem* hit) { return !PassesHit(pages, *hit); });
}

std::vector<TSessionItem*> TParameterFrame::FilterModelSessions() {
    // Without a model or a session set the result is empty.
    if (!model_ || !model_->Sessions)
        return {};
    return FilterSessions(*model_->Sessions);
}

std::vector<TLogItem*> TParameterFrame::FilterModelHits() {
    if (!model_ || !model_->Hits)
        return {};
    // The hit count serves only to reserve the result.
    return FilterHitRange(*model_->Hits, static_cast<std::size_t>(model_->Hits->Count()), ActivePages());
}

} // namespace qfo
