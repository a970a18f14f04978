#include "model/Session.h"

#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/Path.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/Resolution.h"
#include "model/SessionList.h"
#include "model/TimeSpent.h"
#include "model/User.h"
#include "model/VisitorID.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qfo {

namespace {

constexpr double MSecsPerDayDouble = 86'400'000.0;
constexpr double TwoSecondsInDays = 2.0 / 86'400;

bool IsOwnSiteGroup(const TQuarryModel& model, const TRefererItem* referer) {
    if (!referer || !model.OwnSiteGroups)
        return false;
    for (const TRefererGroupItem* group : *model.OwnSiteGroups)
        if (group == referer->Group)
            return true;
    return false;
}

bool HasStem(const TLogItem& hit, std::string_view part) {
    const TCsUriStemItem* stem = hit.Stem;
    return stem && stem->Text.find(part) != std::string_view::npos;
}

bool IsOnPath(const TCsUriStemItem* stem) {
    return stem && (stem->IsPage || stem->IsFile);
}

// How long after its session's start a hit ends, in days.
double HitEnd(const TLogItem& hit, const TQuarryModel& model) {
    return hit.GetTimeInSession(model) + hit.TimeTaken / MSecsPerDayDouble;
}

float SpeedOf(std::uint64_t bytes, std::int64_t millis) {
    return millis > 0 ? static_cast<float>(static_cast<double>(bytes) / (millis / 1000.0) / 1024) : 0;
}

// The stems of the hits for the counts, as their handles: repeats in a row, frequent in long sessions, are
// left out before counting. Most sessions have a few hits, whose stems take no heap block.
class TCountedStems {
public:
    explicit TCountedStems(std::size_t hits) {
        if (hits > inPlace_.size()) {
            onHeap_.resize(hits);
            room_ = onHeap_.data();
        }
    }
    // The room may be the object's own array: a copy would point into the original.
    TCountedStems(const TCountedStems&) = delete;
    TCountedStems& operator=(const TCountedStems&) = delete;

    void Add(TItemRef<TCsUriStemItem> stem) {
        if (count_ == 0 || room_[count_ - 1] != stem.Handle())
            room_[count_++] = stem.Handle();
    }
    std::span<std::uint32_t> Stems() { return {room_, count_}; }

private:
    std::array<std::uint32_t, 32> inPlace_;
    std::vector<std::uint32_t> onHeap_;
    std::uint32_t* room_ = inPlace_.data();
    std::size_t count_ = 0;
};

// Whether the distinct stems among these many are found by marking each stem's handle rather than by a sort:
// a long session's sort would hold up its round, and its marks take no more room than its stems.
bool MarksStems(std::size_t stems) {
    constexpr std::size_t FewestToMark = 32768;
    return stems >= FewestToMark && stems * 8 >= THandleTable<TCsUriStemItem>::Size();
}

// Whether the distinct stems among these many are found by testing each against those before it rather than
// by a sort: most sessions hold a few stems, which the sort's set-up alone costs more than comparing.
bool ComparesStems(std::size_t stems) {
    constexpr std::size_t MostToCompare = 16;
    return stems <= MostToCompare;
}

// A path's stems leave out immediate repeats of a stem on the path, across hits off the path.
void AddPathStem(std::vector<TCsUriStemItem*>& stems, TCsUriStemItem* stem, const TCsUriStemItem*& previous) {
    if (!IsOnPath(stem))
        return;
    if (stem != previous)
        stems.push_back(stem);
    previous = stem;
}

} // namespace

void* TSessionItem::operator new(std::size_t size) {
    void* memory = ::operator new(size);
    try {
        TSessionDirectory::Register(static_cast<TSessionItem*>(memory), 1);
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
    return memory;
}

void TSessionItem::operator delete(void* memory) {
    TSessionDirectory::Unregister(static_cast<TSessionItem*>(memory));
    ::operator delete(memory);
}

void TSessionItem::operator delete(TSessionItem* session, std::destroying_delete_t) {
    const bool inStore = session->inStore_;
    session->~TSessionItem();
    if (!inStore) {
        TSessionDirectory::Unregister(session);
        ::operator delete(session);
    }
}

TSessionItem* TSessionItem::CreateFrom(const TSessionItem& source, TSessionList& list) {
    auto session = std::make_unique<TSessionItem>();
    session->Assign(source);
    const TSessionRef ref = session.get();
    for (TLogItem* hit : session->Hits)
        hit->ClientSession = ref;
    TSessionItem* created = session.get();
    list.Add(std::move(session));
    return created;
}

void TSessionItem::Calculate(TQuarryModel& model) {
    CalculateFigures(model);
    GetPath(model);
}

void TSessionItem::CalculateFigures(const TQuarryModel& model, std::vector<TCsUriStemItem*>* pathStems) {
    Hits.SetSorted(true);
    Hits.TrimCapacity();
    // One pass over the hits makes every figure still unknown: a long session's hits lie scattered over the
    // store, and each pass would fetch them again.
    double& duration = model.IsTimedMode() ? TimedDuration : ClientDuration;
    const bool wantSpeed = Speed == -1;
    const bool wantDuration = duration == -1;
    const bool wantBytes = Bytes == 0;
    TCountedStems stems(static_cast<std::size_t>(Hits.Count()));
    std::uint64_t bytes = 0;
    std::int64_t millis = 0;
    double longest = 0;
    const TCsUriStemItem* previousOnPath = nullptr;
    Hits.ForEachFetchingAhead([&](const TLogItem* hit) {
        stems.Add(hit->Stem);
        bytes += hit->GetBytes();
        millis += hit->TimeTaken;
        if (wantDuration)
            longest = std::max(longest, HitEnd(*hit, model));
        if (pathStems)
            AddPathStem(*pathStems, hit->Stem, previousOnPath);
    });
    CountStems(stems.Stems());
    if (wantSpeed)
        Speed = SpeedOf(bytes, millis);
    if (wantDuration)
        duration = longest;
    if (wantBytes)
        Bytes = bytes;
}

void TSessionItem::TakeFiguresOf(const TSessionItem& same, const TQuarryModel& model) {
    pageCount_ = same.pageCount_;
    fileCount_ = same.fileCount_;
    imageCount_ = same.imageCount_;
    stemCount_ = same.stemCount_;
    Speed = same.Speed;
    Bytes = same.Bytes;
    Path = same.Path;
    // In the time-out set mode each hit's session is `same`, so the walk would find its duration again: a
    // robot's session of hundreds of thousands of hits would hold up its round for it.
    if (model.IsTimedMode())
        TimedDuration = same.TimedDuration;
    GetDuration(model);
}

TSessionItem::TStemCounts TSessionItem::CountHitStems() {
    TCountedStems stems(static_cast<std::size_t>(Hits.Count()));
    for (const TLogItem* hit : Hits)
        stems.Add(hit->Stem);
    return CountStems(stems.Stems());
}

TSessionItem::TStemCounts TSessionItem::CountStems(std::span<std::uint32_t> stems) {
    // Each stem counts once, in the first class that applies: page, file, image, other.
    TStemCounts counts;
    const auto count = [&counts](std::uint32_t handle) {
        ++counts.Stems;
        const TCsUriStemItem* stem = THandleTable<TCsUriStemItem>::ItemOf(handle);
        if (!stem)
            return;
        if (stem->IsPage)
            ++counts.Pages;
        else if (stem->IsFile)
            ++counts.Files;
        else if (stem->IsImage)
            ++counts.Images;
    };
    if (ComparesStems(stems.size())) {
        for (auto at = stems.begin(); at != stems.end(); ++at)
            if (std::find(stems.begin(), at, *at) == at)
                count(*at);
    } else if (MarksStems(stems.size())) {
        std::vector<std::uint64_t> seen(THandleTable<TCsUriStemItem>::Size() / 64 + 1);
        for (const std::uint32_t handle : stems) {
            std::uint64_t& word = seen[handle / 64];
            const std::uint64_t bit = std::uint64_t{1} << handle % 64;
            if (!(word & bit)) {
                word |= bit;
                count(handle);
            }
        }
    } else {
        std::sort(stems.begin(), stems.end());
        std::for_each(stems.begin(), std::unique(stems.begin(), stems.end()), count);
    }
    // The other counts are at most the stems'.
    if (counts.Stems < TooManyToKeep) {
        pageCount_ = static_cast<std::uint16_t>(counts.Pages);
        fileCount_ = static_cast<std::uint16_t>(counts.Files);
        imageCount_ = static_cast<std::uint16_t>(counts.Images);
        stemCount_ = static_cast<std::uint16_t>(counts.Stems);
    } else {
        pageCount_ = fileCount_ = imageCount_ = stemCount_ = TooManyToKeep;
    }
    return counts;
}

TSessionItem::TStemCounts TSessionItem::GetCounts() {
    if (stemCount_ == NotCounted || stemCount_ == TooManyToKeep)
        return CountHitStems();
    return {pageCount_, fileCount_, imageCount_, stemCount_};
}

int TSessionItem::GetPageCount() {
    return GetCounts().Pages;
}

int TSessionItem::GetFileCount() {
    return GetCounts().Files;
}

int TSessionItem::GetImageCount() {
    return GetCounts().Images;
}

int TSessionItem::GetStemCount() {
    return GetCounts().Stems;
}

std::uint64_t TSessionItem::GetBytes() {
    if (Bytes == 0) {
        std::uint64_t bytes = 0;
        for (const TLogItem* hit : Hits)
            bytes += hit->GetBytes();
        Bytes = bytes;
    }
    return Bytes;
}

float TSessionItem::GetSpeed() {
    if (Speed == -1) {
        std::uint64_t bytes = 0;
        std::int64_t millis = 0;
        for (const TLogItem* hit : Hits) {
            bytes += hit->GetBytes();
            millis += hit->TimeTaken;
        }
        Speed = SpeedOf(bytes, millis);
    }
    return Speed;
}

double TSessionItem::GetDuration(const TQuarryModel& model) {
    double& duration = model.IsTimedMode() ? TimedDuration : ClientDuration;
    if (duration == -1) {
        double longest = 0;
        Hits.ForEachFetchingAhead(
            [&](const TLogItem* hit) { longest = std::max(longest, HitEnd(*hit, model)); });
        duration = longest;
    }
    return duration;
}

TTimeSpentItem* TSessionItem::GetTimeSpent(const TQuarryModel& model) {
    // The bucket follows from the cached duration of the current mode, so it is not kept per session: a
    // session is one of millions.
    return model.TimeSpent ? model.TimeSpent->FindByDuration(GetDuration(model)) : nullptr;
}

TDateTime TSessionItem::GetLastHitTime(const TQuarryModel& model) const {
    if (Hits.Count() == 0)
        return StartTime;
    return StartTime + Hits.GetItem(Hits.Count() - 1)->GetTimeInSession(model);
}

TRefererItem* TSessionItem::GetReferer(const TQuarryModel& model) const {
    if (Hits.Count() == 0)
        return nullptr;
    TRefererItem* unknown = model.UnknownReferer;
    TRefererItem* direct = model.DirectReferer;
    const auto [candidate, foreign] = FirstForeignReferer(model);
    if (foreign && candidate == unknown &&
        std::any_of(Hits.begin(), Hits.end(), [&](const TLogItem* hit) { return hit->Referer != unknown; }))
        return direct;
    return IsOwnSiteGroup(model, candidate) ? direct : candidate;
}

std::pair<TRefererItem*, bool> TSessionItem::FirstForeignReferer(const TQuarryModel& model) const {
    const auto firstForeign = std::find_if(
        Hits.begin(), Hits.end(), [&](const TLogItem* hit) { return !IsOwnSiteGroup(model, hit->Referer); });
    const bool foreign = firstForeign != Hits.end();
    return {(foreign ? *firstForeign : *Hits.begin())->Referer, foreign};
}

bool TSessionItem::EntryHasPhrase(const TQuarryModel& model) const {
    if (Hits.Count() == 0)
        return false;
    const TRefererItem* unknown = model.UnknownReferer;
    const TRefererItem* direct = model.DirectReferer;
    // An entry of "-" is "-" or "[ Direct ]", which GetReferer tells apart by a walk over every hit (a
    // robot's session may hold hundreds of thousands): when neither has a phrase, the walk is not needed.
    if (FirstForeignReferer(model).first == unknown && !(unknown && unknown->Phrase) &&
        !(direct && direct->Phrase))
        return false;
    const TRefererItem* entry = GetReferer(model);
    return entry && entry->Phrase;
}

TOperatingSystemItem* TSessionItem::GetOperatingSystem(const TQuarryModel& model) const {
    TOperatingSystemItem* unknown = model.UnknownOperatingSystem;
    for (const TLogItem* hit : Hits) {
        const TCsUserAgentItem* agent = hit->CsUserAgent;
        if (agent && agent->OperatingSystem && agent->OperatingSystem != unknown)
            return agent->OperatingSystem;
    }
    return unknown;
}

TUserAgentItem* TSessionItem::GetUserAgent(const TQuarryModel& model) const {
    TUserAgentItem* unknown = model.UnknownBrowser;
    for (const TLogItem* hit : Hits) {
        const TCsUserAgentItem* agent = hit->CsUserAgent;
        if (agent && agent->Browser && agent->Browser != unknown)
            return agent->Browser;
    }
    return unknown;
}

TUserItem* TSessionItem::GetUser(const TQuarryModel& model) const {
    TUserItem* none = model.NoUser;
    for (const TLogItem* hit : Hits)
        if (hit->User && hit->User != none)
            return hit->User;
    return none;
}

TCsUserAgentItem* TSessionItem::GetCsUserAgent() const {
    return Hits.Count() ? Hits.GetItem(0)->CsUserAgent.Get() : nullptr;
}

void TSessionItem::GetPathStems(std::vector<TCsUriStemItem*>& stems, int mode, int n) const {
    const std::size_t before = stems.size();
    if (mode == 2) {
        std::vector<TCsUriStemItem*> tail;
        const TCsUriStemItem* next = nullptr;
        for (int i = Hits.Count() - 1; i >= 0 && static_cast<int>(tail.size()) < n; --i) {
            TCsUriStemItem* stem = Hits.GetItem(i)->Stem;
            if (IsOnPath(stem) && stem != next)
                tail.push_back(stem);
            if (IsOnPath(stem))
                next = stem;
        }
        stems.insert(stems.begin(), tail.rbegin(), tail.rend());
        return;
    }
    const TCsUriStemItem* previous = nullptr;
    for (const TLogItem* hit : Hits) {
        if (mode == 1 && static_cast<int>(stems.size() - before) >= n)
            break;
        AddPathStem(stems, hit->Stem, previous);
    }
}

TPathItem* TSessionItem::GetPath(TQuarryModel& model) {
    if (!model.Paths)
        return Path;
    std::vector<TCsUriStemItem*> stems;
    GetPathStems(stems, 0, 0);
    Path = model.Paths->FindOrAdd(stems);
    return Path;
}

const TIPAddress& TSessionItem::GetIP() const {
    static const TIPAddress none;
    return Client ? Client->Address : none;
}

bool TSessionItem::VisitedAny(const TCsUriStemList& stems) const {
    for (const TLogItem* hit : Hits)
        for (const TCsUriStemItem* stem : stems)
            if (hit->Stem == stem)
                return true;
    return false;
}

bool TSessionItem::VisitedAll(const std::vector<std::string>& patterns) const {
    for (const std::string& pattern : patterns)
        if (std::none_of(Hits.begin(), Hits.end(), [&](const TLogItem* hit) {
                return hit->Stem && (hit->Stem->MatchWildcards(pattern) & PlainTermMatched) != 0;
            }))
            return false;
    return true;
}

void TSessionItem::Assign(const TSessionItem& source) {
    StartTime = source.StartTime;
    Client = source.Client;
    VisitorID = source.VisitorID;
    Tagged = source.Tagged;
    HasCookie = source.HasCookie;
    Resolution = source.Resolution;
    Hits.SetCapacity(Hits.Count() + source.Hits.Count());
    for (TLogItem* hit : source.Hits)
        Hits.Add(hit);
}

bool TSessionItem::IsRobot(TQuarryModel& model) {
    if (RobotState != RobotUndecided)
        return RobotState == RobotYes;
    const bool robot = DecideRobot(model);
    RobotState = robot ? RobotYes : RobotHuman;
    if (robot && Client)
        model.MarkRobotClient(*Client);
    return robot;
}

// Each sign is read only when the verdict still depends on it.
bool TSessionItem::DecideRobot(TQuarryModel& model) {
    TCsUserAgentItem* agent = GetCsUserAgent();
    if (agent && agent->IsSpider()) {
        if (Tagged == 1)
            Tagged = HasCookie = 0;
        return true;
    }
    TDomainItem* client = Client;
    const bool robot = (client && client->IsRobot()) || HasOwnRobotSigns(model);
    // Page tagging and search phrases are signs of a person, unless the agent is a listed spider.
    if (!robot || Tagged == 1)
        return false;
    return !EntryHasPhrase(model);
}

bool TSessionItem::HasOwnRobotSigns(const TQuarryModel& model) {
    const int hitCount = Hits.Count();
    const TStemCounts counts = GetCounts();
    if ((model.HasBytes && GetBytes() == 0) ||
        (counts.Pages > 2 && TimedDuration >= 0 && TimedDuration / counts.Pages < TwoSecondsInDays) ||
        (hitCount > 0 && static_cast<double>(counts.Stems) / hitCount < 0.05))
        return true;
    if (hitCount == 0)
        return false;
    const TDateTime firstTime = Hits.GetItem(0)->Time;
    for (const TLogItem* hit : Hits) {
        if (hit->Time > firstTime)
            break;
        if (HasStem(*hit, "/robots.txt"))
            return true;
    }
    return false;
}

} // namespace qfo
