#include "loading/building/BuilderFromLogFile.h"

#include "loading/building/BuilderForSessions.h"
#include "loading/building/GoalEvaluation.h"
#include "loading/building/PageTag.h"
#include "loading/parsing/LogFormatDetection.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "model/CountryIPRangeList.h"
#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/LocationList.h"
#include "model/LocationNameList.h"
#include "model/LogList.h"
#include "model/Path.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/RegistryCenter.h"
#include "model/Resolution.h"
#include "model/ResolvedDomainList.h"
#include "model/SearchEngine.h"
#include "model/SessionList.h"
#include "model/TextCompare.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"
#include "platform/DataFolders.h"
#include "platform/FreeMemory.h"
#include "platform/OnExit.h"
#include "platform/ParallelFor.h"
#include "platform/SlotPool.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

namespace qfo {
namespace {

// Every interning list of a load answers by hash while lines arrive and is sorted once at the end.
template <class Visit>
void ForEachInterningList(TQuarryModel& model, Visit visit) {
    visit(*model.Domains);
    visit(*model.Stems);
    visit(*model.Directories);
    visit(*model.Queries);
    visit(*model.QueryParts);
    visit(*model.FileTypes);
    visit(*model.CsUserAgents);
    visit(*model.Users);
    visit(*model.Referers);
    visit(*model.RefererGroups);
    visit(*model.SearchPhrases);
    visit(*model.SearchWords);
    visit(*model.OperatingSystems);
    visit(*model.Browsers);
    visit(*model.VisitorIDs);
    visit(*model.Resolutions);
    visit(*model.TimeSpent);
}

// A stem met for the first time gets its directory and file type.
TCsUriStemItem* InternStem(TQuarryModel& model, std::string_view text) {
    TCsUriStemItem* stem = model.Stems->FindOrAddKey(text);
    if (!stem->Directory)
        stem->SetDirectoryAndFileType(*model.Directories, *model.FileTypes);
    return stem;
}

// Batches smaller than this are interned on the calling thread: handing out the lanes would cost more.
constexpr std::size_t MinParallelBatch = 256;
// How many records ahead are fetched while records are planned, in lines of this many bytes.
constexpr std::size_t RecordsAhead = 8;
constexpr std::size_t CacheLineBytes = 64;
// How many plans ahead the clients lane asks for a plan, its record's client, that client's index slot and
// the client itself.
constexpr std::size_t PlansAhead = 48;
constexpr std::size_t ClientRecordsAhead = 32;
constexpr std::size_t ClientSlotsAhead = 16;
constexpr std::size_t ClientsAhead = 8;

} // namespace

TBuilderFromLogFile::TBuilderFromLogFile(const TLogParserOptions& options, TParseProblemRecorder* problems,
                                         TProgressSink* progress)
    : TBuilderFromLogFile(options, problems, progress, GetSearchEnginesFileName()) {}

TBuilderFromLogFile::TBuilderFromLogFile(const TLogParserOptions& options, TParseProblemRecorder* problems,
                                         TProgressSink* progress, const std::string& searchEnginesFile)
    : options_(options)
    , parser_(std::make_unique<TLogLineParser>(options))
    , problems_(problems)
    , progress_(progress)
    , ownHosts_(options.MultipleSites ? OwnHostList : std::vector<std::string>{})
    , lineRouting_(ownHosts_) {
    // Reference data first: a file that cannot be read leaves the previous model in place.
    auto searchEngines = std::make_unique<TSearchEngineDescriptorList>();
    searchEngines->LoadFromFile(searchEnginesFile);

    auto model = std::make_unique<TQuarryModel>();
    model->CreateLists();
    model->SearchEngines = std::move(searchEngines);
    model->CreateSpecialItems();
    ForEachInterningList(*model, [](auto& list) { list.BeginBulk(); });
    model->Cities->BeginBulk();
    // A save of the cache still being written would see the cache out of order.
    ResolvedDomains.WaitForSaving();
    GlobalCityList.ClearLinks();
    model_ = model.get();
    CurrentModel = std::move(model);
}

TBuilderFromLogFile::~TBuilderFromLogFile() {
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; Finish is called explicitly where a failure matters.
    }
}

void TBuilderFromLogFile::DetectFormat(std::string_view line, std::string_view siteName) {
    parser_->Format = DetectLogFormat(line).Format;
    parser_->SiteName.assign(siteName);
}

bool TBuilderFromLogFile::ProcessLine(std::string_view line) {
    if (finished_)
        return false;
    switch (lineRouting_.Route(*parser_, line, parser_->LogData)) {
    case TParsedLine::Problem:
        if (problems_)
            problems_->AddParseProblem(line, parser_->FailReason());
        return false;
    case TParsedLine::Accepted:
        break;
    default:
        return false;
    }
    try {
        AddParsedHit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TBuilderFromLogFile::AddParsedHit() {
    AddParsedHit(parser_->LogData);
}

void TBuilderFromLogFile::AddParsedHit(const TLogDataRec& record) {
    AddParsedHits(std::span(&record, 1));
    FinishHits();
}

void TBuilderFromLogFile::AddParsedHits(std::span<const TLogDataRec> records) {
    AddRecords(records);
}

void TBuilderFromLogFile::AddParsedHits(std::span<const TLogRecordView> records) {
    AddRecords(records);
}

template <class TRecord>
void TBuilderFromLogFile::AddRecords(std::span<const TRecord> records) {
    if (finished_)
        return;
    TPlanBatch& batch = *filling_;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Parse workers wrote the records on other cores: the lines of a record ahead are asked for while
        // this one is planned.
        if (i + RecordsAhead < records.size())
            for (std::size_t line = 0; line < sizeof(TRecord); line += CacheLineBytes)
                __builtin_prefetch(reinterpret_cast<const char*>(&records[i + RecordsAhead]) + line);
        const TRecord& record = records[i];
        // Planned in its place, since a plan is large; taken back when the record is left out.
        const std::size_t planned = batch.Plans.size();
        try {
            batch.Plans.emplace_back();
            if (PlanHit(record, batch))
                MakeHit(record, batch.Plans.back());
            else
                batch.Plans.pop_back();
        } catch (const std::exception&) {
            // A record the builder cannot take is left out, like a line it drops.
            batch.Plans.resize(planned);
        }
    }
}

void TBuilderFromLogFile::FlushHits() {
    if (filling_->Plans.empty())
        return;
    WaitForLanes();
    std::swap(filling_, interning_);
    // The clients the round before added get their cities while this round adds more.
    placing_.swap(newClients_);
    std::vector<TPlannedHit>& plans = interning_->Plans;
    if (plans.size() < MinParallelBatch) {
        const TOnExit complete([this] { CompleteBatch(); });
        PlaceCities(placing_);
        for (const TLane lane : Lanes)
            (this->*lane)(plans);
        PlaceCities(newClients_);
        return;
    }
    // The cities' lane last, when there are cities to find.
    const std::size_t lanes = std::size(Lanes) + (placing_.empty() ? 0 : 1);
    lanes_.Run(lanes, [this, &plans](std::size_t lane) {
        if (lane < std::size(Lanes))
            std::invoke(Lanes[lane], this, plans);
        else
            PlaceCities(placing_);
    });
    lanesRunning_ = true;
}

void TBuilderFromLogFile::FinishHits() {
    FlushHits();
    WaitForLanes();
    PlaceCities(newClients_);
}

void TBuilderFromLogFile::WaitForLanes() {
    if (!lanesRunning_)
        return;
    lanesRunning_ = false;
    const TOnExit complete([this] { CompleteBatch(); });
    lanes_.Wait();
}

void TBuilderFromLogFile::CompleteBatch() {
    interning_->Plans.clear();
    placing_.clear();
}

std::string& TBuilderFromLogFile::TPlanBatch::StemScratchOfLastPlan() {
    const std::size_t planned = Plans.size() - 1;
    if (StemTexts.size() <= planned)
        StemTexts.resize(planned + 1);
    return StemTexts[planned];
}

template <class TRecord>
bool TBuilderFromLogFile::PlanHit(const TRecord& record, TPlanBatch& batch) {
    if (removeZeroBandwidth_ && record.BytesSent == 0)
        return false;
    span_.Widen(record.Time);
    if (!dates_.Contains(record.Time))
        return false;

    // The record is never changed: a rewrite or a prefix works on a copy of its stem.
    std::string_view stem = record.UriStem;
    if (!rewrites_.Empty()) {
        std::string& scratch = batch.StemScratchOfLastPlan();
        scratch.assign(stem);
        if (rewrites_.Apply(scratch))
            stem = scratch;
    }
    const TTagRequest tag = RecognizeTagRequest(stem, options_.MultipleSites);
    if (tag != TTagRequest::Image && !filters_.PassesFile(stem))
        return false;
    if (!filters_.PassesAddressMasks(record.ClientIsIP, record.ClientIP))
        return false;
    if (tag == TTagRequest::Script || !filters_.PassesQuery(record.UriQuery) ||
        !filters_.PassesReferrer(record.Referrer) || !filters_.PassesStatus(record.Status))
        return false;
    if (filters_.HasHostNameTerms()) {
        // Decided before the client is added, so that a client of dropped lines never enters the model.
        if (record.ClientIsIP)
            ResolvedDomains.BeginBulkAdd(0);
        const bool passes =
            record.ClientIsIP ? filters_.PassesHostNames(
                                    &record.ClientIP, ResolvedDomains.FindOrAdd(record.ClientIP)->HostName())
                              : filters_.PassesHostNames(nullptr, record.ClientHost);
        if (!passes)
            return false;
    }

    // Page-tag requests are one stem whatever the location's prefix or the site.
    if (tag == TTagRequest::Image) {
        stem = TagImageStemText;
    } else if (!StemPrefix.empty()) {
        std::string& scratch = batch.StemScratchOfLastPlan();
        if (stem.data() != scratch.data())
            scratch.assign(stem);
        scratch.insert(0, StemPrefix);
        stem = scratch;
    }
    TPlannedHit& plan = batch.Plans.back();
    plan.Record = TPlannedRecord(record);
    plan.StemText = stem;
    plan.Tag = tag;
    return true;
}

template <class TRecord>
void TBuilderFromLogFile::MakeHit(const TRecord& record, TPlannedHit& plan) {
    TQuarryModel& model = *model_;
    TLogItem* hit = model.Hits->CreateItem();
    hit->Time = record.Time;
    hit->Sequence = ++sequence_;
    hit->Method = record.Method;
    hit->Status = static_cast<std::uint16_t>(record.Status);
    // The parser refuses negative counts; a record from elsewhere that has one sent nothing.
    hit->SetBytes(record.BytesSent > 0 ? static_cast<std::uint64_t>(record.BytesSent) : 0);
    if (record.BytesSent > 0)
        model.HasBytes = true;
    hit->TimeTaken = record.TimeTaken;
    plan.Hit = hit;
    plan.Session = &oneHitSessions_.Append();
}

void TBuilderFromLogFile::InternClients(std::vector<TPlannedHit>& plans) {
    TQuarryModel& model = *model_;
    TDomainList& clients = *model.Domains;
    // Finding a client of many misses the caches one after another: the plan (written on the planning
    // thread's core), its record (decoded or parsed on another), the index slot, then the client that slot
    // holds. Each is asked for ahead, the key hashed once for both its asking and its lookup. A record of
    // the client of the record before takes that client without a lookup.
    struct TAhead {
        std::size_t Hash = 0;
        bool Repeats = false;
    };
    std::array<TAhead, ClientSlotsAhead> ahead; // plan i's at i % ClientSlotsAhead
    const std::size_t count = plans.size();
    const auto hashAndAskSlot = [&](std::size_t i) {
        const TPlannedRecord& record = plans[i].Record;
        TAhead& next = ahead[i % ClientSlotsAhead];
        next.Repeats = i > 0 && SameClient(record, plans[i - 1].Record);
        if (next.Repeats)
            return;
        next.Hash = TDomainKeyTraits::Hash(ClientKeyOf(record));
        __builtin_prefetch(clients.IndexSlotOf(next.Hash));
    };
    for (std::size_t i = 0; i < std::min(count, ClientSlotsAhead); ++i)
        hashAndAskSlot(i);
    TDomainItem* client = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const TAhead mine = ahead[i % ClientSlotsAhead];
        if (i + PlansAhead < count)
            __builtin_prefetch(&plans[i + PlansAhead]);
        if (i + ClientRecordsAhead < count) {
            // The client's fields span at most two lines.
            const auto* fields =
                reinterpret_cast<const char*>(&plans[i + ClientRecordsAhead].Record.ClientIP());
            __builtin_prefetch(fields);
            __builtin_prefetch(fields + CacheLineBytes);
        }
        if (i + ClientSlotsAhead < count)
            hashAndAskSlot(i + ClientSlotsAhead);
        if (i + ClientsAhead < count) {
            __builtin_prefetch(plans[i + ClientsAhead].Session, 1);
            if (const TAhead& later = ahead[(i + ClientsAhead) % ClientSlotsAhead]; !later.Repeats)
                if (const TDomainItem* found = clients.IndexItemOf(later.Hash))
                    __builtin_prefetch(found);
        }
        TPlannedHit& plan = plans[i];
        const TPlannedRecord& record = plan.Record;
        TOneHitSession& session = *plan.Session;
        if (!mine.Repeats) {
            bool added = false;
            client = clients.FindOrAddClient(ClientKeyOf(record), mine.Hash, &added);
            // The cache entry is attached when the clients are sorted, the city beside the next round.
            if (added)
                newClients_.push_back(client);
        }
        session.ClientSerial = client->Serial;

        if (plan.Tag == TTagRequest::Image) {
            const TTagQuery values = ReadTagQuery(record.UriQuery());
            session.Tagged = values.Tagged;
            for (const std::string_view cookie : values.Cookies) {
                session.VisitorID =
                    oneHitSessions_.VisitorIDs.NumberOf(model.VisitorIDs->FindOrAddFromCookie(cookie));
                session.HasCookie = 1;
            }
            for (const std::string_view resolution : values.Resolutions)
                session.Resolution =
                    oneHitSessions_.Resolutions.NumberOf(model.Resolutions->FindOrAddKey(resolution));
        }
        if (const std::string_view cookie = record.Cookie(); !cookie.empty() && cookie != "-") {
            session.VisitorID =
                oneHitSessions_.VisitorIDs.NumberOf(model.VisitorIDs->FindOrAddFromCookie(cookie));
            session.HasCookie = 1;
        }
    }
}

TDomainKey TBuilderFromLogFile::ClientKeyOf(const TPlannedRecord& record) {
    return record.ClientIsIP() ? TDomainKey{record.ClientIP(), {}, true}
                               : TDomainKey{{}, record.ClientHost(), false};
}

bool TBuilderFromLogFile::SameClient(const TPlannedRecord& a, const TPlannedRecord& b) {
    if (a.ClientIsIP() != b.ClientIsIP())
        return false;
    return a.ClientIsIP() ? a.ClientIP() == b.ClientIP() : a.ClientHost() == b.ClientHost();
}

void TBuilderFromLogFile::PlaceCities(std::vector<TDomainItem*>& clients) {
    TQuarryModel& model = *model_;
    for (TDomainItem* client : clients) {
        client->City = client->HasAddress ? ModelCityOfAddress(client->Address)
                                          : CityOfHostName(client->HostName, *model.Cities);
        if (!client->City->Country)
            client->City->LinkCountryAndRegion(*model.Countries, *model.Regions);
    }
    clients.clear();
}

TCityItem* TBuilderFromLogFile::ModelCityOfAddress(const TIPAddress& address) {
    const int tableCity = IPRangeList.FindCityIndex(address);
    if (tableCity < 0)
        return model_->Cities->FindOrAdd(UnknownCity);
    // A table city's model city, once found, stays the one found: the model's cities are only added to.
    if (modelCities_.empty())
        modelCities_.resize(static_cast<std::size_t>(GlobalCityList.Count()));
    TCityItem*& city = modelCities_[static_cast<std::size_t>(tableCity)];
    if (!city)
        city = model_->Cities->FindOrAdd(GlobalCityList.GetItem(tableCity));
    return city;
}

void TBuilderFromLogFile::InternStems(std::vector<TPlannedHit>& plans) {
    TQuarryModel& model = *model_;
    for (const TPlannedHit& plan : plans) {
        TLogItem* hit = plan.Hit;
        TCsUriStemItem* stem = InternStem(model, plan.StemText);
        hit->Stem = stem;
        if (plan.Tag == TTagRequest::Image) {
            if (!model.TagImageStem)
                model.TagImageStem = stem;
            // A tag's path is a stem of its own: it gets no directory or file type unless a request asks
            // for it.
            for (const std::string_view path : ReadTagQuery(plan.Record.UriQuery()).Paths)
                hit->SetTagPath(model.Stems->FindOrAddKey(path));
        }
    }
}

void TBuilderFromLogFile::InternQueries(std::vector<TPlannedHit>& plans) {
    TQuarryModel& model = *model_;
    for (const TPlannedHit& plan : plans) {
        // A page-tag hit's query carries the tag's values, not the page's.
        TCsUriQueryItem* query = model.Queries->FindOrAddKey(
            plan.Tag == TTagRequest::Image ? std::string_view() : plan.Record.UriQuery());
        if (query->Parts.empty() && !query->Text.empty())
            query->SplitParts(*model.QueryParts);
        plan.Hit->Query = query;
    }
}

void TBuilderFromLogFile::InternAgentsAndUsers(std::vector<TPlannedHit>& plans) {
    TQuarryModel& model = *model_;
    for (const TPlannedHit& plan : plans) {
        TLogItem* hit = plan.Hit;
        hit->User = model.Users->FindOrAddKey(plan.Record.UserName());
        TCsUserAgentItem* agent = model.CsUserAgents->FindOrAddKey(plan.Record.UserAgent());
        if (!agent->OperatingSystem)
            MapUserAgent(*agent, *model.OperatingSystems, *model.Browsers);
        hit->CsUserAgent = agent;
    }
}

void TBuilderFromLogFile::InternReferrers(std::vector<TPlannedHit>& plans) {
    TQuarryModel& model = *model_;
    for (const TPlannedHit& plan : plans) {
        const std::string_view text =
            plan.Record.Referrer().empty() ? std::string_view("-") : plan.Record.Referrer();
        if (text == "-") {
            plan.Hit->Referer = model.UnknownReferer;
            continue;
        }
        TRefererItem* referrer = model.Referers->FindOrAddKey(text);
        if (!referrer->Group) {
            referrer->ParseSearchEngine(*model.SearchEngines, *model.SearchPhrases, *model.SearchWords);
            referrer->AssignGroup(*model.RefererGroups, IsNamedCountryCode);
        }
        plan.Hit->Referer = referrer;
    }
}

void TBuilderFromLogFile::Finish() {
    if (!finished_)
        Finish(ReadFinishSettings(), progress_);
}

TBuilderFromLogFile::TFinishSettings TBuilderFromLogFile::ReadFinishSettings() {
    const TKeyValues& values = GetRegistryCenter().Values();
    return {VarToStr(values.GetValue("PageWildcard")), VarToStr(values.GetValue("FileWildcard")),
            VarToStr(values.GetValue("ImageWildcard")), VarToInt(values.GetValue("SessionTimeout"))};
}

void TBuilderFromLogFile::Finish(const TFinishSettings& settings, TProgressSink* progress) {
    if (finished_)
        return;
    FinishHits();
    finished_ = true;
    batches_[0] = {};
    batches_[1] = {};
    modelCities_ = {};
    // What reading and parsing held goes back before finishing takes its own room.
    ReturnFreeMemory();
    TQuarryModel& model = *model_;
    filters_ = TBuilderFilters();
    rewrites_ = TUrlRewrites();
    // Each list sorts once, side by side with the others; the clients, by far the longest, come first. The
    // reverse-DNS cache is in bulk only when host-name filters looked names up during the load.
    std::vector<std::function<void()>> sorts;
    ForEachInterningList(model, [&](auto& list) { sorts.emplace_back([&list] { list.EndBulk(); }); });
    sorts.emplace_back([&model] { model.Cities->EndBulk(); });
    sorts.emplace_back([] { ResolvedDomains.EndBulkAdd(); });
    ParallelFor(
        sorts.size(),
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                sorts[i]();
        },
        1);
    // The sessions are grouped on the pool while this thread does the rest that needs no sessions.
    TBuilderForSessions sessions(progress);
    sessions.StartGrouping(model, oneHitSessions_, settings.SessionTimeout);
    // The clients are sorted by address now, so their cache entries are found and added by one merge.
    ResolvedDomains.AttachEntries({model.Domains->begin(), model.Domains->end()});
    // The load's clients and their cache entries are all made.
    TSlotPool::ReturnUnusedRoomOfAll();

    const auto pageTerms = SplitStemWildcards(settings.PageWildcard);
    const auto fileTerms = SplitStemWildcards(settings.FileWildcard);
    const auto imageTerms = SplitStemWildcards(settings.ImageWildcard);
    for (TCsUriStemItem* stem : *model.Stems)
        stem->UpdateKinds(pageTerms, fileTerms, imageTerms);

    // The robots' verdicts read no session's path: they are found while the last paths are added.
    sessions.BuildSessions(model, OwnHostList, [&] {
        ReturnFreeMemory();
        model.AdoptSessionSets(std::move(sessions.TimedSessions), std::move(sessions.ClientSessions),
                               std::move(sessions.HitBlocks));
        // The sorts' room goes back before the verdicts take theirs.
        ReturnFreeMemory();
        model.DecideRobotStates();
    });
    EvaluateGoals(model);
    // What finishing needed on the way goes back to the system rather than staying with the finished model.
    ReturnFreeMemory();
}

} // namespace qfo
