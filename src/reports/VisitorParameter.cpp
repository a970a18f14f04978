/*
 * Loads, saves and applies the visitor page's filter settings. LoadFrom reads the VISITOR keys,
 * checks list choices against the model and then calls CacheSettings. CacheSettings resolves the
 * texts to model items and compiles the wildcard filters. The Test methods read only that cached
 * state, so CacheSettings must run after any change to the public fields and before testing.
 * TestSession and TestHit share TestVisitor, which applies the session view first and passes
 * everything else when the settings are default. Each then adds the raw user-agent check:
 * TestSession uses the session's agent, and TestHit uses the hit's own agent.
 */
#include "reports/VisitorParameter.h"

#include "model/CsUserAgent.h"
#include "model/DomainItem.h"
#include "model/IPAddress.h"
#include "model/LocationList.h"
#include "model/LogItem.h"
#include "model/QuarryModel.h"
#include "model/Resolution.h"
#include "model/ResolvedDomainItem.h"
#include "model/Session.h"
#include "model/TextCompare.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "reports/PageValues.h"
#include "reports/VisitorChoices.h"

namespace qfo {
namespace {

// An exact, case-sensitive comparison against " All"; an empty text is not " All".
bool IsAll(std::string_view value) {
    return value == TVisitorParameter::AllItems;
}

// The first item of the list whose name equals the text ignoring case.
template <class Item, class List, class Name>
const Item* FindNamed(const List* list, std::string_view text, Name name) {
    // A null list, an empty text or " All" finds nothing. Otherwise the text is non-empty, so
    // items renamed to an empty text by the filtering lambdas below can never match.
    if (!list || text.empty() || IsAll(text))
        return nullptr;
    for (auto* item : *list)
        if (SameText(name(static_cast<const Item&>(*item)), text))
            return static_cast<const Item*>(item);
    return nullptr;
}

template <class Item, class List>
const Item* FindText(const List* list, std::string_view text) {
    return FindNamed<Item>(list, text, [](const Item& item) { return item.Text; });
}

// Regions and cities are offered only under their chosen country.
const TRegionItem* FindRegion(const TQuarryModel* model, const TCountryItem* country, std::string_view text) {
    if (!model || !country)
        return nullptr;
    return FindNamed<TRegionItem>(model->Regions.get(), text, [&](const TRegionItem& item) {
        // This applies the same two-character country rule as RegionChoices, so only regions the
        // drop-down offers under this country can be found.
        return item.Code.substr(0, 2) == country->Code ? item.GetDisplayName() : std::string();
    });
}

const TCityItem* FindCity(const TQuarryModel* model, const TCountryItem* country, std::string_view text) {
    if (!model || !country)
        return nullptr;
    return FindNamed<TCityItem>(model->Cities.get(), text, [&](const TCityItem& item) {
        return item.GetCountryCode() == country->Code ? item.GetDisplayName() : std::string();
    });
}

template <class List>
const List* ModelList(const TQuarryModel* model, std::unique_ptr<List> TQuarryModel::*member) {
    // A null model gives a null list, which FindNamed treats as "nothing found".
    return model ? (model->*member).get() : nullptr;
}

// A list key: " All" when absent, the chosen item's text when the model has it, else no choice.
template <class Item, class Find>
std::string ListValue(const TParamList& list, std::string_view key, Find find, std::string_view unmatched) {
    // A found value is kept as written, not in the model's spelling. An unmatched country or text
    // list becomes "" (no item chosen). An unmatched region or city becomes " All". For example,
    // when VISITORCOUNTRY names a country the model lacks, Country becomes "". FindCountry("") is
    // then null, so both the region and the city also become " All".
    const std::string_view value = list.Value(key);
    if (value.empty() || IsAll(value))
        return std::string(TVisitorParameter::AllItems);
    const Item* item = find(value);
    return item ? std::string(value) : std::string(unmatched);
}

template <class Item>
std::string TextValue(const TParamList& list, std::string_view key, const TTextItemList<Item>* items) {
    return ListValue<Item>(
        list, key, [&](std::string_view value) { return FindText<Item>(items, value); }, "");
}

} // namespace

bool TVisitorParameter::IsValidIPList(std::string_view text) {
    // Empty entries and entries containing "*" are accepted without a check; every other trimmed
    // entry must pass IsIPMask.
    for (std::string_view entry : SplitWildcardFilter(text)) {
        entry = Trim(entry);
        if (!entry.empty() && entry.find('*') == std::string_view::npos && !IsIPMask(entry))
            return false;
    }
    return true;
}

void TVisitorParameter::LoadFrom(const TParamList& list) {
    // The base class loads its part first.
    TParameterSubFrame::LoadFrom(list);
    IP = list.Value("VISITORIP");
    Host = list.Value("VISITORHOST");
    RawUserAgent = list.Value("VISITORRAWUSERAGENT");
    CookieID = list.Value("VISITORID");
    const TQuarryModel* model = Model();
    Country = ListValue<TCountryItem>(
        list, "VISITORCOUNTRY", [&](std::string_view value) { return FindCountry(model, value); }, "");
    // The country is resolved before the region and the city because those two are checked only
    // under it.
    const TCountryItem* country = FindCountry(model, Country);
    Region = ListValue<TRegionItem>(
        list, "VISITORREGION", [&](std::string_view value) { return FindRegion(model, country, value); },
        AllItems);
    City = ListValue<TCityItem>(
        list, "VISITORCITY", [&](std::string_view value) { return FindCity(model, country, value); },
        AllItems);
    OperatingSystem = TextValue(list, "VISITOROS", ModelList(Model(), &TQuarryModel::OperatingSystems));
    Browser = TextValue(list, "VISITORAGENT", ModelList(Model(), &TQuarryModel::Browsers));
    User = TextValue(list, "VISITORUSER", ModelList(Model(), &TQuarryModel::Users));
    Resolution = TextValue(list, "VISITORRESOLUTION", ModelList(Model(), &TQuarryModel::Resolutions));
    BandwidthSign = SignValue(list, "VISITORBANDWIDTHSIGN");
    Bandwidth = list.Value("VISITORBANDWIDTH");
    // This runs last so that the cached filters match the values just loaded.
    CacheSettings();
}

void TVisitorParameter::SaveTo(TParamList& list) {
    // Values are written as they stand, without checking them against the model.
    TParameterSubFrame::SaveTo(list);
    list.SetValue("VISITORIP", IP);
    list.SetValue("VISITORHOST", Host);
    list.SetValue("VISITORID", CookieID);
    list.SetValue("VISITORCOUNTRY", Country);
    list.SetValue("VISITORREGION", Region);
    list.SetValue("VISITORCITY", City);
    list.SetValue("VISITOROS", OperatingSystem);
    list.SetValue("VISITORAGENT", Browser);
    list.SetValue("VISITORRESOLUTION", Resolution);
    list.SetValue("VISITORRAWUSERAGENT", RawUserAgent);
    list.SetValue("VISITORUSER", User);
    list.SetValue("VISITORBANDWIDTHSIGN", BandwidthSign);
    list.SetValue("VISITORBANDWIDTH", Bandwidth);
}

bool TVisitorParameter::IsDefault() const {
    // The session view plays no part here; CanSkip adds it, so the view can still filter sessions
    // when every field is default.
    return IP.empty() && Host.empty() && RawUserAgent.empty() && CookieID.empty() && IsAll(Country) &&
           IsAll(Region) && IsAll(City) && IsAll(OperatingSystem) && IsAll(Browser) && IsAll(User) &&
           IsAll(Resolution) && BandwidthSign == ">=" && KilobyteValue(Bandwidth) == 0;
}

bool TVisitorParameter::CanSkip() const {
    return view_ == TSessionView::All && IsDefault();
}

void TVisitorParameter::CacheSettings() {
    // The view is captured at this point; a later change of view needs another call.
    view_ = CurrentSessionView();
    isDefault_ = IsDefault();
    // An invalid address list leaves the address test off instead of rejecting every session, and
    // ip_ is compiled from empty text.
    useIP_ = !IP.empty() && IsValidIPList(IP);
    ip_ = CompiledFilter(useIP_ ? IP : "");
    useHost_ = !Host.empty();
    host_ = CompiledFilter(Host);
    useRawUserAgent_ = !RawUserAgent.empty();
    rawUserAgent_ = CompiledFilter(RawUserAgent);
    useCookieID_ = !CookieID.empty();
    cookieID_ = CompiledFilter(CookieID);
    country_ = FindCountry(Model(), Country);
    region_ = FindRegion(Model(), country_, Region);
    city_ = FindCity(Model(), country_, City);
    operatingSystem_ =
        FindText<TOperatingSystemItem>(ModelList(Model(), &TQuarryModel::OperatingSystems), OperatingSystem);
    browser_ = FindText<TUserAgentItem>(ModelList(Model(), &TQuarryModel::Browsers), Browser);
    user_ = FindText<TUserItem>(ModelList(Model(), &TQuarryModel::Users), User);
    // Only the address, host and place steps need the session's client, so TestClient is skipped
    // when none of them is set.
    usesClient_ = useIP_ || useHost_ || country_ || region_ || city_;
    resolution_ = FindText<TResolutionItem>(ModelList(Model(), &TQuarryModel::Resolutions), Resolution);
    // A bandwidth of 0 KB turns the bandwidth test off.
    bandwidth_ = KilobyteValue(Bandwidth);
    // Any sign other than "<=" means "at least".
    atMost_ = BandwidthSign == "<=";
}

bool TVisitorParameter::TestView(TSessionItem& session) const {
    // The view only applies when it is not All; JavaScript keeps sessions whose Tagged value is
    // non-zero.
    switch (view_) {
    case TSessionView::All:
        return true;
    case TSessionView::Human:
        return !session.IsRobot(*Model());
    case TSessionView::Spiders:
        return session.IsRobot(*Model());
    case TSessionView::JavaScript:
        return session.Tagged != 0;
    }
    return true;
}

bool TVisitorParameter::TestClient(const TDomainItem* client) const {
    // A session with no client fails an active address test.
    if (useIP_ && !(client && ip_.Matches(client->AddressText())))
        return false;
    if (useHost_) {
        if (!client)
            return false;
        // The host pattern is matched against the resolved host name when the client has one, and
        // otherwise against its display name.
        const bool matched = client->Resolved ? host_.Matches(client->Resolved->HostName())
                                              : host_.Matches(client->GetDisplayName());
        if (!matched)
            return false;
    }
    // Every place test goes through the client's city. Without a city, any chosen country, region
    // or city fails.
    const TCityItem* city = client ? client->City : nullptr;
    if (country_ && !(city && city->Country == country_))
        return false;
    if (region_ && !(city && city->Region == region_))
        return false;
    if (city_ && city != city_)
        return false;
    return true;
}

bool TVisitorParameter::TestVisitor(TSessionItem& session) const {
    if (!TestView(session))
        return false;
    // Default settings pass every session that the view allows, which spares the model lookups
    // below.
    if (isDefault_)
        return true;
    if (usesClient_ && !TestClient(session.Client))
        return false;
    // The operating system, browser, user and resolution tests compare item pointers with the ones
    // CacheSettings resolved.
    if (operatingSystem_ && session.GetOperatingSystem(*Model()) != operatingSystem_)
        return false;
    if (browser_ && session.GetUserAgent(*Model()) != browser_)
        return false;
    if (user_ && session.GetUser(*Model()) != user_)
        return false;
    if (useCookieID_) {
        const TVisitorIDItem* id = session.VisitorID;
        // A session with no ID, or with the model's NoVisitorID item, fails any cookie pattern.
        if (!id || (Model() && id == Model()->NoVisitorID) || !cookieID_.Matches(id->Text))
            return false;
    }
    if (resolution_ && session.Resolution.Get() != resolution_)
        return false;
    if (bandwidth_ > 0) {
        // Bytes are converted to kilobytes. For example, 3072 bytes gives 3.0; with ">=" and a
        // bandwidth of 4 the session fails, and with "<=" it passes. A value exactly equal to the
        // bandwidth passes either way.
        const double kilobytes = static_cast<double>(session.GetBytes()) / 1024;
        if (atMost_ ? kilobytes > bandwidth_ : kilobytes < bandwidth_)
            return false;
    }
    return true;
}

bool TVisitorParameter::TestSession(TSessionItem& session) {
    if (!TestVisitor(session))
        return false;
    const TCsUserAgentItem* agent = session.GetCsUserAgent();
    return isDefault_ || !useRawUserAgent_ || (agent && rawUserAgent_.Matches(agent->Text));
}

bool TVisitorParameter::TestHit(const TLogItem& hit) {
    // A hit with no session fails. A hit is checked against its own user agent, so a session can
    // pass TestSession while some of its hits fail here.
    TSessionItem* session = hit.GetSession(*Model());
    if (!session || !TestVisitor(*session))
        return false;
    const TCsUserAgentItem* agent = hit.CsUserAgent;
    return isDefault_ || !useRawUserAgent_ || (agent && rawUserAgent_.Matches(agent->Text));
}

} // namespace qfo
