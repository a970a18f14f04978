#pragma once

#include "model/CsUriStem.h"
#include "model/SortedObjectList.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace qfo {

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
    // The path of the stem sequence, added when new. Paths enter the list only this way.
    TPathItem* FindOrAdd(std::span<TCsUriStemItem* const> stems);
    // The path of the stem sequence, nil when it is new. Several threads may look up at once while nothing
    // is added.
    TPathItem* Find(std::span<TCsUriStemItem* const> stems) const;
    void Delete(int index);
    void Clear();

private:
    using TStemSequence = std::span<TCsUriStemItem* const>;
    struct TSequenceHash {
        std::size_t operator()(TStemSequence stems) const;
    };
    struct TSequenceEqual {
        bool operator()(TStemSequence a, TStemSequence b) const;
    };
    // Keys view the stems of the stored paths.
    std::unordered_map<TStemSequence, TPathItem*, TSequenceHash, TSequenceEqual> index_;
};

} // namespace qfo
