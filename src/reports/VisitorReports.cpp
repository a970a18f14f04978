/*
 * Computes the visitor tables by counting sessions under a key taken from each session's visitor.
 * Each key is a client, a place, an operating system or browser, a raw user agent, a user, a
 * cookie ID, a resolution or a time-spent bucket. Each Compute passes CountSessions a counter that
 * returns whether it counted the session, so a session with no key adds to no row. The location
 * and user-agent reports read their kind from VALUE, keep it in the result's Mode, and read it
 * back through Kind(). The other members build cells, compare and rank rows, match search text and
 * turn a selected row into filter parameters.
 */
#include "reports/VisitorReports.h"

#include "model/DomainItem.h"
#include "model/LocationItem.h"
#include "model/QuarryModel.h"
#include "model/Session.h"
#include "model/TextCompare.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"

#include <array>

namespace qfo {
namespace {

// A missing country becomes UnknownLocationName, so every such row shows that text and sorts with
// the other unknowns.
std::string CountryName(const TCountryItem* country) {
    return country ? country->GetName() : std::string(UnknownLocationName);
}

// Either link can be null: a client without a city, or a city without a country, both give
// UnknownLocationName.
std::string CountryName(const TDomainItem& client) {
    const TCityItem* city = client.City;
    return CountryName(city ? city->Country : nullptr);
}

// Counts each session under the key that keyOf gives it; a session without one counts nowhere.
template <class KeyOf>
auto CountByKey(KeyOf keyOf) {
    // The lambda holds its own copy of keyOf, so the counter stays valid after CountByKey returns.
    return [keyOf](TSessionItem& session, TTableResult& counted) {
        const auto* key = keyOf(session);
        if (key)
            counted.CountSession(key, session);
        return key != nullptr;
    };
}

} // namespace

TDomainReport::TDomainReport(TReportManager& manager)
    : TMadeNameTableReport(manager, TColumnFamily::A) {}

void TDomainReport::Compute(TTableResult& result) {
    // A session holds its client's handle, which names the client alone: counting reads the session only,
    // and the rows take their clients once counted.
    result.NameKeysBy(
        [](std::uint32_t handle) -> const void* { return TItemRef<TDomainItem>::OfHandle(handle).Get(); });
    // A handle of 0 stands for no client, so those sessions are not counted, and the handle is
    // counted without dereferencing the client.
    CountSessions(
        result,
        [](TSessionItem& session, TTableResult& counted) {
            const std::uint32_t client = session.Client.Handle();
            if (client != 0)
                counted.CountSessionOf(client, session);
            return client != 0;
        },
        true, TSessionReach::SessionAlone);
}

// Only a resolved client gets its address appended, in parentheses after the display name; an
// unresolved one shows its display name alone.
std::string TDomainReport::NameCell(const TDomainItem& client) const {
    std::string name = client.GetDisplayName();
    if (client.IsResolved())
        name += " (" + client.AddressText() + ")";
    return name;
}

// Sorting uses the display name alone, so the appended address never changes the order.
int TDomainReport::CompareNames(const TDomainItem& a, const TDomainItem& b) const {
    return CompareTextAscii(a.GetDisplayName(), b.GetDisplayName());
}

// The column index is ignored because ExtraColumnCount is 1.
std::string TDomainReport::ExtraCell(const TDomainItem& key, int) const {
    return CountryName(key);
}

// Compares the same texts the cells show, so all unknown countries compare equal to each other.
int TDomainReport::CompareExtra(const TDomainItem& a, const TDomainItem& b, int) const {
    return CompareTextAscii(CountryName(a), CountryName(b));
}

std::vector<std::int64_t> TDomainReport::NameRanks(const std::vector<const TDomainItem*>& keys) const {
    // A table's rows have distinct keys: the clients need no numbering.
    return RanksOfAsciiTexts(
        keys.size(), [&](std::size_t row, std::string& room) { return keys[row]->DisplayNameIn(room); });
}

// RowItems maps each row to its country, which may be null, and the texts are then ranked per
// country.
std::vector<std::int64_t> TDomainReport::ExtraRanks(const std::vector<const TDomainItem*>& keys, int) const {
    // Ranked by the clients' countries, a few hundred, rather than by the clients themselves.
    const auto countryOf = [&](std::size_t row) -> const TCountryItem* {
        const TCityItem* city = keys[row]->City;
        return city ? city->Country : nullptr;
    };
    return RanksByAsciiText(RowItems(keys.size(), countryOf),
                            [](const TCountryItem* country, std::string& room) -> std::string_view {
                                // Assigning to room and returning it makes the view point into the
                                // caller's buffer; a view of the temporary CountryName result
                                // would dangle once the lambda returns.
                                return room = CountryName(country);
                            });
}

bool TDomainReport::ItemMatches(int row, std::string_view text) const {
    const TDomainItem& client = *KeyOf(row);
    // The search text is looked for in the display name and address text joined with no separator.
    return ContainsText(client.GetDisplayName() + client.AddressText(), text);
}

TDomainItem& TDomainReport::ClientAt(int row) const {
    // Rows refer to the model's clients, which the report only reads.
    return const_cast<TDomainItem&>(*KeyOf(row));
}

bool TDomainReport::IsRobotRow(int row) const {
    // RowMark uses this to pick TRowMark::Robot.
    return ClientAt(row).IsRobot();
}

std::string TDomainReport::DisplayName(int row) const {
    return KeyOf(row)->GetDisplayName();
}

void TDomainReport::AddSelectionFilter(int row, TParamList& params) const {
    const TDomainItem& client = *KeyOf(row);
    // An address is digits, dots and colons: the address list reads it as it is.
    if (client.HasAddress && !client.IsResolved())
        params.SetValue("VISITORIP", client.AddressText());
    else
        params.SetValue("VISITORHOST", SelectionTerm(client.GetDisplayName()));
}

TLocationReport::TLocationReport(TReportManager& manager)
    : TMadeNameTableReport(manager, TColumnFamily::A) {}

void TLocationReport::Compute(TTableResult& result) {
    const std::string value(Params.Value("VALUE"));
    // Any VALUE other than the three names gives NoKind, and then nothing is counted, so the table
    // has no rows.
    result.Mode = value == "Countries" ? Countries
                  : value == "Regions" ? Regions
                  : value == "Cities"  ? Cities
                                       : NoKind;
    const TKind kind = static_cast<TKind>(result.Mode);
    if (kind != NoKind)
        CountSessions(result, CountByKey([kind](TSessionItem& session) -> const TLocationItem* {
                          const TDomainItem* client = session.Client;
                          const TCityItem* city = client ? client->City : nullptr;
                          if (!city)
                              return nullptr;
                          switch (kind) {
                          case Countries:
                              return city->Country;
                          case Regions:
                              return city->Region;
                          default:
                              // Cities is the only remaining kind here, because NoKind never
                              // reaches this lambda; the city itself is the key.
                              return city;
                          }
                      }));
    // Taken only now: a computation that fails leaves the shown rows with their status text.
    value_ = value;
}

std::string TLocationReport::NameCell(const TLocationItem& key) const {
    return key.GetDisplayName();
}

std::string TLocationReport::NameCaption() const {
    switch (Kind()) {
    case Countries:
        return "Country";
    case Regions:
        return "Region";
    case Cities:
        return "City";
    case NoKind:
        break;
    }
    // NoKind falls through to this caption.
    return "Location";
}

std::string TLocationReport::StatusNoun() const {
    // With VALUE "Cities" the status reads "Cities: ".
    return value_ + ": ";
}

int TLocationReport::HelpContext() const {
    switch (Kind()) {
    case Countries:
        return 1500;
    case Regions:
        return 1510;
    case Cities:
        return 1520;
    case NoKind:
        break;
    }
    return 1530;
}

std::vector<TDrillDownItem> TLocationReport::DrillDownItems(int selected) const {
    // The third value of each item follows the kind: Regions only from Countries, and Cities from
    // Countries or Regions. The fourth value is true only while a row is selected (selected >= 0).
    const bool any = selected >= 0;
    return {{"&Sessions", SessionsReportIndex, true, any},
            {"&Regions", RegionsReportIndex, Kind() == Countries, any},
            {"&Cities", CitiesReportIndex, Kind() == Countries || Kind() == Regions, any}};
}

void TLocationReport::AddSelectionFilter(int row, TParamList& params) const {
    switch (Kind()) {
    case Countries:
        // A country row passes only its name.
        params.SetValue("VISITORCOUNTRY", KeyOf<TCountryItem>(row)->GetName());
        break;
    case Regions: {
        const TRegionItem& region = *KeyOf<TRegionItem>(row);
        // Region and city rows also carry their country's name, or UnknownLocationName when they
        // have none, so a place name is always paired with a country.
        params.SetValue("VISITORCOUNTRY",
                        region.Country ? region.Country->GetName() : std::string(UnknownLocationName));
        params.SetValue("VISITORREGION", region.GetDisplayName());
        break;
    }
    case Cities: {
        const TCityItem& city = *KeyOf<TCityItem>(row);
        params.SetValue("VISITORCOUNTRY",
                        city.Country ? city.Country->GetName() : std::string(UnknownLocationName));
        params.SetValue("VISITORCITY", city.GetDisplayName());
        break;
    }
    case NoKind:
        break;
    }
}

std::string TLocationReport::WebSearchText(int row) const {
    // An out-of-range row, like NoKind, gives an empty text.
    if (row < 0 || row >= RowCount())
        return {};
    const auto placeIn = [](const TCountryItem* country, const TLocationItem& place) {
        // Joined with one space, for example a country name then a city name. GetName is used
        // here, not GetDisplayName.
        return (country ? country->GetName() : std::string(UnknownLocationName)) + " " + place.GetName();
    };
    switch (Kind()) {
    case Countries:
        return KeyOf<TCountryItem>(row)->GetName();
    case Regions:
        return placeIn(KeyOf<TRegionItem>(row)->Country, *KeyOf<TRegionItem>(row));
    case Cities:
        return placeIn(KeyOf<TCityItem>(row)->Country, *KeyOf<TCityItem>(row));
    case NoKind:
        break;
    }
    return {};
}

TUserAgentReport::TUserAgentReport(TReportManager& manager)
    : TListedTextReport(manager, TColumnFamily::A) {}

void TUserAgentReport::Compute(TTableResult& result) {
    const std::string value(Params.Value("VALUE"));
    // Only the exact texts "Operating Systems" and "Browsers" select a kind; any other VALUE
    // counts nothing.
    result.Mode = value == "Operating Systems" ? OperatingSystems : value == "Browsers" ? Browsers : NoKind;
    // The model pointer is captured by value and dereferenced on each counted session.
    const TQuarryModel* model = Model();
    if (result.Mode == OperatingSystems)
        CountSessions(result, CountByKey([model](TSessionItem& session) -> const TUserAgentCommonItem* {
                          return session.GetOperatingSystem(*model);
                      }));
    else if (result.Mode == Browsers)
        CountSessions(result, CountByKey([model](TSessionItem& session) -> const TUserAgentCommonItem* {
                          return session.GetUserAgent(*model);
                      }));
    value_ = value; // as for locations
}

std::string TUserAgentReport::NameCaption() const {
    switch (Kind()) {
    case OperatingSystems:
        return "Operating System";
    case Browsers:
        return "Browser";
    case NoKind:
        break;
    }
    return "Location";
}

std::string TUserAgentReport::StatusNoun() const {
    return value_ + ": ";
}

TRawUserAgentReport::TRawUserAgentReport(TReportManager& manager)
    : TTextTableReport(manager, TColumnFamily::D) {}

void TRawUserAgentReport::Compute(TTableResult& result) {
    // The key is whatever GetCsUserAgent returns; a null result leaves the session uncounted.
    CountSessions(result, CountByKey([](TSessionItem& session) { return session.GetCsUserAgent(); }));
}

TUserReport::TUserReport(TReportManager& manager)
    : TListedTextReport(manager, TColumnFamily::D) {}

void TUserReport::Compute(TTableResult& result) {
    // The init-capture reads Model() once, not once per session.
    CountSessions(result,
                  CountByKey([model = Model()](TSessionItem& session) { return session.GetUser(*model); }));
}

TCookieIDReport::TCookieIDReport(TReportManager& manager)
    : TTextTableReport(manager, TColumnFamily::A) {}

void TCookieIDReport::Compute(TTableResult& result) {
    // Without a model, none is null, so only sessions whose VisitorID is null are left out.
    const TVisitorIDItem* none = Model() ? Model()->NoVisitorID : nullptr;
    CountSessions(result, CountByKey([none](TSessionItem& session) -> const TVisitorIDItem* {
                      const TVisitorIDItem* id = session.VisitorID;
                      // The model's NoVisitorID item counts as no key, so it never becomes a row.
                      return id == none ? nullptr : id;
                  }));
}

TResolutionReport::TResolutionReport(TReportManager& manager)
    : TListedTextReport(manager, TColumnFamily::D) {}

void TResolutionReport::Compute(TTableResult& result) {
    // Get() returns the resolution item pointer; a null one counts nowhere.
    CountSessions(result, CountByKey([](TSessionItem& session) { return session.Resolution.Get(); }));
}

TTimeSpentReport::TTimeSpentReport(TReportManager& manager)
    : TKeyedTableReport(manager, TColumnFamily::A) {}

void TTimeSpentReport::Compute(TTableResult& result) {
    const TQuarryModel* model = Model();
    // Without a model or its time-spent table, Compute returns before counting and leaves result
    // untouched.
    if (!model || !model->TimeSpent)
        return;
    // The buckets are made here, so that the sessions, counted on several threads, only read them.
    std::array<const TTimeSpentItem*, TimeGroups.size()> buckets{};
    for (std::size_t row = 0; row < TimeGroups.size(); ++row)
        buckets[row] = model->TimeSpent->FindByDuration(TimeGroups[row].High / 86400.0);
    CountSessions(result, CountByKey([&buckets, model](TSessionItem& session) {
                      // TimeGroupIndex maps the session's duration to a TimeGroups index, which
                      // also indexes buckets, so it must stay below TimeGroups.size().
                      return buckets[static_cast<std::size_t>(TimeGroupIndex(session.GetDuration(*model)))];
                  }));
}

int TTimeSpentReport::CompareNames(const TTimeSpentItem& a, const TTimeSpentItem& b) const {
    // Compared as numbers, so a bound of 60 sorts before 600, which a text comparison would not
    // guarantee.
    return CompareNumbers(a.UpperBound, b.UpperBound);
}

void TTimeSpentReport::AddSelectionFilter(int row, TParamList& params) const {
    // The key's RowIndex picks its group, and the filter sends that group's Low and High.
    const TTimeGroups& group = TimeGroups[static_cast<std::size_t>(KeyOf(row)->RowIndex)];
    params.SetValue("TIMESPENTFROM", std::to_string(group.Low));
    params.SetValue("TIMESPENTTO", std::to_string(group.High));
}

void RegisterVisitorReports(TReportRegistry& registry) {
    // Registers the eight visitor reports.
    registry.Register<TDomainReport>();
    registry.Register<TLocationReport>();
    registry.Register<TUserAgentReport>();
    registry.Register<TRawUserAgentReport>();
    registry.Register<TUserReport>();
    registry.Register<TCookieIDReport>();
    registry.Register<TResolutionReport>();
    registry.Register<TTimeSpentReport>();
}

} // namespace qfo
