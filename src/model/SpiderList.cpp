#include "model/SpiderList.h"

#include "model/ReferenceFile.h"
#include "model/TextCompare.h"
#include "model/Wildcards.h"
#include "platform/AtomicFile.h"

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

bool TSpiderAgentList::Matches(std::string_view agent) const {
    const std::string lowered = LowerCaseAscii(agent);
    for (const TSpiderEntry& entry : Entries()) {
        if (entry.Flag ? std::string_view(entry.Text).substr(1, entry.Text.size() - 2) == lowered
                       : !entry.Text.empty() && lowered.find(entry.Text) != std::string::npos)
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
    addressFilters_.emplace_back(entry.Flag ? std::string_view(entry.Text) : std::string_view());
}

bool TSpiderDomainList::Matches(const TIPAddress* address, std::string_view resolvedName) const {
    const std::string addressText = address ? IPToStr(*address) : std::string();
    const std::string name = LowerCaseAscii(resolvedName);
    const std::vector<TSpiderEntry>& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TSpiderEntry& entry = entries[i];
        if (entry.Text.empty())
            continue;
        if (entry.Flag ? address && addressFilters_[i].Matches(addressText)
                       : !name.empty() && name.find(entry.Text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace qfo
