/*
 * Makes clients through three factories, derives their display names, and decides whether a client
 * is a robot from the spider-domain list, caching the list's verdict for the length of a run. A
 * change of robot state through SetRobotState calls the installed callback so that the client's
 * sessions decide again.
 */
#include "model/DomainItem.h"

#include "model/CountryIPRangeList.h"
#include "model/Globals.h"
#include "model/ResolvedDomainItem.h"
#include "model/Wildcards.h"

#include <vector>

namespace qfo {
namespace {

// Null until the model holder installs one; then robot-state changes reach the sessions.
TResetClientSessions ResetClientSessions = nullptr;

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
    // The constructor is private, so the factories use new; std::make_unique could not reach it.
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
    std::string room;
    const std::string_view name = DisplayNameIn(room);
    // DisplayNameIn answers with either a view into room or a view of the client's own text; only
    // in the second case is the text copied into room.
    if (name.data() != room.data())
        room = name;
    return room;
}

std::string_view TDomainItem::DisplayNameIn(std::string& room) const {
    if (IsResolved())
        return Resolved->HostName();
    if (HasAddress)
        return room = AddressText();
    return HostName;
}

bool TDomainItem::IsSpiderDomain() const {
    const std::string_view resolvedName =
        IsResolved() ? std::string_view(Resolved->HostName()) : std::string_view();
    return SpiderDomainList.Matches(HasAddress ? &Address : nullptr, resolvedName);
}

bool TDomainItem::IsRobot() {
    // Any nonzero state is final here: 2 answers true, other values false, without testing the
    // list.
    if (RobotState != 0)
        return RobotState == 2;
    // During a run the first call turns CheckOnce into Listed or NotListed; later calls reuse that
    // verdict. Outside a run the list is tested on every call. A match sets the field directly, so
    // no session reset follows.
    if (spiderDomainCheck_ == CheckOnce)
        spiderDomainCheck_ = IsSpiderDomain() ? Listed : NotListed;
    if (spiderDomainCheck_ == CheckEveryTime ? IsSpiderDomain() : spiderDomainCheck_ == Listed)
        RobotState = 2;
    return RobotState == 2;
}

void TDomainItem::SetRobotState(std::uint8_t state) {
    // An unchanged state calls nothing.
    if (state == RobotState)
        return;
    RobotState = state;
    if (ResetClientSessions)
        ResetClientSessions(*this);
}

} // namespace qfo
