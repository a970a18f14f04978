// Memory of a model of 2,000,000 hits built by hand from a real log: the log's lines are parsed once and
// replicated with shifted client addresses and dates, every value is interned, and hits and sessions of both
// sets are made directly (time-out 30 minutes), finished and classified. Reports the size of a hit and of a
// session, and the bytes per hit of the whole model: the heap bytes in use that building it added (allocator
// headers included), and the growth of the resident set (which also keeps what the build freed on the way).
#include "loading/parsing/LogLineParser.h"
#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SessionList.h"
#include "model/User.h"
#include "platform/FreeAndNilThread.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <span>
#include <sstream>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace qfo;

constexpr std::int64_t TargetHits = 2'000'000;
constexpr double TimeoutDays = 30.0 / 1440;
constexpr double ReplicaShiftDays = 5;

std::vector<TLogDataRec> ParsedLines() {
    std::ifstream in(QFO_SHARED_DATA "/real-logs/elastic/apache_logs", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    TLogParserOptions options;
    options.IndexFile = "index.html";
    TLogLineParser parser(options);
    parser.Format = TLogLineParser::FormatApache;
    std::vector<TLogDataRec> records;
    for (std::string line; std::getline(text, line);)
        if (parser.ParseLine(line) == TParseResult::Parsed)
            records.push_back(parser.LogData);
    return records;
}

// Bytes the allocator has handed out and not yet taken back, headers included.
std::size_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The sessions of one set, as the hits open them: made in the set's store once every hit is read, as a load
// makes them.
struct TPlannedSessions {
    std::vector<TDateTime> starts;
    std::vector<TDomainItem*> clients;
    std::vector<std::uint32_t> ofHit; // the session of each hit, in hit order

    std::uint32_t Open(TDateTime start, TDomainItem* client) {
        starts.push_back(start);
        clients.push_back(client);
        return static_cast<std::uint32_t>(starts.size());
    }
    void Make(const TQuarryModel& model, TSessionList& set, TSessionRef TLogItem::*sessionOf) const {
        const std::span<TSessionItem> made = set.AppendNew(starts.size());
        const TSessionRef first = made.data();
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i].StartTime = starts[i];
            made[i].Client = clients[i];
            made[i].VisitorID = model.NoVisitorID;
            made[i].Resolution = model.UnknownResolution;
        }
        for (std::size_t i = 0; i < ofHit.size(); ++i) {
            TLogItem* hit = model.Hits->At(i);
            hit->*sessionOf = first.Advanced(ofHit[i] - 1);
            made[ofHit[i] - 1].Hits.Add(hit);
        }
    }
};

// The sessions of one client that are still open (numbers from 1 in their set's plan, 0 for none).
struct TOpenSessions {
    std::uint32_t timed = 0;
    std::uint32_t client = 0;
    TDateTime lastTime = 0;
};

void AddHit(TQuarryModel& model, const TLogDataRec& record, TDomainItem* client, TDateTime time,
            std::uint8_t& sequence, TOpenSessions& open, TPlannedSessions& timedPlan,
            TPlannedSessions& clientPlan) {
    TLogItem* hit = model.Hits->CreateItem();
    hit->Time = time;
    hit->Sequence = ++sequence;
    hit->Method = record.Method;
    TCsUriStemItem* stem = model.Stems->FindOrAddKey(record.UriStem);
    if (!stem->Directory)
        stem->SetDirectoryAndFileType(*model.Directories, *model.FileTypes);
    hit->Stem = stem;
    hit->Query = model.Queries->FindOrAddKey(record.UriQuery);
    hit->User = model.Users->FindOrAddKey(record.UserName);
    hit->Status = static_cast<std::uint16_t>(record.Status);
    hit->SetBytes(static_cast<std::uint64_t>(record.BytesSent));
    model.HasBytes = model.HasBytes || record.BytesSent != 0;
    TCsUserAgentItem* agent = model.CsUserAgents->FindOrAddKey(record.UserAgent);
    if (!agent->OperatingSystem)
        MapUserAgent(*agent, *model.OperatingSystems, *model.Browsers);
    hit->CsUserAgent = agent;
    hit->Referer = record.Referrer.empty() || record.Referrer == "-"
                       ? model.UnknownReferer
                       : model.Referers->FindOrAddKey(record.Referrer);
    if (!open.timed || time - open.lastTime >= TimeoutDays)
        open.timed = timedPlan.Open(time, client);
    if (!open.client)
        open.client = clientPlan.Open(time, client);
    open.lastTime = time;
    timedPlan.ofHit.push_back(open.timed);
    clientPlan.ofHit.push_back(open.client);
}

std::unique_ptr<TQuarryModel> BuildModel(const std::vector<TLogDataRec>& records) {
    CurrentModel = std::make_unique<TQuarryModel>();
    TQuarryModel& model = *CurrentModel;
    model.CreateLists();
    model.CreateSpecialItems();
    // Interning during a load: a hash index while the lists fill, one sort at the end.
    const auto forEachInterningList = [&model](auto action) {
        action(*model.Domains);
        action(*model.Stems);
        action(*model.Directories);
        action(*model.FileTypes);
        action(*model.Queries);
        action(*model.Users);
        action(*model.CsUserAgents);
        action(*model.Referers);
    };
    forEachInterningList([](auto& list) { list.BeginBulk(); });
    TPlannedSessions timedPlan;
    TPlannedSessions clientPlan;
    std::uint8_t sequence = 0;
    for (std::int64_t replica = 0, made = 0; made < TargetHits; ++replica) {
        std::unordered_map<TDomainItem*, TOpenSessions> open;
        for (const TLogDataRec& record : records) {
            if (made++ == TargetHits)
                break;
            TIPAddress address = record.ClientIP;
            address.SetIPv4(address.Low32() + static_cast<std::uint32_t>(replica) * 0x01000193u);
            TDomainItem* client = model.Domains->FindOrAddIP(address);
            AddHit(model, record, client, record.Time + replica * ReplicaShiftDays, sequence, open[client],
                   timedPlan, clientPlan);
        }
    }
    auto timedSet = std::make_unique<TSessionList>();
    auto clientSet = std::make_unique<TSessionList>();
    timedPlan.Make(model, *timedSet, &TLogItem::TimedSession);
    clientPlan.Make(model, *clientSet, &TLogItem::ClientSession);
    timedPlan = {};
    clientPlan = {};
    forEachInterningList([](auto& list) { list.EndBulk(); });
    // Stem kinds from the default page, file and image wildcards, as the end of a load sets them.
    const auto pages = SplitStemWildcards("*.html; *.htm; *.asp; *.aspx; *.php; *.shtml; *.txt; *.");
    const auto files = SplitStemWildcards("*.exe; *.zip; *.cgi; *.dll; *.pdf; *.rar");
    const auto images = SplitStemWildcards("*.jpeg; *.jpg; *.gif; *.png");
    for (TCsUriStemItem* stem : *model.Stems)
        stem->UpdateKinds(pages, files, images);
    for (TSessionList* set : {timedSet.get(), clientSet.get()}) {
        set->SetCapacity(set->Count());
        for (TSessionItem* session : *set)
            session->Calculate(model);
    }
    model.AdoptSessionSets(std::move(timedSet), std::move(clientSet));
    model.DecideRobotStates();
    return std::move(CurrentModel);
}

void ModelMemory(benchmark::State& state) {
    const std::vector<TLogDataRec> records = ParsedLines();
    if (records.empty()) {
        state.SkipWithError("no log lines found");
        return;
    }
    std::size_t hits = 0;
    std::size_t timedSessions = 0;
    std::size_t clientSessions = 0;
    std::size_t clients = 0;
    double bytesPerHit = 0;
    double residentPerHit = 0;
    for (auto _ : state) {
        const std::size_t residentBefore = ResidentBytes();
        const std::size_t heapBefore = HeapBytesInUse();
        std::unique_ptr<TQuarryModel> model = BuildModel(records);
        const std::size_t heapAfter = HeapBytesInUse();
        const std::size_t residentAfter = ResidentBytes();
        hits = static_cast<std::size_t>(model->Hits->Count());
        timedSessions = static_cast<std::size_t>(model->TimedSessions->Count());
        clientSessions = static_cast<std::size_t>(model->ClientSessions->Count());
        clients = static_cast<std::size_t>(model->Domains->Count());
        bytesPerHit = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(hits);
        residentPerHit = static_cast<double>(residentAfter - residentBefore) / static_cast<double>(hits);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["timed_sessions"] = static_cast<double>(timedSessions);
    state.counters["client_sessions"] = static_cast<double>(clientSessions);
    state.counters["clients"] = static_cast<double>(clients);
    state.counters["sizeof_hit"] = sizeof(TLogItem);
    state.counters["sizeof_session"] = sizeof(TSessionItem);
    state.counters["bytes_per_hit"] = bytesPerHit;
    state.counters["resident_growth_per_hit"] = residentPerHit;
}
BENCHMARK(ModelMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
