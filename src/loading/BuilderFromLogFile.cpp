/*
 * Builds a new model from log lines and installs it as the current model. The constructor loads
 * the search engines, creates the lists, puts the interning lists into bulk mode and hands the
 * model to CurrentModel, keeping a raw alias in model_. ProcessLine parses each line, passes
 * directives to the parser and drops lines of other sites. AddParsedHit filters each parsed
 * record, interns its client, stem, query, user, agent and referrer, and keeps one TOneHitSession
 * per hit. Finish runs once: it ends bulk mode, sorts the lists side by side, classifies stems,
 * builds sessions, robot states and goals, and later lines are then ignored.
 */
#include "loading/BuilderFromLogFile.h"

#include "loading/BuilderForSessions.h"
#include "loading/GoalEvaluation.h"
#include "loading/LogFormatDetection.h"
#include "loading/PageTag.h"
#include "loading/ParseProblemRecorder.h"
#include "model/CountryIPRangeList.h"
#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/Globals.h"
#include "model/LocationList.h"
#include "model/LocationNameList.h"
#include "model/LogList.h"
#include "model/ParallelFor.h"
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

#include <chrono>
#include <functional>
#include <thread>

namespace qfo {
namespace {

// A code counts as a named country when the country name list gives a non-empty name for it;
// referrer grouping uses this test.
bool IsNamedCountry(std::string_view code) {
    return !CountryNameList.Value(code).empty();
}

std::string SettingText(std::string_view name) {
    return VarToStr(GetRegistryCenter().Values().GetValue(name));
}

// Every interning list of a load answers by hash while lines arrive and is sorted once at the end.
template <class Visit>
void ForEachInterningList(TQuarryModel& model, Visit visit) {
    // Domains comes first so that Finish queues the clients' sort before the others.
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
    // A stem without a Directory is one not met before, so its directory and file type are set
    // only once per stem.
    TCsUriStemItem* stem = model.Stems->FindOrAddKey(text);
    if (!stem->Directory)
        stem->SetDirectoryAndFileType(*model.Directories, *model.FileTypes);
    return stem;
}

} // namespace

// Uses the search-engines file from the data folders.
TBuilderFromLogFile::TBuilderFromLogFile(const TLogParserOptions& options, TParseProblemRecorder* problems,
                                         TProgress* progress)
    : TBuilderFromLogFile(options, problems, progress, GetSearchEnginesFileName()) {}

TBuilderFromLogFile::TBuilderFromLogFile(const TLogParserOptions& options, TParseProblemRecorder* problems,
                                         TProgress* progress, const std::string& searchEnginesFile)
    : options_(options)
    , parser_(std::make_unique<TLogLineParser>(options))
    , problems_(problems)
    , progress_(progress)
    , ownHosts_(options.MultipleSites ? OwnHostList : std::vector<std::string>{}) {
    // Reference data first: a file that cannot be read leaves the previous model in place.
    auto searchEngines = std::make_unique<TSearchEngineDescriptorList>();
    searchEngines->LoadFromFile(searchEnginesFile);

    // The model is filled here and moved into CurrentModel at the end; model_ stays valid while
    // CurrentModel owns it.
    auto model = std::make_unique<TQuarryModel>();
    model->CreateLists();
    model->SearchEngines = std::move(searchEngines);
    model->CreateSpecialItems();
    // Bulk mode lasts until Finish calls EndBulk on the same lists.
    ForEachInterningList(*model, [](auto& list) { list.BeginBulk(); });
    model->Cities->BeginBulk();
    // A save of the cache still being written would see the cache out of order.
    while (ResolvedDomains.Saving())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    GlobalCityList.ClearLinks();
    model_ = model.get();
    CurrentModel = std::move(model);
}

TBuilderFromLogFile::~TBuilderFromLogFile() {
    // Finish returns at once when finished_ is set, so an explicit Finish followed by destruction
    // does the work once.
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; Finish is called explicitly where a failure matters.
    }
}

void TBuilderFromLogFile::DetectFormat(std::string_view line, std::string_view siteName) {
    // The site name set here is what the own-host test in ProcessLine checks.
    parser_->Format = DetectLogFormat(line);
    parser_->SiteName.assign(siteName);
}

// Returns true when the line parsed, belongs to the site and AddParsedHit did not throw; a record
// dropped by AddParsedHit's own filters still returns true.
bool TBuilderFromLogFile::ProcessLine(std::string_view line) {
    if (finished_ || Trim(line).empty())
        return false;
    // Only "#Fields:" and "#Date:" go to the parser, and only their failures are recorded; other
    // '#' lines are ignored.
    if (line.starts_with('#')) {
        if ((line.starts_with("#Fields:") || line.starts_with("#Date:")) &&
            parser_->ParseDirective(line) == TParseResult::Failed && problems_)
            problems_->AddParseProblem(line, parser_->FailReason());
        return false;
    }
    switch (parser_->ParseLine(line)) {
    case TParseResult::Skipped:
        return false;
    case TParseResult::Failed:
        if (problems_)
            problems_->AddParseProblem(line, parser_->FailReason());
        return false;
    case TParseResult::Parsed:
        break;
    }
    if (!ownHosts_.Empty() && !ownHosts_.BelongsToSite(parser_->SiteName, line))
        return false;
    // An exception while adding loses just this line; the load goes on.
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
    if (finished_)
        return;
    TQuarryModel& model = *model_;
    // Zero-byte lines are dropped before the span is widened, so they do not count towards it.
    if (removeZeroBandwidth_ && record.BytesSent == 0)
        return;
    // The span grows with every line that gets this far, including lines outside the chosen dates,
    // which are dropped next.
    span_.Widen(record.Time);
    if (!dates_.Contains(record.Time))
        return;

    stem_.assign(record.UriStem);
    rewrites_.Apply(stem_);
    // The tag is recognized on the rewritten stem. Tag images skip the file filter, and tag
    // scripts are always dropped below.
    const TTagRequest tag = RecognizeTagRequest(stem_, options_.MultipleSites);
    if (tag != TTagRequest::Image && !filters_.PassesFile(stem_))
        return;
    if (!filters_.PassesAddressMasks(record.ClientIsIP, record.ClientIP))
        return;
    if (tag == TTagRequest::Script || !filters_.PassesQuery(record.UriQuery) ||
        !filters_.PassesReferrer(record.Referrer) || !filters_.PassesStatus(record.Status))
        return;
    if (filters_.HasHostNameTerms()) {
        // Decided before the client is added, so that a client of dropped lines never enters the model.
        if (record.ClientIsIP)
            ResolvedDomains.BeginBulkAdd(0);
        const bool passes =
            record.ClientIsIP ? filters_.PassesHostNames(
                                    &record.ClientIP, ResolvedDomains.FindOrAdd(record.ClientIP)->HostName())
                              : filters_.PassesHostNames(nullptr, record.ClientHost);
        if (!passes)
            return;
    }

    // Defaults that a tag cookie or resolution, or the log's cookie field, replace further down.
    TOneHitSession session;
    session.VisitorID = model.NoVisitorID;
    session.Resolution = model.UnknownResolution;
    bool added = false;
    TDomainItem* client = nullptr;
    if (record.ClientIsIP) {
        client = model.Domains->FindOrAddIP(record.ClientIP, &added);
        // Clients given by address take their city from the IP ranges, clients given by name from
        // the host name.
        if (added) // the cache entry is attached when the clients are sorted
            client->City = model.Cities->FindOrAdd(IPRangeList.FindCity(record.ClientIP));
    } else {
        client = model.Domains->FindOrAddHost(record.ClientHost, &added);
        if (added)
            client->City = CityOfHostName(record.ClientHost, *model.Cities);
    }
    // Country and region are linked only for a new client whose city has none yet.
    if (added && !client->City->Country)
        client->City->LinkCountryAndRegion(*model.Countries, *model.Regions);
    session.ClientSerial = client->Serial;

    TLogItem* hit = model.Hits->CreateItem();
    hit->Time = record.Time;
    // Sequence numbers start at 1 and follow the order in which hits are accepted.
    hit->Sequence = ++sequence_;
    hit->Method = record.Method;

    // Page-tag requests are one stem whatever the location's prefix or the site.
    std::string_view stemText = tag == TTagRequest::Image ? TagImageStemText : std::string_view(stem_);
    if (tag != TTagRequest::Image && !StemPrefix.empty()) {
        // The insert may move the string's buffer, so stemText is pointed at stem_ again.
        stem_.insert(0, StemPrefix);
        stemText = stem_;
    }
    TCsUriStemItem* stem = InternStem(model, stemText);
    hit->Stem = stem;
    // The first tag-image stem is kept on the model.
    if (tag == TTagRequest::Image && !model.TagImageStem)
        model.TagImageStem = stem;

    if (tag == TTagRequest::Image) {
        const TTagQuery values = ReadTagQuery(record.UriQuery);
        session.Tagged = values.Tagged;
        if (values.Cookie) {
            session.VisitorID = model.VisitorIDs->FindOrAddFromCookie(*values.Cookie);
            session.HasCookie = 1;
        }
        if (values.Path)
            hit->SetTagPath(InternStem(model, *values.Path));
        if (values.Resolution)
            session.Resolution = model.Resolutions->FindOrAddKey(*values.Resolution);
        // A tag request's query holds tag values, so the hit gets the empty query.
        hit->Query = model.Queries->FindOrAddKey("");
    } else {
        TCsUriQueryItem* query = model.Queries->FindOrAddKey(record.UriQuery);
        // A query without parts and with text has not been split yet; the empty query is never
        // split.
        if (query->Parts.empty() && !query->Text.empty())
            query->SplitParts(*model.QueryParts);
        hit->Query = query;
    }

    hit->User = model.Users->FindOrAddKey(record.UserName);
    hit->Status = static_cast<std::uint16_t>(record.Status);
    hit->Bytes = static_cast<std::uint32_t>(record.BytesSent);
    // HasBytes becomes true as soon as any accepted hit carries bytes.
    if (hit->Bytes)
        model.HasBytes = true;
    hit->TimeTaken = record.TimeTaken;

    TCsUserAgentItem* agent = model.CsUserAgents->FindOrAddKey(record.UserAgent);
    if (!agent->OperatingSystem)
        MapUserAgent(*agent, *model.OperatingSystems, *model.Browsers);
    hit->CsUserAgent = agent;

    // "-" means no cookie. This runs after the tag values, so a cookie field wins over a tag's
    // cookie.
    if (!record.Cookie.empty() && record.Cookie != "-") {
        session.VisitorID = model.VisitorIDs->FindOrAddFromCookie(record.Cookie);
        session.HasCookie = 1;
    }

    // An empty referrer is read as "-", and both map to UnknownReferer without interning.
    const std::string_view referrerText = record.Referrer.empty() ? std::string_view("-") : record.Referrer;
    if (referrerText == "-") {
        hit->Referer = model.UnknownReferer;
    } else {
        TRefererItem* referrer = model.Referers->FindOrAddKey(referrerText);
        // A referrer without a group is new: search engine and phrase are parsed once, then it is
        // grouped.
        if (!referrer->Group) {
            referrer->ParseSearchEngine(*model.SearchEngines, *model.SearchPhrases, *model.SearchWords);
            referrer->AssignGroup(*model.RefererGroups, IsNamedCountry);
        }
        hit->Referer = referrer;
    }

    // The hit and its one-hit session are added together, so entry i of oneHitSessions_ belongs to
    // hit i; BuildSessions throws when the counts differ.
    model.Hits->Add(hit);
    oneHitSessions_.push_back(session);
}

void TBuilderFromLogFile::Finish() {
    if (finished_)
        return;
    // Set before the work, so a failure below is not retried from the destructor, and later
    // ProcessLine and AddParsedHit calls return early.
    finished_ = true;
    TQuarryModel& model = *model_;
    // No more lines come, so filters and rewrites are released.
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
    // The clients are sorted by address now, so their cache entries are found and added by one merge.
    ResolvedDomains.AttachEntries({model.Domains->begin(), model.Domains->end()});

    // Stem kinds are set only now, when every stem is known; each stem is checked against the
    // page, file and image wildcards from the settings.
    const std::string page = SettingText("PageWildcard");
    const std::string file = SettingText("FileWildcard");
    const std::string image = SettingText("ImageWildcard");
    const auto pageTerms = SplitStemWildcards(page);
    const auto fileTerms = SplitStemWildcards(file);
    const auto imageTerms = SplitStemWildcards(image);
    for (TCsUriStemItem* stem : *model.Stems)
        stem->UpdateKinds(pageTerms, fileTerms, imageTerms);

    TBuilderForSessions sessions(progress_);
    // BuildSessions empties oneHitSessions_ to make room for the session sets.
    sessions.BuildSessions(model, oneHitSessions_, OwnHostList,
                           VarToInt(GetRegistryCenter().Values().GetValue("SessionTimeout")));
    // The hit blocks hold the hits of sessions with more than one hit, so the model takes them
    // with the sessions.
    model.AdoptSessionSets(std::move(sessions.TimedSessions), std::move(sessions.ClientSessions),
                           std::move(sessions.HitBlocks));
    // Robot states and goals read the sessions, so they come last.
    model.DecideRobotStates();
    EvaluateGoals(model);
}

} // namespace qfo
