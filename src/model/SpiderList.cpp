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
    Added(entries_.back());
}

void TSpiderList::SaveToFile(const std::string& fileName) const {
    std::string text;
    for (const TSpiderEntry& entry : entries_) {
        text += entry.Text;
        text += "\r\n";
    }
    WriteFileAtomically(fileName, text);
}

bool TSpiderAgentList::FlagOf(std::string_view entry) const {
    return entry.size() >= 3 && entry.front() == '[' && entry.back() == ']';
}

namespace {

std::uint16_t PairAt(std::string_view text, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(text[at]) << 8 |
                                      static_cast<unsigned char>(text[at + 1]));
}

} // namespace

void TSpiderAgentList::Added(const TSpiderEntry& entry) {
    const auto index = static_cast<std::uint32_t>(Entries().size() - 1);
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
        if (entry.Flag ? std::string_view(entry.Text).substr(1, entry.Text.size() - 2) == lowered
                       : !entry.Text.empty() && lowered.find(entry.Text) != std::string::npos)
            return true;
    }
    if (textsByPair_.empty())
        return false;
    const std::string_view text(lowered);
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
    TIPAddress value;
    TIPAddress mask;
    return !entry.empty() && ParseIPMask(entry, value, mask);
}

void TSpiderDomainList::Added(const TSpiderEntry& entry) {
    const TWildcardFilter& filter =
        addressFilters_.emplace_back(entry.Flag ? std::string_view(entry.Text) : std::string_view());
    const std::string_view head = filter.RequiredHead();
    // Masks compare ASCII letters in either case, and no other byte equals an ASCII one in either case.
    addressFirsts_.push_back(head.empty() ? '\0' : UpperAscii(head.front()));
    if (entry.Flag && !entry.Text.empty())
        addressEntries_.push_back(static_cast<std::uint32_t>(Entries().size() - 1));
}

bool TSpiderDomainList::Matches(const TIPAddress* address, std::string_view resolvedName) const {
    const std::string addressText = address ? IPToStr(*address) : std::string();
    const char addressFirst = addressText.empty() ? '\0' : UpperAscii(addressText.front());
    const auto matchesAddress = [&](std::size_t i) {
        return address && (addressFirsts_[i] == '\0' || addressFirsts_[i] == addressFirst) &&
               addressFilters_[i].Matches(addressText);
    };
    // Name entries match no empty name and tell nothing, so the address entries decide alone.
    if (resolvedName.empty())
        return std::any_of(addressEntries_.begin(), addressEntries_.end(), matchesAddress);
    const std::string name = LowerCaseAscii(resolvedName);
    const std::vector<TSpiderEntry>& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TSpiderEntry& entry = entries[i];
        if (entry.Text.empty())
            continue;
        if (entry.Flag ? matchesAddress(i) : name.find(entry.Text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace qfo
