#include "loading/LoaderFromLogFile.h"

#include "loading/cache/CacheReplayTask.h"
#include "loading/cache/CacheWriterTask.h"
#include "loading/cache/Caching.h"
#include "loading/cache/KnownFiles.h"
#include "loading/parsing/LineParseStage.h"
#include "loading/parsing/LogFormatDetection.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/parsing/ParserFingerprint.h"
#include "loading/progress/Progress.h"
#include "loading/reading/LogLineCutter.h"
#include "model/Globals.h"
#include "platform/Errors.h"
#include "platform/FileDate.h"
#include "platform/OnExit.h"
#include "platform/ParallelFor.h"
#include "platform/Tasks.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>

namespace qfo {
namespace {

// Lines are handed to the parse threads in runs of about this many bytes.
constexpr std::size_t ChunkBytes = 128 * 1024;
// Runs parsed ahead of the commit, per parse thread.
constexpr std::size_t RunsAheadPerThread = 4;
// Runs in use at once: parsed ahead, being committed, held for the builder or waiting for the cache writer.
constexpr std::size_t ChunkPoolSize = 64;
// Committed runs are held until about this many records or runs are in them, then the builder interns
// their hits in one go.
constexpr std::size_t FlushRecords = 8192;
constexpr std::size_t FlushChunks = 16;

std::atomic<TLoadStepHook> loadStepHook = nullptr;

constexpr std::string_view CachedSuffix = " [Cached]";

const TDateTime LatestDateTime = 2958465.99999999; // 9999-12-31 23:59:59.999
const TDateTime EarliestDateTime = -657434;        // 0100-01-01

std::string StemPrefixOf(const std::string& locationPrefix) {
    return locationPrefix.empty() ? std::string() : "/" + locationPrefix;
}

// Applies the directives among the lines of text, so that the state after them is known before the lines
// are parsed.
void ApplyDirectives(TLogLineParser& parser, std::string_view text) {
    for (std::size_t at = FindLineBeginningWith(text, '#'); at != std::string_view::npos;
         at = FindLineBeginningWith(text, '#', at + 1)) {
        const std::string_view line = CutLine(text.substr(at)).Text;
        if (TLineParseStage::IsDirective(line))
            parser.ParseDirective(line);
    }
}

struct TReplayEntry {
    TFileToRead File;
    std::string CacheFile;
};

// The parsed runs a load has in use, shared between the loading thread and the cache writer. Runs are made
// when first needed, so a small load makes few.
class TChunkPool {
public:
    TChunkPool(const TLogParserOptions& options, std::size_t size)
        : options_(options)
        , size_(size) {
        chunks_.reserve(size);
    }
    // Each run holds thousands of records of small strings: the runs are freed side by side, so the loading
    // thread does not release them one by one before the model can be finished.
    ~TChunkPool() {
        ParallelFor(
            chunks_.size(),
            [this](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    chunks_[i].reset();
            },
            1);
    }
    TChunkPool(const TChunkPool&) = delete;
    TChunkPool& operator=(const TChunkPool&) = delete;
    // Nullptr when every run is in use.
    TParsedChunk* TryAcquire() {
        std::lock_guard lock(lock_);
        if (free_.empty()) {
            if (chunks_.size() == size_)
                return nullptr;
            chunks_.push_back(std::make_unique<TParsedChunk>(options_));
            return chunks_.back().get();
        }
        TParsedChunk* chunk = free_.back();
        free_.pop_back();
        return chunk;
    }
    void Release(TParsedChunk& chunk) {
        const std::lock_guard lock(lock_);
        free_.push_back(&chunk);
    }

private:
    const TLogParserOptions& options_;
    const std::size_t size_;
    std::vector<std::unique_ptr<TParsedChunk>> chunks_;
    std::mutex lock_;
    std::vector<TParsedChunk*> free_;
};

// The state of a file as it was when reading it began.
struct TFileSeen {
    bool Found = false;
    TDateTime Date = 0; // local time, for the known-file list
    TLogStamp Stamp;
};

TFileSeen SeeFile(const std::string& fileName) {
    TFileSeen seen;
    const std::optional<TLogStamp> stamp = ReadLogStamp(fileName);
    seen.Stamp = stamp.value_or(TLogStamp{});
    seen.Found = stamp && TryGetFileDate(fileName, seen.Date);
    return seen;
}

} // namespace

// One run of Load: everything it owns, released by Finish whatever way the load ends.
class TLoadRun {
public:
    TLoadRun(TLoaderFromLogFile& loader, TProgressSink& progress, TParseProblemRecorder& problems,
             std::int64_t stepKB, std::int64_t& bytesRead)
        : loader_(loader)
        , options_(loader.options_)
        , builder_(loader.builder_)
        , progress_(progress)
        , problems_(problems)
        , stepBytes_(std::max<std::int64_t>(stepKB, 1) * 1024)
        , bytesRead_(bytesRead)
        , stage_(loader.ownHosts_)
        , committed_(loader.options_.Parser)
        , dispatch_(loader.options_.Parser)
        , pool_(loader.options_.Parser, ChunkPoolSize) {}

    void Execute(std::vector<TFileToRead>& files);
    // The closing step: reader errors shown, threads stopped, known files saved, caches tidied. Never
    // raises.
    void Finish() noexcept;

private:
    void ReadKnownFiles();
    void TakeReplayList(std::vector<TFileToRead>& files);
    void Replay(std::vector<TFileToRead>& files);
    // False when the log is to be read instead, after `replayed` of its lines; a damaged cache is noted for
    // the user.
    bool ReplayEntry(const TReplayEntry& entry, std::int64_t& replayed);
    void Read(const std::vector<TFileToRead>& files);
    void ProcessBuffer(TSingleBuffer& buffer);
    void BeginFile(const TSingleBuffer& buffer);
    void EndFile(const TSingleBuffer& buffer);
    // A new part: its site name, stem prefix and format are set anew.
    void BeginPart(const TSingleBuffer& buffer);
    // Where reading of the block begins once the part's format is known; npos when the block is not read.
    std::size_t DetectPartFormat(const TSingleBuffer& buffer);
    void ReadLines(const TSingleBuffer& buffer, std::string_view text);
    void ReportTooLongLine(const TSingleBuffer& buffer);
    // A free run; what was parsed before may be committed to make one free.
    TParsedChunk& AcquireChunk();
    void Dispatch(TParsedChunk& chunk);
    void CommitOldest();
    // Commits every run in flight, waits until the builder is done with them and passes them all on.
    void CommitAll();
    void Commit(TParsedChunk& chunk);
    // Counts the lines of a parsed run or a replayed batch, records their problems and hands their records
    // to the builder, in order; lines replayed before from the file's damaged cache are passed over.
    template <class TRecord>
    void CommitLines(std::span<const TParsedLine> lines, const TRecord* records,
                     const TParsedProblem* problems, const std::string& progressName);
    // Hands the records of the held runs to the builder's lanes; the runs its previous flush read are done
    // with and passed on.
    void FlushHeld();
    // Waits until the builder is done with every held run and passes them all on.
    void ReleaseAllHeld();
    // In order to the cache writer, or back to the pool.
    void PassOn(std::vector<TParsedChunk*>& chunks);
    void ReleaseChunk(TParsedChunk& chunk);
    void AddBytes(std::int64_t bytes, const std::string& fileName);
    void CheckCancel() const;

    TLoaderFromLogFile& loader_;
    const TLoadOptions& options_;
    TParsedHitTarget& builder_;
    TProgressSink& progress_;
    TParseProblemRecorder& problems_;
    const std::int64_t stepBytes_;
    std::int64_t& bytesRead_;
    const TLineParseStage stage_;

    std::unique_ptr<TKnownFiles> knownFiles_;
    std::unique_ptr<TCaching> caching_;
    std::vector<TReplayEntry> replay_;
    // Per file to read: lines already replayed from its damaged cache, not to be added again.
    std::vector<std::int64_t> alreadyReplayed_;
    // What the user is told of damaged caches, with the reader's errors.
    std::vector<std::string> cacheErrors_;

    // The parser's state after the last committed line, and the state the runs being dispatched begin
    // from (the directives among the lines before them applied).
    TLogLineParser committed_;
    TLogLineParser dispatch_;
    TChunkPool pool_;
    // Runs being parsed, in order, with the serial of the block their lines are in.
    struct TInFlight {
        TParsedChunk* Chunk;
        std::size_t Block;
        TTask Parsing;
    };
    std::deque<TInFlight> inFlight_;
    std::size_t blockSerial_ = 0; // of the block taken last
    // Committed runs whose records the builder still reads: those its lanes intern now, and those since.
    std::vector<TParsedChunk*> interning_;
    std::vector<TParsedChunk*> held_;
    std::size_t heldRecords_ = 0;

    // The file being read.
    const std::string* fileName_ = nullptr;
    std::size_t fileIndex_ = 0;
    bool inFile_ = false;
    // The part read has shown no request line yet, so its format is still to be told.
    bool awaitingFormat_ = false;
    // A part of the file was of no known format.
    bool formatUntold_ = false;
    TFileSeen fileSeen_;
    std::int64_t skipLines_ = 0;

    // Destroyed before the pool, in this order: readers of the buffers first, then the cache writer,
    // which hands runs back to the pool.
    std::unique_ptr<TCacheWriterTask> cacheWriter_;
    std::unique_ptr<TFileReader> reader_;
};

void TLoadRun::Execute(std::vector<TFileToRead>& files) {
    problems_.LinesRead = 0;
    ReadKnownFiles();
    if (options_.UseCache) {
        caching_ =
            std::make_unique<TCaching>(options_.CacheFolder, options_.Cache, loader_.CacheFingerprint());
        caching_->LoadIndex();
        TakeReplayList(files);
        Replay(files);
    }
    alreadyReplayed_.resize(files.size(), 0);
    Read(files);
}

void TLoadRun::ReadKnownFiles() {
    knownFiles_ = std::make_unique<TKnownFiles>(options_.KnownFilesFileName, progress_.Prompter());
}

void TLoadRun::TakeReplayList(std::vector<TFileToRead>& files) {
    std::vector<TFileToRead> remaining;
    for (TFileToRead& file : files) {
        std::string cacheFile;
        if (caching_->FindCacheFile(file.FileName, cacheFile))
            replay_.push_back({std::move(file), std::move(cacheFile)});
        else
            remaining.push_back(std::move(file));
    }
    files = std::move(remaining);
}

void TLoadRun::Replay(std::vector<TFileToRead>& files) {
    std::vector<std::int64_t> alreadyReplayed(files.size(), 0);
    for (const TReplayEntry& entry : replay_) {
        CheckCancel();
        std::int64_t replayed = 0;
        if (!ReplayEntry(entry, replayed)) {
            // Read the log instead; the lines replayed before the damage are in the model already.
            caching_->RemoveEntry(entry.File.FileName);
            files.push_back(entry.File);
            alreadyReplayed.push_back(replayed);
        }
    }
    alreadyReplayed_ = std::move(alreadyReplayed);
}

bool TLoadRun::ReplayEntry(const TReplayEntry& entry, std::int64_t& replayed) {
    builder_.SetStemPrefix(StemPrefixOf(entry.File.LocationPrefix));
    const std::string progressName = entry.File.FileName + std::string(CachedSuffix);
    const auto damaged = [&] {
        cacheErrors_.push_back("Cache file damaged, read from the log instead (" + entry.File.FileName + ")");
        return false;
    };
    try {
        caching_->OpenCache(entry.CacheFile);
    } catch (const ECacheDamaged&) {
        return damaged();
    } catch (const std::exception&) {
        // Gone meanwhile, or of another version: the log gives the lines.
        return false;
    }
    bool whole = true;
    {
        TCacheReplayTask batches(*caching_);
        // The builder may still read the last two batches when this ends early.
        const TOnExit finishHits([this] {
            try {
                builder_.FinishHits();
            } catch (const std::exception&) {
                // The replay fails with the first error already.
            }
        });
        while (const TCacheReplayTask::TBatch* batch = batches.Next()) {
            CommitLines(std::span(batch->Lines.data(), batch->LineCount), batch->Records.data(),
                        batch->Problems.data(), progressName);
            builder_.FlushHits();
            for (std::size_t i = 0; i < batch->LineCount; ++i)
                replayed += batch->Lines[i].Lines;
        }
        builder_.FinishHits();
        whole = !batches.Damaged();
    }
    caching_->CloseRead();
    return whole || damaged();
}

void TLoadRun::Read(const std::vector<TFileToRead>& files) {
    if (files.empty())
        return;
    if (caching_)
        cacheWriter_ = std::make_unique<TCacheWriterTask>(
            *caching_, [this](TParsedChunk& chunk) { pool_.Release(chunk); });
    reader_ = std::make_unique<TFileReader>(files, options_.TempFolder);
    for (;;) {
        CheckCancel();
        // Taking the next block gives the one before the current back to the reader: its runs go first.
        while (!inFlight_.empty() && inFlight_.front().Block < blockSerial_)
            CommitOldest();
        TSingleBuffer* buffer = reader_->AcquireFilledBuffer();
        if (buffer == nullptr)
            break;
        ++blockSerial_;
        ProcessBuffer(*buffer);
    }
    CommitAll();
}

void TLoadRun::ProcessBuffer(TSingleBuffer& buffer) {
    // A new file or part changes the parser's state and the stem prefix, a failed read drops its file's
    // cache, and a long line is a problem in its place: what was read before is committed and passed on
    // first.
    if (buffer.NewFile || buffer.NewPart || buffer.ReadFailed || buffer.LineTooLong) {
        CommitAll();
    }
    if (buffer.NewFile)
        BeginFile(buffer);
    if (buffer.ReadFailed) {
        // The reader gave up on this file: what was built of its cache goes.
        if (cacheWriter_)
            cacheWriter_->DiscardCache();
        ++fileIndex_;
        inFile_ = false;
        return;
    }
    if (buffer.NewFile || buffer.NewPart)
        BeginPart(buffer);
    if (buffer.LineTooLong) {
        if (awaitingFormat_ || committed_.Format != TLogLineParser::FormatUnknown)
            ReportTooLongLine(buffer);
    } else {
        const std::size_t start = awaitingFormat_ ? DetectPartFormat(buffer) : 0;
        if (start != std::string_view::npos && committed_.Format != TLogLineParser::FormatUnknown)
            ReadLines(buffer, std::string_view(buffer.Data.get(), buffer.Length).substr(start));
    }
    if (buffer.EndOfFile)
        EndFile(buffer);
}

void TLoadRun::BeginFile(const TSingleBuffer& buffer) {
    if (inFile_)
        ++fileIndex_;
    inFile_ = true;
    fileSeen_ = SeeFile(buffer.FileName);
    formatUntold_ = false;
    skipLines_ = fileIndex_ < alreadyReplayed_.size() ? alreadyReplayed_[fileIndex_] : 0;
    loader_.ResetHitSpan();
    if (cacheWriter_)
        cacheWriter_->BeginCache(buffer.FileName, fileSeen_.Stamp);
}

void TLoadRun::EndFile(const TSingleBuffer& buffer) {
    CommitAll();
    // A damaged log, or one with a part of no known format, keeps neither a cache nor a known-file record:
    // the next load reads it, even when a date range would pass it over, and reports its problem again.
    const bool readAgain = buffer.Damaged || formatUntold_;
    if (cacheWriter_) {
        if (readAgain)
            cacheWriter_->DiscardCache();
        else
            cacheWriter_->EndCache();
    }
    if (knownFiles_ && fileSeen_.Found && !readAgain)
        knownFiles_->Add(TKnownFile(buffer.FileName, fileSeen_.Date,
                                    static_cast<std::int64_t>(fileSeen_.Stamp.Size), loader_.firstHit_,
                                    loader_.lastHit_));
    ++fileIndex_;
    inFile_ = false;
}

void TLoadRun::BeginPart(const TSingleBuffer& buffer) {
    committed_.SiteName = buffer.NamePrefix;
    committed_.Format = TLogLineParser::FormatUnknown;
    awaitingFormat_ = true;
    builder_.SetStemPrefix(StemPrefixOf(buffer.LocationPrefix));
}

std::size_t TLoadRun::DetectPartFormat(const TSingleBuffer& buffer) {
    const TDetectedFormat detected = DetectLogFormat(std::string_view(buffer.Data.get(), buffer.Length));
    committed_.Format = detected.Format;
    if (detected.Format != TLogLineParser::FormatUnknown) {
        awaitingFormat_ = false;
        return detected.Start;
    }
    // Blank and comment lines only: the next block may tell.
    if (detected.FirstRequestLine.empty())
        return std::string_view::npos;
    // A part of no known format is passed over, and said so: its lines are neither hits nor problems. Its
    // file is read again by a later load, which says so again.
    awaitingFormat_ = false;
    formatUntold_ = true;
    CheckCancel();
    ++problems_.LinesRead;
    problems_.AddParseProblem(detected.FirstRequestLine,
                              "Log file format not recognised, nothing read from " + buffer.FileName,
                              progress_);
    return std::string_view::npos;
}

void TLoadRun::ReportTooLongLine(const TSingleBuffer& buffer) {
    // A run of its own, so that it reaches the cache like the lines around it.
    TParsedChunk& chunk = AcquireChunk();
    const std::string_view line(buffer.Data.get(), buffer.Length);
    chunk.Reset(line);
    chunk.ForCache = cacheWriter_ != nullptr;
    chunk.Parser = committed_;
    TParsedLine& parsed = chunk.Lines.emplace_back();
    parsed.Bytes = buffer.Length;
    chunk.AddProblem(parsed, line,
                     "Line is longer than " + std::to_string(TSingleBuffer::Capacity) + " bytes");
    chunk.EndLines();
    fileName_ = &buffer.FileName;
    Commit(chunk);
}

TParsedChunk& TLoadRun::AcquireChunk() {
    TParsedChunk* chunk = pool_.TryAcquire();
    while (chunk == nullptr && !inFlight_.empty()) {
        CommitOldest();
        chunk = pool_.TryAcquire();
    }
    if (chunk == nullptr) {
        ReleaseAllHeld();
        chunk = pool_.TryAcquire();
    }
    if (chunk == nullptr) {
        // Every other run waits for the cache writer, which hands them back.
        cacheWriter_->Flush();
        chunk = pool_.TryAcquire();
    }
    return *chunk;
}

void TLoadRun::ReadLines(const TSingleBuffer& buffer, std::string_view text) {
    fileName_ = &buffer.FileName;
    // Runs of the block before may still be parsing: the next run starts where the last one dispatched
    // ended.
    if (inFlight_.empty())
        dispatch_ = committed_;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = FindLineStartFrom(text, at + ChunkBytes);
        TParsedChunk* chunk = &AcquireChunk();
        chunk->Reset(text.substr(at, end - at));
        chunk->ForCache = cacheWriter_ != nullptr;
        if (options_.ParseThreads > 0) {
            chunk->Parser = dispatch_;
            if (buffer.MayHoldDirectives)
                ApplyDirectives(dispatch_, chunk->Text);
            Dispatch(*chunk);
        } else {
            chunk->Parser = committed_;
            stage_.Parse(*chunk);
            Commit(*chunk);
        }
        at = end;
    }
}

void TLoadRun::Dispatch(TParsedChunk& chunk) {
    inFlight_.push_back({&chunk, blockSerial_, {}});
    inFlight_.back().Parsing.Post([this, &chunk] {
        try {
            stage_.Parse(chunk);
        } catch (...) {
            chunk.Error = std::current_exception();
        }
    });
    if (inFlight_.size() > RunsAheadPerThread * static_cast<std::size_t>(options_.ParseThreads))
        CommitOldest();
}

void TLoadRun::CommitOldest() {
    TParsedChunk& chunk = *inFlight_.front().Chunk;
    inFlight_.front().Parsing.Wait();
    inFlight_.pop_front();
    // A run parsed from a guessed site name that was not the real one is parsed again.
    if (chunk.UsedIncomingSiteName && chunk.IncomingSiteName != committed_.SiteName) {
        chunk.Reset(chunk.Text);
        chunk.Parser = committed_;
        stage_.Parse(chunk);
    }
    Commit(chunk);
}

void TLoadRun::CommitAll() {
    while (!inFlight_.empty())
        CommitOldest();
    ReleaseAllHeld();
}

void TLoadRun::FlushHeld() {
    builder_.FlushHits();
    PassOn(interning_);
    interning_.swap(held_);
    heldRecords_ = 0;
}

void TLoadRun::ReleaseAllHeld() {
    builder_.FinishHits();
    PassOn(interning_);
    PassOn(held_);
    heldRecords_ = 0;
}

void TLoadRun::PassOn(std::vector<TParsedChunk*>& chunks) {
    for (TParsedChunk* chunk : chunks) {
        if (cacheWriter_ && !chunk->CacheBytes.empty())
            cacheWriter_->Append(*chunk, chunk->RecordCount);
        else
            ReleaseChunk(*chunk);
    }
    chunks.clear();
}

void TLoadRun::Commit(TParsedChunk& chunk) {
    if (chunk.Error) {
        const std::exception_ptr error = chunk.Error;
        ReleaseChunk(chunk);
        std::rethrow_exception(error);
    }
    if (chunk.HasHits) {
        loader_.firstHit_ = std::min(loader_.firstHit_, chunk.FirstHit);
        loader_.lastHit_ = std::max(loader_.lastHit_, chunk.LastHit);
    }
    CommitLines(chunk.Lines, chunk.Records.data(), chunk.Problems.data(), *fileName_);
    committed_ = chunk.Parser;
    // The builder reads the records until its hits are flushed: the chunk waits for that.
    held_.push_back(&chunk);
    heldRecords_ += chunk.RecordCount;
    if (heldRecords_ >= FlushRecords || held_.size() >= FlushChunks)
        FlushHeld();
}

template <class TRecord>
void TLoadRun::CommitLines(std::span<const TParsedLine> lines, const TRecord* records,
                           const TParsedProblem* problems, const std::string& progressName) {
    // The accepted records are consecutive in `records`: they go to the builder in runs, cut where a
    // record is passed over and when a cancel stops the lines.
    std::size_t batchBegin = 0;
    std::size_t batchEnd = 0;
    const auto addBatch = [&] {
        if (batchEnd > batchBegin)
            builder_.AddParsedHits(std::span(records + batchBegin, batchEnd - batchBegin));
        batchBegin = batchEnd;
    };
    for (const TParsedLine& line : lines) {
        if (progress_.CancelRequested()) {
            addBatch();
            builder_.FinishHits();
            throw EAbort();
        }
        std::int64_t count = line.Lines;
        if (skipLines_ > 0) {
            const std::int64_t skipped = std::min(count, skipLines_);
            skipLines_ -= skipped;
            count -= skipped;
        }
        if (count == 0) {
            // Replayed from the cache before it turned out damaged: counted and added then.
            if (line.Kind == TParsedLine::Accepted) {
                addBatch();
                batchBegin = batchEnd = line.Index + std::size_t{1};
            }
        } else {
            problems_.LinesRead += count;
            if (line.Kind == TParsedLine::Problem)
                problems_.AddParseProblem(problems[line.Index].Line, problems[line.Index].Reason, progress_);
            else if (line.Kind == TParsedLine::Accepted)
                batchEnd = line.Index + std::size_t{1};
        }
        AddBytes(line.Bytes, progressName);
    }
    addBatch();
}

void TLoadRun::ReleaseChunk(TParsedChunk& chunk) {
    pool_.Release(chunk);
}

void TLoadRun::AddBytes(std::int64_t bytes, const std::string& fileName) {
    bytesRead_ += bytes;
    if (bytesRead_ >= stepBytes_) {
        progress_.StepProgress(ReadingStatusText(fileName, builder_.HitCount()));
        bytesRead_ -= stepBytes_;
        if (const TLoadStepHook hook = loadStepHook.load())
            hook();
    }
}

void TLoadRun::CheckCancel() const {
    if (progress_.CancelRequested())
        throw EAbort();
}

void TLoadRun::Finish() noexcept {
    // The builder may still hold records of runs that a failure left committed: it takes them while they
    // exist.
    try {
        builder_.FinishHits();
    } catch (const std::exception&) {
        // The load fails with the first error already.
    }
    // Runs no worker has started are dropped; those being parsed are waited for.
    inFlight_.clear();
    std::vector<std::string> errors = std::move(cacheErrors_);
    if (reader_) {
        const std::vector<std::string> readerErrors = reader_->GetErrorLines();
        errors.insert(errors.end(), readerErrors.begin(), readerErrors.end());
        reader_.reset();
    }
    // A cache still being written belongs to a log that was not read to its end.
    cacheWriter_.reset();
    if (!errors.empty())
        progress_.Prompter().ShowWarning(ReadErrorsText(errors));
    if (knownFiles_) {
        try {
            knownFiles_->Save();
        } catch (const std::exception& error) {
            progress_.Prompter().ShowWarning(error.what());
        }
    }
    if (caching_) {
        try {
            caching_->Cleanup();
        } catch (const std::exception&) {
            // The cache is a convenience: a failure to tidy it never fails a load.
        }
        caching_.reset();
    }
}

void SetLoadStepHook(TLoadStepHook hook) {
    loadStepHook = hook;
}

TLoaderFromLogFile::TLoaderFromLogFile(TParsedHitTarget& builder, TLoadOptions options)
    : builder_(builder)
    , options_(std::move(options))
    , ownHosts_(options_.OwnHosts) {
    OwnHostList = options_.OwnHosts;
    ResetHitSpan();
}

void TLoaderFromLogFile::Load(std::vector<TFileToRead>& files, std::int64_t stepKB, TProgressSink& progress,
                              TParseProblemRecorder& problems, std::int64_t& bytesRead) {
    TLoadRun run(*this, progress, problems, stepKB, bytesRead);
    try {
        run.Execute(files);
    } catch (...) {
        run.Finish();
        throw;
    }
    run.Finish();
}

void TLoaderFromLogFile::ResetHitSpan() {
    firstHit_ = LatestDateTime;
    lastHit_ = EarliestDateTime;
}

std::string TLoaderFromLogFile::CacheFingerprint() const {
    return qfo::CacheFingerprint(options_);
}

} // namespace qfo
