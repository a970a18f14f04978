#pragma once

#include "model/IPAddress.h"
#include "model/Wildcards.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qfo {

// One line of a spider list, lower-cased, with its kind.
struct TSpiderEntry {
    std::string Text;
    // Agents: an exact entry ("[agent]"). Domains: an address entry (an IP mask).
    bool Flag = false;
};

// A spider list read from its data file: every line, lower-cased, in file order.
class TSpiderList {
public:
    virtual ~TSpiderList() = default;

    // Replaces the entries with the lines of the file; raises std::runtime_error naming the file when it is
    // missing or cannot be read (the entries are then left empty).
    void LoadFromFile(const std::string& fileName);
    void LoadFromLines(const std::vector<std::string>& lines);
    // Appends an entry (lower-cased, flagged like a loaded line).
    void Add(std::string_view text);
    // Writes every entry as a line.
    void SaveToFile(const std::string& fileName) const;

    const std::vector<TSpiderEntry>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }

protected:
    virtual bool FlagOf(std::string_view entry) const = 0;
    // Told of every change of the entries, so that a list can keep what it derives from them.
    virtual void Cleared() {}
    virtual void Added(const TSpiderEntry&) {}

private:
    void Clear();

    std::vector<TSpiderEntry> entries_;
};

// "SpiderList.dat": texts found in spiders' user agents; "[agent]" lines name one whole agent.
class TSpiderAgentList : public TSpiderList {
public:
    // Whether the agent is a listed spider: the first entry that matches decides.
    bool Matches(std::string_view agent) const;

protected:
    bool FlagOf(std::string_view entry) const override;
    void Cleared() override {
        textsByPair_.clear();
        others_.clear();
    }
    void Added(const TSpiderEntry& entry) override;

private:
    // The entries that an agent contains, of two characters or more, by their first two characters: an
    // agent is compared only with those that begin like each of its places (the list has well over a
    // thousand entries). The others (exact entries, single characters) are compared one by one.
    std::unordered_map<std::uint16_t, std::vector<std::uint32_t>> textsByPair_;
    std::vector<std::uint32_t> others_;
};

// "SpiderDomains.dat": spiders' address masks and texts found in their host names.
class TSpiderDomainList : public TSpiderList {
public:
    // Whether a client is a listed spider. Address entries test the address (nullptr for a client known by
    // name only), name entries the resolved host name (empty while unresolved).
    bool Matches(const TIPAddress* address, std::string_view resolvedName) const;

protected:
    bool FlagOf(std::string_view entry) const override;
    void Cleared() override {
        addressFilters_.clear();
        addressHeads_.clear();
        addressesByPair_.clear();
        otherAddresses_.clear();
    }
    void Added(const TSpiderEntry& entry) override;

private:
    bool MatchesAddress(std::string_view addressText) const;

    // The address entries split once, one per entry (empty for name entries): clients are tested by the
    // hundred thousand.
    std::vector<TWildcardFilter> addressFilters_;
    // The text an address entry requires at the start, empty when it requires none. Most addresses are told
    // apart by it without the filter.
    std::vector<std::string> addressHeads_;
    // The address entries that require two characters or more at the start, by those two upper-cased: an
    // address is tested only against the entries that begin like it. The others are tested one by one.
    std::unordered_map<std::uint16_t, std::vector<std::uint32_t>> addressesByPair_;
    std::vector<std::uint32_t> otherAddresses_;
};

} // namespace qfo
