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

std::string TPathItem::GetText() const {
    if (Stems.empty())
        return "[ Not visited page or file ]";
    std::string text;
    for (const TCsUriStemItem* stem : Stems) {
        if (!text.empty())
            text += "  > ";
        text += stem->Text;
    }
    return text;
}

bool TPathItem::MatchesSteps(const std::vector<std::string>& steps) const {
    if (steps.empty())
        return true;
    std::size_t step = 0;
    bool runAllowed = false;
    while (step < steps.size() && steps[step] == "*") {
        ++step;
        runAllowed = true;
    }
    if (step == steps.size())
        return true;
    // Greedy: a stem that matches the current step is always taken by it.
    std::size_t stem = 0;
    while (stem < Stems.size() && step < steps.size()) {
        if (MatchesStoredMask(Stems[stem]->Text, steps[step])) {
            runAllowed = steps[step] == "*";
            ++stem;
            ++step;
        } else if (runAllowed) {
            ++stem;
        } else {
            return false;
        }
    }
    while (step < steps.size() && steps[step] == "*")
        ++step;
    if (step < steps.size())
        return false;
    return stem == Stems.size() || steps.back() == "*";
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

TPathItem* TPathList::Find(std::span<TCsUriStemItem* const> stems) const {
    const auto found = index_.find(stems);
    return found != index_.end() ? found->second : nullptr;
}

TPathItem* TPathList::FindOrAdd(std::span<TCsUriStemItem* const> stems) {
    if (TPathItem* found = Find(stems))
        return found;
    auto path = std::make_unique<TPathItem>(stems);
    TPathItem* stored = path.get();
    Add(std::move(path));
    index_.emplace(TStemSequence(stored->Stems), stored);
    return stored;
}

void TPathList::Delete(int index) {
    index_.erase(TStemSequence(GetItem(index)->Stems));
    TSortedObjectList::Delete(index);
}

void TPathList::Clear() {
    index_.clear();
    TSortedObjectList::Clear();
}

std::size_t TPathList::TSequenceHash::operator()(TStemSequence stems) const {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ stems.size();
    for (const TCsUriStemItem* stem : stems) {
        hash ^= stem->GetIdentity();
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
    }
    return static_cast<std::size_t>(hash);
}

bool TPathList::TSequenceEqual::operator()(TStemSequence a, TStemSequence b) const {
    return std::ranges::equal(a, b);
}

} // namespace qfo
