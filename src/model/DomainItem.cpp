#include "model/DomainItem.h"

#include "model/CountryIPRangeList.h"
#include "model/Globals.h"
#include "model/ResolvedDomainItem.h"
#include "model/TextCompare.h"
#include "model/Wildcards.h"

#include <vector>

namespace qfo {
namespace {

TResetClientSessions ResetClientSessions = nullptr;

// SpiderDomainList prepared for matching: address entries (IP masks, tested against the address text) and
// name entries (tested as parts of the resolved name). Prepared again whenever the list has changed.
class TSpiderDomainEntries {
public:
    struct TEntry {
        bool isAddress;
        std::string_view text;
        std::vector<std::string_view> masks; // of address entries
    };

    const std::vector<TEntry>& Current() {
        if (source_ != SpiderDomainList) {
            source_ = SpiderDomainList;
            entries_.clear();
            for (const std::string& line : source_) {
                if (line.empty())
                    continue;
                TIPAddress value;
                TIPAddress mask;
                const bool isAddress = ParseIPMask(line, value, mask);
                entries_.push_back({isAddress, line,
                                    isAddress ? SplitWildcardFilter(line) : std::vector<std::string_view>()});
            }
        }
        return entries_;
    }

private:
    std::vector<std::string> source_;
    std::vector<TEntry> entries_;
};

bool IsSpiderDomain(const TDomainItem& client) {
    static TSpiderDomainEntries spiderDomains;
    const auto& entries = spiderDomains.Current();
    if (entries.empty())
        return false;
    const std::string addressText = client.AddressText();
    const bool resolved = client.IsResolved();
    const std::string resolvedName = resolved ? LowerCaseAscii(client.Resolved->HostName()) : std::string();
    for (const auto& entry : entries) {
        if (entry.isAddress) {
            if (client.HasAddress && MatchesWildcardList(addressText, entry.masks))
                return true;
        } else if (resolved && resolvedName.find(entry.text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Clients are made once per distinct address; keep them small.
static_assert(sizeof(TDomainItem) <= 56);

void SetResetClientSessions(TResetClientSessions reset) {
    ResetClientSessions = reset;
}

TDomainItem::TDomainItem(const TIPAddress& address, std::string_view hostName, bool hasAddress,
                         bool nameGiven)
    : Address(address)
    , HostName(hostName)
    , City(UnknownCity)
    , HasAddress(hasAddress)
    , NameGiven(nameGiven) {}

std::unique_ptr<TDomainItem> TDomainItem::CreateByAddress(const TIPAddress& address) {
    return std::unique_ptr<TDomainItem>(new TDomainItem(address, {}, true, false));
}

std::unique_ptr<TDomainItem> TDomainItem::CreateByAddressAndName(const TIPAddress& address,
                                                                 std::string_view hostName) {
    return std::unique_ptr<TDomainItem>(new TDomainItem(address, hostName, true, true));
}

std::unique_ptr<TDomainItem> TDomainItem::CreateByName(std::string_view hostName) {
    return std::unique_ptr<TDomainItem>(new TDomainItem({}, hostName, false, true));
}

std::string TDomainItem::AddressText() const {
    return HasAddress ? IPToStr(Address) : std::string();
}

bool TDomainItem::IsResolved() const {
    return Resolved && !Resolved->HostName().empty() && Resolved->HostName() != UnknownHostName;
}

std::string TDomainItem::GetDisplayName() const {
    if (IsResolved())
        return Resolved->HostName();
    if (HasAddress)
        return AddressText();
    return std::string(HostName);
}

bool TDomainItem::IsRobot() {
    if (RobotState == 0 && IsSpiderDomain(*this))
        RobotState = 2;
    return RobotState == 2;
}

void TDomainItem::SetRobotState(std::uint8_t state) {
    if (state == RobotState)
        return;
    RobotState = state;
    if (ResetClientSessions)
        ResetClientSessions(*this);
}

} // namespace qfo
