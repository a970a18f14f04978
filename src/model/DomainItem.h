#pragma once

#include "model/IPAddress.h"
#include "platform/SlotPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qfo {

class TCityItem;
class TResolvedDomainItem;

// A client: the visitor host of sessions, known by its address or, when the log gives none, by host name.
// The host name is a view: a list stores its bytes in its arena. 56 bytes an item. Clients are made on the
// loading lanes' threads, hundreds of thousands of them: they take their room from blocks of their own (of
// one huge page; the 350,600 clients of a 2,000,000-line log fill ten) rather than from those threads' heaps.
class TDomainItem final : public TPooledRoom<TDomainItem, std::size_t{2} << 20> {
public:
    static std::unique_ptr<TDomainItem> CreateByAddress(const TIPAddress& address);
    static std::unique_ptr<TDomainItem> CreateByAddressAndName(const TIPAddress& address,
                                                               std::string_view hostName);
    static std::unique_ptr<TDomainItem> CreateByName(std::string_view hostName);
    TDomainItem(const TDomainItem&) = delete;
    TDomainItem& operator=(const TDomainItem&) = delete;

    // IPToStr of the address; empty for clients known by name.
    std::string AddressText() const;
    // The cache entry has a name that is neither empty nor "[ Unknown ]".
    bool IsResolved() const;
    // The resolved name, else the address text, else the host name.
    std::string GetDisplayName() const;
    // The same as a view, the address text made in room: no text is made for a name the client holds.
    std::string_view DisplayNameIn(std::string& room) const;

    // Robot state 2. While it is 0 the spider-domain list is tested again on every call (the list or the
    // resolved name may have changed), and a match sets it. One thread at a time.
    bool IsRobot();
    // Whether the spider-domain list matches the client now. Reads only, so it may run on several threads.
    bool IsSpiderDomain() const;
    // Between these IsRobot tests the list once, at its first call, and keeps that verdict, so that deciding
    // the verdicts of all sessions tests each client at most once: nothing changes the list or the names
    // meanwhile.
    void BeginSpiderDomainRun() { spiderDomainCheck_ = CheckOnce; }
    void EndSpiderDomainRun() { spiderDomainCheck_ = CheckEveryTime; }
    void ResetRobotState() { RobotState = 0; }
    // A change resets the robot state of the client's sessions, so that they decide again.
    void SetRobotState(std::uint8_t state);

    const TIPAddress Address;        // all zero for clients known by name
    const std::string_view HostName; // the host name from the log
    // The reverse-DNS cache entry of the address; null for clients known by name.
    TResolvedDomainItem* Resolved = nullptr;
    // Never null: UnknownCity until a city is given.
    TCityItem* City;
    // Creation number within the client list, for orders by identity.
    std::uint32_t Serial = 0;
    const bool HasAddress;
    const bool NameGiven;
    // 0 not known to be a robot, 2 robot.
    std::uint8_t RobotState = 0;

private:
    enum : std::uint8_t { CheckEveryTime, CheckOnce, Listed, NotListed };
    std::uint8_t spiderDomainCheck_ = CheckEveryTime;

    TDomainItem(const TIPAddress& address, std::string_view hostName, bool hasAddress, bool nameGiven);
};

// Resets the robot state of every session of the client in the time-out set and the client set of the
// current model. The model holder installs it; without one a change of a client's robot state touches no
// session.
using TResetClientSessions = void (*)(TDomainItem& client);
void SetResetClientSessions(TResetClientSessions reset);

} // namespace qfo
