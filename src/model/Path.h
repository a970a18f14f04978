#pragma once

#include "model/CsUriStem.h"
#include "model/HashSlots.h"
#include "model/SortedObjectList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qfo {

// "[ Not visited page or file ]" without stems, else the stem texts joined by "  > ".
std::string PathText(std::span<const TCsUriStemItem* const> stems);

// The pages and files of a session in visit order.
class TPathItem {
public:
    explicit TPathItem(std::span<TCsUriStemItem* const> stems);

    void ComputeHash();
    // "[ Not visited page or file ]" without stems, else the stem texts joined by "  > ".
    std::string GetText() const;
    // Whether the stems follow the steps: one wildcard mask per stem, where "*" also stands for a run of
    // stems.
    bool MatchesSteps(const std::vector<std::string>& steps) const;

    // The stems belong to the model's stem list.
    std::vector<TCsUriStemItem*> Stems;
    std::uint32_t Hash = 0;
};

// Paths in first-seen order. Two paths are one when their stem sequences are equal; a hash of the whole
// sequence finds them, so looking up a path costs the same however many paths there are.
class TPathList : public TSortedObjectList<TPathItem> {
public:
    using TSortedObjectList::TSortedObjectList;

    // Hash, then the stems' identities in order: equal only for equal sequences.
    int Compare(const TPathItem& a, const TPathItem& b) const override;
    // A stem sequence with the hash that the index files it under; any thread may hash.
    struct THashedStems {
        std::span<TCsUriStemItem* const> Stems;
        std::size_t Hash = 0;
    };
    static THashedStems Hashed(std::span<TCsUriStemItem* const> stems);

    // The path of the stem sequence, added when new. Paths enter the list only through FindOrAdd.
    TPathItem* FindOrAdd(std::span<TCsUriStemItem* const> stems);
    // The same for a path made beforehand, on any thread, with Hashed(candidate->Stems).Hash: the list takes
    // the candidate when its stems are new, else the candidate stays with the caller and the stored path is
    // returned.
    TPathItem* FindOrAdd(std::unique_ptr<TPathItem>& candidate, std::size_t hash);
    // The path of the stem sequence, nil when it is new. Several threads may look up at once while nothing
    // is added.
    TPathItem* Find(std::span<TCsUriStemItem* const> stems) const;
    TPathItem* Find(const THashedStems& stems) const;
    void Delete(int index);
    void Clear();

private:
    // Adds a path new to the list, whose stems hash to `hash`.
    TPathItem* Append(std::unique_ptr<TPathItem> path, std::size_t hash);

    // The stored paths by their sequence hash.
    THashSlots<TPathItem> index_;
};

} // namespace qfo
