/*
 * Reads, writes and matches spider lists. TSpiderList keeps the lower-cased lines in entries_ and
 * calls the virtual hooks FlagOf for each line, Added after each append and Cleared on clearing,
 * so that subclasses can keep their lookup indexes in step with the entries. The agent list
 * indexes substring entries by their first two bytes and scans each position of an agent. The
 * domain list turns IP-mask entries into wildcard filters with a required head, indexed by that
 * head's first two upper-cased bytes, and tests host names by substring search over all name
 * entries.
 */
#include "model/SpiderList.h"

#include "model/ReferenceFile.h"
#include "model/TextCompare.h"
#include "model/Wildcards.h"
#include "platform/AtomicFile.h"

#include <algorithm>

namespace qfo {

void TSpiderList::Clear() {
    entries_.clear();
    Cleared();
}

void TSpiderList::LoadFromFile(const std::string& fileName) {
    // Clearing first means a read that raises leaves the list empty; LoadFromLines clears again,
    // which does no harm.
    Clear();
    LoadFromLines(ReadReferenceLines(fileName));
}

void TSpiderList::LoadFromLines(const std::vector<std::string>& lines) {
    Clear();
    entries_.reserve(lines.size());
    for (const std::string& line : lines)
        Add(line);
}

void TSpiderList::Add(std::string_view text) {
    std::string entry = LowerCaseAscii(text);
    const bool flag = FlagOf(entry);
    entries_.push_back({std::move(entry), flag});
    // Added runs after push_back, so a subclass can take Entries().size() - 1 as the new entry's
    // index.
    Added(entries_.back());
}

void TSpiderList::SaveToFile(const std::string& fileName) const {
    std::string text;
    for (const TSpiderEntry& entry : entries_) {
        // Every entry is followed by CRLF, including the last one.
        text += entry.Text;
        text += "\r\n";
    }
    WriteFileAtomically(fileName, text);
}

bool TSpiderAgentList::FlagOf(std::string_view entry) const {
    // At least one character must sit between the brackets, so "[]" is not flagged and becomes a
    // substring entry.
    return entry.size() >= 3 && entry.front() == '[' && entry.back() == ']';
}

namespace {

// Packs two bytes into a 16-bit key, the first in the high byte; the caller must ensure that at +
// 1 is in range.
std::uint16_t PairAt(std::string_view text, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(text[at]) << 8 |
                                      static_cast<unsigned char>(text[at + 1]));
}

// Masks compare ASCII letters in either case.
std::uint16_t UpperPairAt(std::string_view text, std::size_t at) {
    const char pair[] = {UpperAscii(text[at]), UpperAscii(text[at + 1])};
    return PairAt({pair, 2}, 0);
}

// Whether the text begins with the head, ASCII letters in either case as masks compare them (no other byte
// equals an ASCII one in either case).
bool BeginsWithHead(std::string_view text, std::string_view head) {
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(),
                      [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

} // namespace

void TSpiderAgentList::Added(const TSpiderEntry& entry) {
    const auto index = static_cast<std::uint32_t>(Entries().size() - 1);
    // Exact entries and entries shorter than two bytes cannot be found through a two-byte key, so
    // they go to others_ and are scanned linearly.
    if (entry.Flag || entry.Text.size() < 2)
        others_.push_back(index);
    else
        textsByPair_[PairAt(entry.Text, 0)].push_back(index);
}

bool TSpiderAgentList::Matches(std::string_view agent) const {
    const std::string lowered = LowerCaseAscii(agent);
    const std::vector<TSpiderEntry>& entries = Entries();
    for (const std::uint32_t index : others_) {
        const TSpiderEntry& entry = entries[index];
        // An exact entry drops its brackets and must equal the whole lowered agent; any other
        // entry only needs to occur somewhere in it.
        if (entry.Flag ? std::string_view(entry.Text).substr(1, entry.Text.size() - 2) == lowered
                       : !entry.Text.empty() && lowered.find(entry.Text) != std::string::npos)
            return true;
    }
    if (textsByPair_.empty())
        return false;
    const std::string_view text(lowered);
    // Each position that has two bytes left looks up the entries that begin with those bytes. For
    // example, in "mybot/1" position 2 gives the pair "bo", and an entry "bot" matches because the
    // text from there starts with "bot".
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        const auto found = textsByPair_.find(PairAt(text, at));
        if (found == textsByPair_.end())
            continue;
        for (const std::uint32_t index : found->second)
            if (text.substr(at).starts_with(entries[index].Text))
                return true;
    }
    return false;
}

bool TSpiderDomainList::FlagOf(std::string_view entry) const {
    // An entry is an address entry when it is non-empty and parses as an IP mask; the parsed value
    // and mask are discarded.
    TIPAddress value;
    TIPAddress mask;
    return !entry.empty() && ParseIPMask(entry, value, mask);
}

void TSpiderDomainList::Added(const TSpiderEntry& entry) {
    // A filter and a head are appended for every entry, with an empty filter for name entries, so
    // that index i of addressFilters_ and addressHeads_ always matches entry i.
    const TWildcardFilter& filter =
        addressFilters_.emplace_back(entry.Flag ? std::string_view(entry.Text) : std::string_view());
    const std::string& head = addressHeads_.emplace_back(filter.RequiredHead());
    if (!entry.Flag || entry.Text.empty())
        return;
    const auto index = static_cast<std::uint32_t>(Entries().size() - 1);
    // Heads shorter than two bytes cannot be keyed and are tested one by one.
    if (head.size() < 2)
        otherAddresses_.push_back(index);
    else
        addressesByPair_[UpperPairAt(head, 0)].push_back(index);
}

bool TSpiderDomainList::MatchesAddress(std::string_view addressText) const {
    const auto matches = [&](std::uint32_t i) {
        // The cheap prefix test on the head runs first; the wildcard filter then decides.
        return BeginsWithHead(addressText, addressHeads_[i]) && addressFilters_[i].Matches(addressText);
    };
    if (std::any_of(otherAddresses_.begin(), otherAddresses_.end(), matches))
        return true;
    // Every keyed head has at least two bytes, so a shorter address can only match an entry in
    // otherAddresses_.
    if (addressText.size() < 2)
        return false;
    const auto found = addressesByPair_.find(UpperPairAt(addressText, 0));
    return found != addressesByPair_.end() &&
           std::any_of(found->second.begin(), found->second.end(), matches);
}

bool TSpiderDomainList::Matches(const TIPAddress* address, std::string_view resolvedName) const {
    if (address && MatchesAddress(IPToStr(*address)))
        return true;
    // Name entries match no empty name.
    if (resolvedName.empty())
        return false;
    const std::string name = LowerCaseAscii(resolvedName);
    // Name entries are matched by substring over every entry, and address entries are skipped
    // through their Flag.
    return std::any_of(Entries().begin(), Entries().end(), [&](const TSpiderEntry& entry) {
        return !entry.Flag && !entry.Text.empty() && name.find(entry.Text) != std::string::npos;
    });
}

} // namespace qfo
