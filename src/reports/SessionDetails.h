#pragma once

#include "reports/ParamList.h"

#include <string>

namespace qfo {

class TQuarryModel;
class TSessionItem;

// The values of the details panel that the hits report shows above the hits of one session.
struct TSessionDetails {
    std::string Date;
    std::string IP;   // empty for a client known by name
    std::string Host; // the reverse-DNS name of an address, else the client's display name
    std::string VisitorID;
    std::string Country;
    std::string Region;
    std::string City;
    std::string OS;
    std::string Browser;
    std::string RawUserAgent; // of the first hit
    std::string Referer;      // the entry referrer
    std::string Phrase;       // the entry referrer's search phrase, "N/A" without one
    std::string Time;
    std::string Pages;
    std::string Files;
    std::string Hits;
    std::string Bandwidth;
    std::string BandwidthPerSec; // KB/s, "N/A" when not known
    std::string User;
    std::string Resolution;
    bool Robot = false; // shows the spider mark
};

TSessionDetails DescribeSession(TQuarryModel& model, TSessionItem& session);

// The values of the panel that link to the sessions that share them.
enum class TDetailLink {
    IP,
    Host,
    VisitorID,
    Country,
    Region,
    City,
    OS,
    Browser,
    RawUserAgent,
    Referer,
    Phrase,
    User,
    Resolution
};

// The sessions report a click on a link opens: the current parameters, the sessions report's keys and the
// link's key with a term for its value. Empty for the phrase "N/A", which opens nothing.
TParamList DetailLinkParams(const TParamList& current, const TSessionItem& session,
                            const TSessionDetails& details, TDetailLink link);

} // namespace qfo
