#include "model/Path.h"

#include "model/Wildcards.h"

#include <algorithm>

namespace qfo {

TPathItem::TPathItem(std::span<TCsUriStemItem* const> stems)
    : Stems(stems.begin(), stems.end()) {
    ComputeHash();
}

void TPathItem::ComputeHash() {
    std::uint32_t hash = 0;
    for (const TCsUriStemItem* stem : Stems)
        hash = ((stem->GetIdentity() ^ hash) >> 1) | ((hash & 1u) << 31);
    Hash = hash;
}

std::string PathText(std::span<const TCsUriStemItem* const> stems) {
    if (stems.empty())
        return "[ Not visited page or file ]";
    std::string text;
    for (const TCsUriStemItem* stem : stems) {
        if (!text.empty())
            text += "  > ";
        text += stem->Text;
    }
    return text;
}

std::string TPathItem::GetText() const {
    return PathText(Stems);
}

bool TPathItem::MatchesSteps(const std::vector<std::string>& steps) const {
    if (steps.empty())
        return true;
    // A "*" step matches a stem like any mask and lets the next step pass stems by until one matches it;
    // leading "*" steps let the first step do so. A stem matching a step may also be passed by under such
    // a run, so every way of assigning stems to steps is tried: failed[step][stem] remembers the places
    // already known not to lead to a match, which keeps the search at steps x stems.
    const std::size_t count = Stems.size();
    std::size_t first = 0;
    while (first < steps.size() && steps[first] == "*")
        ++first;
    std::size_t stars = steps.size(); // from here on every step is "*"
    while (stars > 0 && steps[stars - 1] == "*")
        --stars;
    const bool endsWithStar = steps.back() == "*";
    std::vector<bool> failed(steps.size() * (count + 1), false);
    const auto rest = [&](const auto& self, std::size_t step, std::size_t stem) -> bool {
        // Only "*" steps remain: passed over, taking the remaining stems when the last step is "*".
        if (step >= stars)
            return stem == count || endsWithStar;
        if (stem == count || failed[step * (count + 1) + stem])
            return false;
        const bool runAllowed = step == first ? first > 0 : steps[step - 1] == "*";
        if (MatchesStoredMask(Stems[stem]->Text, steps[step]) && self(self, step + 1, stem + 1))
            return true;
        if (runAllowed && self(self, step, stem + 1))
            return true;
        failed[step * (count + 1) + stem] = true;
        return false;
    };
    return rest(rest, first, 0);
}

int TPathList::Compare(const TPathItem& a, const TPathItem& b) const {
    if (a.Hash != b.Hash)
        return a.Hash < b.Hash ? -1 : 1;
    const auto identity = [](const TCsUriStemItem* stem) { return stem->GetIdentity(); };
    const auto order =
        std::ranges::lexicographical_compare(a.Stems, b.Stems, std::less<>(), identity, identity);
    if (order)
        return -1;
    return std::ranges::lexicographical_compare(b.Stems, a.Stems, std::less<>(), identity, identity) ? 1 : 0;
}

TPathList::THashedStems TPathList::Hashed(std::span<TCsUriStemItem* const> stems) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ stems.size();
    for (const TCsUriStemItem* stem : stems) {
        hash ^= stem->GetIdentity();
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
    }
    return {stems, static_cast<std::size_t>(hash)};
}

TPathItem* TPathList::Find(std::span<TCsUriStemItem* const> stems) const {
    return Find(Hashed(stems));
}

TPathItem* TPathList::Find(const THashedStems& stems) const {
    return index_.Find(stems.Hash,
                       [&](const TPathItem& path) { return std::ranges::equal(path.Stems, stems.Stems); });
}

TPathItem* TPathList::FindOrAdd(std::span<TCsUriStemItem* const> stems) {
    const THashedStems hashed = Hashed(stems);
    if (TPathItem* found = Find(hashed))
        return found;
    return Append(std::make_unique<TPathItem>(stems), hashed.Hash);
}

TPathItem* TPathList::FindOrAdd(std::unique_ptr<TPathItem>& candidate, std::size_t hash) {
    if (TPathItem* found = Find({candidate->Stems, hash}))
        return found;
    return Append(std::move(candidate), hash);
}

TPathItem* TPathList::Append(std::unique_ptr<TPathItem> path, std::size_t hash) {
    TPathItem* stored = path.get();
    Add(std::move(path));
    index_.Insert(stored, hash);
    return stored;
}

void TPathList::Delete(int index) {
    const TPathItem* path = GetItem(index);
    index_.Erase(path, Hashed(path->Stems).Hash);
    TSortedObjectList::Delete(index);
}

void TPathList::Clear() {
    index_.Reset(0);
    TSortedObjectList::Clear();
}

} // namespace qfo
