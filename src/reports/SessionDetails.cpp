/*
 * Fills the hits report's details panel for one session and turns a click on one of its values
 * into the parameters of a sessions report filtered by that value. DescribeSession formats every
 * field as text. DetailLinkParams then reads most of those texts back, so a link filters by the
 * value the panel shows. Host, raw user agent, referrer and phrase go through SelectionTerm so
 * they match exactly.
 */
#include "reports/SessionDetails.h"

#include "model/CsUserAgent.h"
#include "model/DomainItem.h"
#include "model/LocationItem.h"
#include "model/NumberFormat.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/Resolution.h"
#include "model/ResolvedDomainItem.h"
#include "model/SearchEngine.h"
#include "model/Session.h"
#include "model/TimeFormat.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "platform/Locale.h"
#include "reports/SelectionTerm.h"
#include "reports/SessionReport.h"

namespace qfo {
namespace {

// A null item gives the empty text, so a session without the detail shows a blank field.
template <class Item>
std::string TextOf(const Item* item) {
    return item ? std::string(item->Text) : std::string();
}

} // namespace

TSessionDetails DescribeSession(TQuarryModel& model, TSessionItem& session) {
    TSessionDetails details;
    const TDomainItem& client = *session.Client;
    details.Date = DateTimeToStr(session.StartTime);
    // A client with an address shows it and its resolved host name, which stays empty when it is
    // unresolved. A client known only by name leaves IP empty and shows the name as the host.
    if (client.HasAddress) {
        details.IP = client.AddressText();
        details.Host = client.Resolved ? client.Resolved->HostName() : std::string();
    } else {
        details.Host = client.GetDisplayName();
    }
    // Without a city all three location fields stay empty; a city without a country or region
    // leaves only that field empty.
    if (const TCityItem* city = client.City) {
        details.Country = city->Country ? city->Country->GetName() : std::string();
        details.Region = city->Region ? city->Region->GetName() : std::string();
        details.City = city->GetName();
    }
    details.VisitorID = TextOf(static_cast<const TVisitorIDItem*>(session.VisitorID));
    details.Resolution = TextOf(static_cast<const TResolutionItem*>(session.Resolution));
    details.OS = TextOf(session.GetOperatingSystem(model));
    details.Browser = TextOf(session.GetUserAgent(model));
    details.User = TextOf(session.GetUser(model));
    details.Time = DurationToStr(session.GetDuration(model), false);
    details.Pages = std::to_string(session.GetPageCount());
    details.Files = std::to_string(session.GetFileCount());
    details.Hits = std::to_string(session.Hits.Count());
    details.RawUserAgent = TextOf(session.GetCsUserAgent());
    const TRefererItem* referer = session.GetReferer(model);
    details.Referer = TextOf(referer);
    // "N/A" also covers a session without a referrer. DetailLinkParams reads this value to open
    // nothing for the phrase link.
    details.Phrase = referer && referer->Phrase ? std::string(referer->Phrase->Text) : "N/A";
    // Bytes become megabytes by two divisions by 1024: 3145728 bytes give 3.
    details.Bandwidth = MegabytesToStr(static_cast<double>(session.GetBytes()) / 1024 / 1024);
    const float speed = session.GetSpeed();
    // A negative speed stands for an unknown rate and shows "N/A"; a known rate uses the locale's
    // decimal separator.
    details.BandwidthPerSec = speed >= 0 ? FormatFixed(speed, 15, 2, Locale().DecimalSeparator()) : "N/A";
    details.Robot = session.IsRobot(model);
    return details;
}

TParamList DetailLinkParams(const TParamList& current, const TSessionItem& session,
                            const TSessionDetails& details, TDetailLink link) {
    if (link == TDetailLink::Phrase && details.Phrase == "N/A")
        return {};
    // The current filters are kept, and the sessions report's own keys then overwrite the report
    // type, index, description and sort.
    TParamList params = current;
    SetSessionsReportKeys(params);
    const TCityItem* city = session.Client->City;
    switch (link) {
    case TDetailLink::IP:
        // IP, visitor ID, resolution, country, OS, browser and user go in as the panel shows them.
        // Free texts that may hold mask characters or separators go through SelectionTerm.
        params.SetValue("VISITORIP", details.IP);
        break;
    case TDetailLink::Host:
        params.SetValue("VISITORHOST", SelectionTerm(details.Host));
        break;
    case TDetailLink::VisitorID:
        params.SetValue("VISITORID", details.VisitorID);
        break;
    case TDetailLink::Resolution:
        params.SetValue("VISITORRESOLUTION", details.Resolution);
        break;
    case TDetailLink::Country:
        params.SetValue("VISITORCOUNTRY", details.Country);
        break;
    // Region and city links also set the country, so a same-named region or city elsewhere is left
    // out. Their value is the city item's display name, and it is empty when the item is missing.
    case TDetailLink::Region:
        params.SetValue("VISITORCOUNTRY", details.Country);
        params.SetValue("VISITORREGION", city && city->Region ? city->Region->GetDisplayName() : "");
        break;
    case TDetailLink::City:
        params.SetValue("VISITORCOUNTRY", details.Country);
        params.SetValue("VISITORCITY", city ? city->GetDisplayName() : "");
        break;
    case TDetailLink::OS:
        params.SetValue("VISITOROS", details.OS);
        break;
    case TDetailLink::Browser:
        params.SetValue("VISITORAGENT", details.Browser);
        break;
    case TDetailLink::RawUserAgent:
        params.SetValue("VISITORRAWUSERAGENT", SelectionTerm(details.RawUserAgent));
        break;
    case TDetailLink::User:
        params.SetValue("VISITORUSER", details.User);
        break;
    case TDetailLink::Referer:
        params.SetValue("REFERER", SelectionTerm(details.Referer));
        break;
    case TDetailLink::Phrase:
        params.SetValue("SEARCHPHRASE", SelectionTerm(details.Phrase));
        break;
    }
    return params;
}

} // namespace qfo
