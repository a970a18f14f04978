/*
 * Builds the raw-hits report. It selects the hits of one session or of the whole model, filters
 * them by the parameter pages and the kind settings, sorts them by time and then by the chosen
 * column, and turns each hit into cell texts. UpdateResult does the selecting and sorting into
 * locals in the first callback of ShowRowsAfter and moves them into the members in the second.
 * SortResultAgain redoes only the column sort, starting from selected_, which stays in time order.
 * Column sorts use integer keys: HitMajors gives each hit one number for the column (an address
 * rank, a folded-text rank or a numeric key), and time and kind rank break ties, matching the
 * order CompareRows gives hit by hit.
 */
#include "reports/LogItemsReport.h"

#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/DomainItem.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/IPAddress.h"
#include "model/LogItem.h"
#include "model/NumberFormat.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/RegistryCenter.h"
#include "model/Session.h"
#include "model/SessionList.h"
#include "model/SettingValue.h"
#include "model/TextCompare.h"
#include "model/TimeFormat.h"
#include "platform/FixedFormats.h"
#include "platform/ParallelFor.h"
#include "reports/HitsOfSession.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportRegistry.h"
#include "reports/SessionReport.h"
#include "reports/TimeKeys.h"

#include <algorithm>
#include <array>

namespace qfo {
namespace {

// Three-way comparison by operator< alone, giving -1, 0 or 1, which the column cases and
// CompareTimes return as they are.
template <class T>
int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Reads one named value from the registry center's settings; UpdateResult reads all of its
// settings through this before computing.
TSettingValue Setting(std::string_view name) {
    return GetRegistryCenter().Values().GetValue(name);
}

// A missing query, referrer or stem reads as empty text, so such hits show, compare and sort as
// the empty string.
std::string_view TextOf(const TTextItem* item) {
    return item ? item->Text : std::string_view();
}

// Shows the client's display name, or its address text when the name is empty; the hit's session
// and that session's client must exist.
std::string ClientText(const TQuarryModel& model, const TLogItem& hit) {
    const TDomainItem& client = *hit.GetSession(model)->Client;
    std::string name = client.GetDisplayName();
    return name.empty() ? client.AddressText() : name;
}

// Pages first, then files, then other hits, at equal times within a session.
int KindRank(const TLogItem& hit) {
    const TCsUriStemItem* stem = hit.Stem;
    // Gives ranks 0, 1 and 2; a stem marked both page and file ranks as a page.
    return stem->IsPage ? 0 : (stem->IsFile ? 1 : 2);
}

// Time order; at equal times, within one session, pages, then files, then the rest.
int CompareTimes(const TLogItem& a, const TLogItem& b, bool inSession) {
    if (const int byTime = Compare(a.Time, b.Time))
        return byTime;
    // Outside a session, hits at the same time tie, so a sort keeps their earlier order.
    return inSession ? Compare(KindRank(a), KindRank(b)) : 0;
}

// The first order of the hits: time, ascending.
void SortByTime(TSortVector<TLogItem*>& hits, bool inSession) {
    const auto inOrder = [&](const TLogItem* a, const TLogItem* b) {
        return CompareTimes(*a, *b, inSession) < 0;
    };
    // A list already in order is returned untouched, which spares building the keys and sorting.
    if (std::is_sorted(hits.begin(), hits.end(), inOrder))
        return;
    // Sorted by exact keys; the position keeps hits that tie in their order.
    TSortVector<TTimeKey> keys(hits.size());
    // Reaching a hit is mostly waiting for memory: the parts wait side by side.
    ParallelFor(hits.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            keys[i] = {hits[i]->Time, inSession ? KindRank(*hits[i]) : 0};
    });
    // For each output position, order holds the index of the hit that goes there; the second pass
    // gathers the hits by it.
    const TSortVector<std::uint32_t> order = TimeOrder(keys);
    TSortVector<TLogItem*> sorted(hits.size());
    ParallelFor(hits.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            sorted[i] = hits[order[i]];
    });
    hits = std::move(sorted);
}

// Hits in time order (SortByTime) in descending time order, hits that tie keeping their order.
TSortVector<TLogItem*> ReversedTimeOrder(const TSortVector<TLogItem*>& byTime, bool inSession) {
    TSortVector<TLogItem*> reversed(byTime.rbegin(), byTime.rend());
    // Runs of hits that tie came out backwards.
    for (std::size_t begin = 0; begin < reversed.size();) {
        // For time order a(1) b(2) c(2) d(3), reversing gives d c b a; the tied run c b is turned
        // back, giving d b c a, so tied hits keep the order they had.
        std::size_t end = begin + 1;
        while (end < reversed.size() && CompareTimes(*reversed[begin], *reversed[end], inSession) == 0)
            ++end;
        std::reverse(reversed.begin() + static_cast<std::ptrdiff_t>(begin),
                     reversed.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
    return reversed;
}

// A key whose order is that of CompareIPs: IPv4 first, then the address as a number.
struct TIPSortKey {
    bool IPv6 = false;
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    // The defaulted comparison goes member by member: the IPv6 flag first (false, so IPv4, sorts
    // before true), then the high 64 bits, then the low 64 bits.
    auto operator<=>(const TIPSortKey&) const = default;
};

TIPSortKey IPSortKey(const TIPAddress& address) {
    const auto words = [&](int high, int low) {
        return std::uint64_t{address.Word(high)} << 32 | address.Word(low);
    };
    // Words 3 and 2 form the high half and words 1 and 0 the low half, so comparing the halves
    // compares the whole address as a number.
    return {!address.IsIPv4(), words(3, 2), words(1, 0)};
}

// Each client's rank by address (equal addresses sharing a rank) at its serial number; the last entry
// ranks the hits without a client (no address). One sort of the clients spares a lookup per hit.
std::vector<std::int64_t> AddressRanksBySort(const TDomainList& clients) {
    // Ends as one past the highest serial; keys gets that many entries plus one more, at index
    // noClient, for hits without a client.
    std::uint32_t noClient = 0;
    for (const TDomainItem* client : clients)
        noClient = std::max(noClient, client->Serial + 1);
    // Every entry starts with the key of the empty address, so serials that no listed client uses,
    // and the no-client entry, rank as that address.
    std::vector<TIPSortKey> keys(noClient + std::size_t{1}, IPSortKey(TIPAddress{}));
    ParallelFor(static_cast<std::size_t>(clients.Count()), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const TDomainItem& client = *clients.begin()[static_cast<std::ptrdiff_t>(i)];
            keys[client.Serial] = IPSortKey(client.Address);
        }
    });
    return RanksOfKeys(keys);
}

// The same ranks, in the same order though not always consecutive, read off the client list when it is in
// its order: clients with an address first by address (IPv4 before IPv6), then clients known by name. Those
// have the empty address (all zero, the first of IPv6), as the hits without a client, so the IPv6 clients
// after it rank one further on.
std::vector<std::int64_t> AddressRanksBySerial(const TQuarryModel& model) {
    const TDomainList& clients = *model.Domains;
    // positions gives each serial's place in the client list, or NoClientRank for a serial without
    // one; an empty answer while clients exist falls back to sorting the addresses.
    const std::vector<std::uint32_t> positions = model.ClientRanksBySerial();
    if (positions.empty() && clients.Count() > 0)
        return AddressRanksBySort(clients);
    const auto listed = clients.begin();
    // The list is taken to start with its IPv4 clients that have an address, so the binary search
    // finds where they end; their count becomes the empty address's rank.
    const auto firstNotIPv4 =
        std::partition_point(listed, listed + clients.Count(), [](const TDomainItem* client) {
            return client->HasAddress && client->Address.IsIPv4();
        });
    const auto emptyRank = static_cast<std::int64_t>(firstNotIPv4 - listed);
    // Holds one entry per serial plus one for hits without a client. All entries start at the
    // empty address's rank, which clients without an address, or with the empty one, keep.
    std::vector<std::int64_t> ranks(positions.size() + 1, emptyRank);
    ParallelFor(positions.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t serial = begin; serial < end; ++serial) {
            const std::uint32_t position = positions[serial];
            if (position == TQuarryModel::NoClientRank)
                continue;
            const TDomainItem& client = *listed[position];
            const auto rank = static_cast<std::int64_t>(position);
            // Example: with IPv4 clients at positions 0 to 2, emptyRank is 3. Those clients keep
            // ranks 0, 1 and 2, hits without an address get 3, and an IPv6 client at position 3
            // gets 4, one past the empty address.
            if (client.HasAddress && client.Address != TIPAddress{})
                ranks[serial] = rank < emptyRank ? rank : rank + 1;
        }
    });
    return ranks;
}

// The hits' first level for a sort by the column (none for the time column).
TSortVector<std::int64_t> HitMajors(const TQuarryModel& model, const TSortVector<TLogItem*>& hits,
                                    int column) {
    const std::size_t count = hits.size();
    const auto hit = [&](std::size_t row) -> const TLogItem& { return *hits[row]; };
    // Ranks the rows by the case-folded text of their item, with a null item taken as empty text.
    const auto textRanks = [&](auto itemOf) {
        return RanksByKey(RowItems(count, itemOf),
                          [](const TTextItem* item) { return FoldedTextKey(TextOf(item)); });
    };
    TSortVector<std::int64_t> majors(count);
    const auto numbers = [&](auto numberOf) {
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row)
                majors[row] = NumberKey(numberOf(hit(row)));
        });
    };
    // Expects ranks with exactly one entry per row, the count majors was made with.
    const auto ranks = [&](const std::vector<std::int64_t>& rowRanks) {
        std::copy(rowRanks.begin(), rowRanks.end(), majors.begin());
    };
    switch (column) {
    // For column 1, each hit takes its client's address rank, looked up by serial; a hit with no
    // timed session or no client takes the last entry.
    case 1: {
        const std::vector<std::int64_t> rankBySerial = AddressRanksBySerial(model);
        const std::size_t noClient = rankBySerial.size() - 1;
        ParallelFor(count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row) {
                const TSessionItem* session = hit(row).TimedSession;
                const TDomainItem* client = session ? session->Client.Get() : nullptr;
                majors[row] = rankBySerial[client ? client->Serial : noClient];
            }
        });
        break;
    }
    case 2:
        ranks(textRanks([&](std::size_t row) -> const TTextItem* { return hit(row).Stem.Get(); }));
        break;
    case 3:
        ranks(textRanks([&](std::size_t row) -> const TTextItem* { return hit(row).Query.Get(); }));
        break;
    case 4:
        numbers([](const TLogItem& x) { return x.Status; });
        break;
    case 5:
        numbers([](const TLogItem& x) { return x.GetBytes(); });
        break;
    case 6:
        numbers([](const TLogItem& x) { return x.Method; });
        break;
    case 7:
        ranks(textRanks([&](std::size_t row) -> const TTextItem* { return hit(row).Referer.Get(); }));
        break;
    // The time column, and any unknown column, gets 0 for every hit, so the time keys alone decide
    // the order.
    default:
        std::fill(majors.begin(), majors.end(), 0);
        break;
    }
    return majors;
}

// The hits' keys for a sort by the column (ties by time, as CompareTimes orders them).
TRowSortKeys HitSortKeys(const TQuarryModel& model, const TSortVector<TLogItem*>& hits, bool inSession,
                         int column) {
    // Each key is the column's major, then the time as a number, then the kind rank inside a
    // session: the order CompareRows gives with CompareTimes as its tiebreak.
    const TSortVector<std::int64_t> majors = HitMajors(model, hits, column);
    TRowSortKeys keys(hits.size());
    ParallelFor(hits.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row)
            keys[row] = {majors[row], NumberKey(hits[row]->Time), inSession ? KindRank(*hits[row]) : 0};
    });
    return keys;
}

// The hits in time order (SortByTime) in the order of the sort.
TSortVector<TLogItem*> SortedHits(const TQuarryModel& model, const TSortVector<TLogItem*>& byTime,
                                  bool inSession, TColumnSort sort) {
    // A descending sort reverses the time order first, keeping tied hits in place, so hits equal
    // in the column come out newest first; the time column needs nothing more.
    TSortVector<TLogItem*> inTime = sort.Direction < 0 ? ReversedTimeOrder(byTime, inSession) : byTime;
    if (sort.Column == 0)
        return inTime;
    // In time order in the sort's direction, the hits that tie in the column are in the order they take.
    const TSortVector<std::uint32_t> order =
        OrderByMajors(HitMajors(model, inTime, sort.Column), sort.Direction);
    // order comes from OrderByMajors over the column numbers alone; the time order of inTime
    // settles ties. For example, a descending Status sort lists the hits of one status from newest
    // to oldest.
    TSortVector<TLogItem*> sorted(inTime.size());
    ParallelFor(sorted.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            sorted[i] = inTime[order[i]];
    });
    return sorted;
}

std::string MethodName(std::uint8_t method) {
    static constexpr std::array<std::string_view, 9> Names{"GET",   "HEAD",    "POST",    "PUT",  "DELETE",
                                                           "TRACE", "OPTIONS", "CONNECT", "PATCH"};
    // Method codes 0 to 8 index the names; any other code shows as "[ Unknown ]".
    return method < Names.size() ? std::string(Names[method]) : "[ Unknown ]";
}

} // namespace

THitKind HitKindOf(const TLogItem& hit) {
    const TCsUriStemItem* stem = hit.Stem;
    // Image is tested first, so a stem that is both image and page counts as an image. The enum
    // order Pages, Images, Files, Other matches the order of the four Show flags in UpdateResult,
    // which are indexed by it.
    if (stem->IsImage)
        return THitKind::Images;
    if (stem->IsPage)
        return THitKind::Pages;
    return stem->IsFile ? THitKind::Files : THitKind::Other;
}

TLogItemsReport::TLogItemsReport(TReportManager& manager)
    : TReport(manager) {
    // Gives the report the standard parameter pages, which later filter the selected hits.
    SignInParameterFrame(MakeStandardParameterFrame());
}

TSortVector<TLogItem*> TLogItemsReport::SelectHits(TSessionItem*& session) const {
    // session stays null unless one session is found, and callers treat null as the list of all
    // hits.
    session = nullptr;
    const TQuarryModel* model = Model();
    if (!model || !model->Hits)
        return {};
    const std::string_view address = Params.Value("SESSIONCIP");
    const std::string_view host = Params.Value("SESSIONHOST");
    // A session is looked up only with a start time plus an address or a host; when an address is
    // given, the host is not looked at.
    TDateTime time = 0;
    // A start time that cannot be read names no session: all hits are listed.
    if (Params.Has("SESSIONTIME") && (!address.empty() || !host.empty()) &&
        TryFixedStrToDateTime(Params.Value("SESSIONTIME"), time)) {
        TSessionList found(TOwnership::Refers);
        if (model->Sessions) {
            TIPAddress ip;
            if (!address.empty()) {
                // An address that does not parse leaves found empty, so the report lists no hits
                // rather than all of them.
                if (StrToIP(address, ip))
                    model->Sessions->FindByIP(found, ip, time);
            } else {
                model->Sessions->FindByHost(found, host, time);
            }
        }
        // No matching session, or no session list in the model, gives an empty list; of several
        // matches, the first is used.
        if (found.Count() == 0)
            return {};
        session = *found.begin();
        return TSortVector<TLogItem*>(session->Hits.begin(), session->Hits.end());
    }
    const THitStore& all = *model->Hits;
    // Otherwise every hit of the store is copied into the list by index, in store order.
    TSortVector<TLogItem*> hits(static_cast<std::size_t>(all.Count()));
    ParallelFor(hits.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            hits[i] = all.At(i);
    });
    return hits;
}

void TLogItemsReport::UpdateResult() {
    TReport::UpdateResult();
    // Settings are read once, before the computing callback, and held in locals until the second
    // callback stores them.
    const std::array<bool, 4> listed{VarToBool(Setting("ShowPageLogs")), VarToBool(Setting("ShowImageLogs")),
                                     VarToBool(Setting("ShowFileLogs")), VarToBool(Setting("ShowOtherLogs"))};
    const int sessionTimeoutMinutes = VarToInt(Setting("SessionTimeout"));
    static constexpr std::array<std::string_view, 3> ColourSettings{"PageWildcard", "ImageWildcard",
                                                                    "FileWildcard"};
    std::array<std::string, 3> colourWildcards;
    for (std::size_t i = 0; i < ColourSettings.size(); ++i)
        colourWildcards[i] = VarToStr(Setting(ColourSettings[i]));
    const TColumnSort sort = SortInParams(ColumnCount());
    TSessionItem* session = nullptr;
    TSortVector<TLogItem*> hits;
    TSortVector<TLogItem*> shown;
    ShowRowsAfter(
        sort,
        [&] {
            hits = SelectHits(session);
            GetParameterFrame().KeepPassingHits(hits);
            // The filter runs only when at least one kind is switched off; each hit's kind indexes
            // the four flags.
            if (std::find(listed.begin(), listed.end(), false) != listed.end())
                std::erase_if(hits, [&](const TLogItem* hit) {
                    return !listed[static_cast<std::size_t>(HitKindOf(*hit))];
                });
            // Within a session, hits at equal times order pages before files before the rest.
            SortByTime(hits, session != nullptr);
            shown = SortedHits(*Model(), hits, session != nullptr, sort);
        },
        [&] {
            // Only this second callback changes members, so until it runs the report keeps its
            // previous hits and settings.
            sessionTimeoutMinutes_ = sessionTimeoutMinutes;
            for (std::size_t i = 0; i < ColourSettings.size(); ++i) {
                // The wildcard text is moved into the member before it is split, because the terms
                // are views into that string and would point into the moved-from local otherwise.
                colourWildcards_[i] = std::move(colourWildcards[i]);
                colourTerms_[i] = SplitStemWildcards(colourWildcards_[i]);
            }
            selected_ = std::move(hits);
            hits_ = std::move(shown);
            session_ = session;
        });
}

void TLogItemsReport::SortResultAgain() {
    // Re-sorts the stored time-ordered hits for the new sort without selecting or filtering again;
    // the described session is kept.
    const TColumnSort sort = SortInParams(ColumnCount());
    TSortVector<TLogItem*> shown;
    ShowRowsAfter(
        sort, [&] { shown = SortedHits(*Model(), selected_, session_ != nullptr, sort); },
        [&] { hits_ = std::move(shown); });
}

THitColour TLogItemsReport::RowColour(int row) const {
    const TCsUriStemItem& stem = *Hit(row).Stem;
    // The lists are tried in page, image, file order, and the index of the first match becomes the
    // colour; only a match of a plain term counts.
    for (std::size_t i = 0; i < colourTerms_.size(); ++i)
        if (stem.MatchWildcardList(colourTerms_[i]) & PlainTermMatched)
            return static_cast<THitColour>(i);
    return THitColour::List;
}

std::string TLogItemsReport::ColumnCaption(int column) const {
    static constexpr std::array<std::string_view, 8> Captions{
        "Date and time", "Client host", "File", "Query", "Status", "Bandwidth", "Method", "Referrer"};
    // Columns outside 0 to 7 get an empty caption.
    return column >= 0 && column < 8 ? std::string(Captions[static_cast<std::size_t>(column)]) : "";
}

std::string TLogItemsReport::CellText(int row, int column) const {
    const TLogItem& hit = Hit(row);
    switch (column) {
    case 0: {
        // A list of all hits sorted by the time column shows every time in full; otherwise each
        // time is shown against the row above.
        if (!session_ && SortColumn == 0)
            return DateTimeToStr(hit.Time);
        // Relative to the row above.
        const TDateTime previous = row > 0 ? Hit(row - 1).Time : 0;
        // Times are in days: a 30-minute timeout is 30 / 1440, about 0.0208 days, and one second
        // is 1 / 86400. The first row compares with time 0.
        const double gap = hit.Time - previous;
        if (gap > sessionTimeoutMinutes_ / 1440.0)
            return DateTimeToStr(hit.Time);
        // A gap over one second shows the hit's time within its session after "  + "; a gap of one
        // second or less leaves the cell empty.
        if (gap > 1.0 / 86400)
            return "  + " + DurationToStr(hit.GetTimeInSession(*Model()), true);
        return {};
    }
    case 1:
        return ClientText(*Model(), hit);
    case 2: {
        const TCsUriStemItem* stem = hit.Stem;
        // In a session view, hits that are neither a page nor a file served whole (206 marks
        // partial content) are indented by four blanks under the main hits.
        const bool main = stem->IsPage || (stem->IsFile && hit.Status != 206);
        return (session_ && !main ? "    " : "") + std::string(stem->Text);
    }
    case 3:
        return std::string(TextOf(hit.Query));
    case 4:
        return std::to_string(hit.Status);
    case 5:
        return BytesToStr(static_cast<std::int64_t>(hit.GetBytes()));
    case 6:
        return MethodName(hit.Method);
    case 7:
        return std::string(TextOf(hit.Referer));
    default:
        return {};
    }
}

int TLogItemsReport::CompareRows(int a, int b, int column) const {
    const TLogItem& x = Hit(a);
    const TLogItem& y = Hit(b);
    int compared = 0;
    switch (column) {
    case 1:
        // Compares the hits' IP addresses with CompareIPs.
        compared = CompareIPs(x.GetIP(), y.GetIP());
        break;
    case 2:
        compared = CompareText(TextOf(x.Stem), TextOf(y.Stem));
        break;
    case 3:
        compared = CompareText(TextOf(x.Query), TextOf(y.Query));
        break;
    case 4:
        compared = Compare(x.Status, y.Status);
        break;
    case 5:
        compared = Compare(x.GetBytes(), y.GetBytes());
        break;
    case 6:
        compared = Compare(x.Method, y.Method);
        break;
    case 7:
        compared = CompareText(TextOf(x.Referer), TextOf(y.Referer));
        break;
    default:
        break;
    }
    // Equal cells, and the time column, fall back to CompareTimes, the same tiebreak the sort keys
    // use.
    return compared != 0 ? compared : CompareTimes(x, y, session_ != nullptr);
}

TRowSortKeys TLogItemsReport::SortKeys(int column) const {
    return HitSortKeys(*Model(), hits_, session_ != nullptr, column);
}

bool TLogItemsReport::ItemMatches(int row, std::string_view text) const {
    const TLogItem& hit = Hit(row);
    const TDomainItem& client = *hit.GetSession(*Model())->Client;
    // The fields are joined into one text without separators and searched once.
    return ContainsText(client.AddressText() + client.GetDisplayName() + std::string(TextOf(hit.Stem)) +
                            std::string(TextOf(hit.Query)) + std::string(TextOf(hit.Referer)),
                        text);
}

TParamList TLogItemsReport::SessionParams(int row) const {
    // Returns the parameters of the hits-of-session report for the row's session.
    return HitsOfSessionParams(*Hit(row).GetSession(*Model()));
}

TParamList TLogItemsReport::SessionsFromHostParams(int row) const {
    // Starts from the current parameters so the parameter pages carry over, then switches the keys
    // to the sessions report and names the row's client.
    TParamList params = Params;
    SetSessionsReportKeys(params);
    SetSessionsOfClientParams(*Hit(row).GetSession(*Model()), params);
    return params;
}

void RegisterLogItemsReport(TReportRegistry& registry) {
    // Registers under ReportType a factory that makes a new report for the given manager.
    registry.Register(std::string(TLogItemsReport::ReportType),
                      [](TReportManager& manager) { return std::make_unique<TLogItemsReport>(manager); });
}

} // namespace qfo
