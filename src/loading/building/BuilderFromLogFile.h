#pragma once

#include "loading/building/BuilderFilters.h"
#include "loading/building/DateRange.h"
#include "loading/building/OneHitSession.h"
#include "loading/building/OwnHosts.h"
#include "loading/building/PageTag.h"
#include "loading/building/UrlRewrites.h"
#include "loading/parsing/LineParseStage.h"
#include "loading/parsing/LogLineParser.h"
#include "platform/Tasks.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TParseProblemRecorder;
class TProgressSink;
class TCityItem;
class TDomainItem;
class TQuarryModel;
struct TDomainKey;
struct TLogItem;

// Turns the lines of one load into the model: routes directives, has the parser fill its record, keeps the
// lines of the own site, filters, rewrites and interns each record into a hit of a one-hit session and a
// client. Finish completes the model: stem kinds, both session sets, paths, robot verdicts and goals.
// Creating a builder makes its model CurrentModel. The record handed in is never changed. Called from one
// thread at a time: the thread that drives the load (in the window a task of the shared pool), which may hand
// the completion to another; large batches of records are interned in lanes that run as tasks of the shared
// pool.
class TBuilderFromLogFile {
public:
    // Reads "SearchEngines.dat" from the common data folder (raising when it cannot be read) before the new
    // model replaces CurrentModel. Problems and progress may be null.
    TBuilderFromLogFile(const TLogParserOptions& options, TParseProblemRecorder* problems,
                        TProgressSink* progress);
    TBuilderFromLogFile(const TLogParserOptions& options, TParseProblemRecorder* problems,
                        TProgressSink* progress, const std::string& searchEnginesFile);
    TBuilderFromLogFile(const TBuilderFromLogFile&) = delete;
    TBuilderFromLogFile& operator=(const TBuilderFromLogFile&) = delete;
    // Finishes the model when Finish has not run.
    ~TBuilderFromLogFile();

    // The first day read and the day after the last.
    void SetStartDate(TDateTime first) { dates_.SetStart(first); }
    void SetStopDate(TDateTime end) { dates_.SetStop(end); }
    void SetRemoveZeroBandwidth(bool remove) { removeZeroBandwidth_ = remove; }
    void SetFileFilter(std::string_view text) { filters_.SetFileFilter(text); }
    void SetHostFilter(std::string_view text) { filters_.SetHostFilter(text); }
    void SetQueryFilter(std::string_view text) { filters_.SetQueryFilter(text); }
    void SetReferrerFilter(std::string_view text) { filters_.SetReferrerFilter(text); }
    void SetStatusFilter(std::string_view text) { filters_.SetStatusFilter(text); }
    void SetRewriteSearches(std::string_view lines) { rewrites_.SetSearches(lines); }
    void SetRewriteReplacements(std::string_view lines) { rewrites_.SetReplacements(lines); }

    // The span of hit times since the last reset (both 0 before the first).
    void ResetHitSpan() { span_.Reset(); }
    TDateTime GetFirstHitTime() const { return span_.Earliest; }
    TDateTime GetLastHitTime() const { return span_.Latest; }

    // Sets the parser's format from the first lines of a file or archive entry that begins, and its site
    // name.
    void DetectFormat(std::string_view line, std::string_view siteName);
    std::uint8_t GetFormat() const { return parser_->Format; }
    void SetFormat(std::uint8_t format) { parser_->Format = format; }
    TLogLineParser& Parser() { return *parser_; }

    // True when the line parsed and belongs to the site, whatever the filters then decide.
    bool ProcessLine(std::string_view line);
    // Adds the parser's record (or a record replayed from the cache) to the model, unless a filter drops it.
    void AddParsedHit();
    void AddParsedHit(const TLogDataRec& record);
    // The same for records in reading order, in two steps: their hits are made at once, and FlushHits
    // interns them in lanes on the shared pool while the caller goes on, with the same result as one
    // at a time. Records stay as they are until the FlushHits after next, or FinishHits, has returned.
    void AddParsedHits(std::span<const TLogDataRec> records);
    // The same for records replayed from a cache.
    void AddParsedHits(std::span<const TLogRecordView> records);
    void FlushHits();
    // Flushes and waits until every hit is complete.
    void FinishHits();

    // Put in front of every stem: "/" and the location's prefix, or empty.
    std::string StemPrefix;

    TQuarryModel& Model() { return *model_; }
    // Completes the model; later lines are refused.
    void Finish();
    // The same in two steps: the settings that completing reads are taken first, on the thread that may read
    // them, and the completion may then run on any thread, reporting to the progress given (none when null).
    struct TFinishSettings {
        std::string PageWildcard;
        std::string FileWildcard;
        std::string ImageWildcard;
        int SessionTimeout = 0;
    };
    static TFinishSettings ReadFinishSettings();
    void Finish(const TFinishSettings& settings, TProgressSink* progress);

private:
    // What the lanes read of a record, whichever kind of record it came from: the record itself, which stays
    // as it is until its batch is interned. A plan that copied the fields would write more than twice the
    // bytes on the planning thread, whose writes the lanes on other cores then read.
    class TPlannedRecord {
    public:
        TPlannedRecord() = default;
        explicit TPlannedRecord(const TLogDataRec& record)
            : owning_(&record) {}
        explicit TPlannedRecord(const TLogRecordView& record)
            : viewing_(&record) {}

        bool ClientIsIP() const { return viewing_ ? viewing_->ClientIsIP : owning_->ClientIsIP; }
        const TIPAddress& ClientIP() const { return viewing_ ? viewing_->ClientIP : owning_->ClientIP; }
        std::string_view ClientHost() const {
            return Text(&TLogDataRec::ClientHost, &TLogRecordView::ClientHost);
        }
        std::string_view UserName() const { return Text(&TLogDataRec::UserName, &TLogRecordView::UserName); }
        std::string_view UriQuery() const { return Text(&TLogDataRec::UriQuery, &TLogRecordView::UriQuery); }
        std::string_view UserAgent() const {
            return Text(&TLogDataRec::UserAgent, &TLogRecordView::UserAgent);
        }
        std::string_view Cookie() const { return Text(&TLogDataRec::Cookie, &TLogRecordView::Cookie); }
        std::string_view Referrer() const { return Text(&TLogDataRec::Referrer, &TLogRecordView::Referrer); }

    private:
        std::string_view Text(std::string TLogDataRec::*owned,
                              std::string_view TLogRecordView::*viewed) const {
            return viewing_ ? viewing_->*viewed : std::string_view(owning_->*owned);
        }

        const TLogDataRec* owning_ = nullptr;
        const TLogRecordView* viewing_ = nullptr;
    };
    // The record's client as the clients' index keys it.
    static TDomainKey ClientKeyOf(const TPlannedRecord& record);
    // Whether both records have one client for certain (host names of the same bytes).
    static bool SameClient(const TPlannedRecord& a, const TPlannedRecord& b);
    // A record the filters let through, with the stem it is counted under.
    struct TPlannedHit {
        TPlannedRecord Record;
        std::string_view StemText;
        TTagRequest Tag = TTagRequest::None;
        TLogItem* Hit = nullptr;
        TOneHitSession* Session = nullptr; // the hit's, in place among the others
    };
    struct TPlanBatch {
        std::vector<TPlannedHit> Plans;
        // A working copy of each planned stem that changes, by the plan's place; never moved. Made only
        // where a rewrite or the prefix may change a stem.
        std::deque<std::string> StemTexts;
        std::string& StemScratchOfLastPlan();
    };
    // False when a filter, the date range or the zero-byte rule drops the record. The record is planned
    // into the batch's last plan, and its stem copied into that plan's scratch when a rewrite or the prefix
    // changes it.
    template <class TRecord>
    bool PlanHit(const TRecord& record, TPlanBatch& batch);
    // The hit of a planned record.
    template <class TRecord>
    void MakeHit(const TRecord& record, TPlannedHit& plan);
    // AddParsedHits for records of either kind.
    template <class TRecord>
    void AddRecords(std::span<const TRecord> records);
    // The lanes: each interns its own lists for every planned hit.
    void InternClients(std::vector<TPlannedHit>& plans);
    void InternStems(std::vector<TPlannedHit>& plans);
    void InternQueries(std::vector<TPlannedHit>& plans);
    void InternAgentsAndUsers(std::vector<TPlannedHit>& plans);
    void InternReferrers(std::vector<TPlannedHit>& plans);
    // The cities of clients the clients lane added, in the order added; a lane of its own beside the next
    // round, since finding a new address's city is a search of the address ranges. Empties the list.
    void PlaceCities(std::vector<TDomainItem*>& clients);
    // The model's city of an address: each table city is looked up in the model's cities once, rather than
    // its texts hashed and compared for every new client.
    TCityItem* ModelCityOfAddress(const TIPAddress& address);
    // Each lane interns its own lists in reading order, so lists fill exactly as one lane after another. A
    // round's lanes are handed out one by another, the longest first.
    using TLane = void (TBuilderFromLogFile::*)(std::vector<TPlannedHit>&);
    static constexpr TLane Lanes[] = {&TBuilderFromLogFile::InternClients, &TBuilderFromLogFile::InternStems,
                                      &TBuilderFromLogFile::InternAgentsAndUsers,
                                      &TBuilderFromLogFile::InternReferrers,
                                      &TBuilderFromLogFile::InternQueries};
    // Waits for the batch being interned and completes it.
    void WaitForLanes();
    // Empties the interned batch for the next records.
    void CompleteBatch();

    TLogParserOptions options_;
    std::unique_ptr<TLogLineParser> parser_;
    TParseProblemRecorder* problems_;
    TProgressSink* progress_;
    TQuarryModel* model_ = nullptr;
    TOwnHosts ownHosts_;
    // Decides what each line is, as for the loader.
    TLineParseStage lineRouting_;
    TBuilderFilters filters_;
    TUrlRewrites rewrites_;
    TDateRange dates_;
    THitSpan span_;
    bool removeZeroBandwidth_ = false;
    std::uint8_t sequence_ = 0;
    // Records are planned into one batch while the lanes intern the other.
    TPlanBatch batches_[2];
    TPlanBatch* filling_ = &batches_[0];
    TPlanBatch* interning_ = &batches_[1];
    // Clients added by the round being interned, and those of the round before, placed beside it.
    std::vector<TDomainItem*> newClients_;
    std::vector<TDomainItem*> placing_;
    // The model's city of each city of GlobalCityList met so far, by its index there; empty before the first.
    std::vector<TCityItem*> modelCities_;
    TTaskChain lanes_;
    bool lanesRunning_ = false;
    TOneHitSessions oneHitSessions_;
    bool finished_ = false;
};

} // namespace qfo
