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
#include "platform/Prompter.h"
#include "platform/Tasks.h"

#include <algorithm>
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

// The parsed runs a load has in use, shared between the loading thread and the cache writer.
class TChunkPool {
public:
    TChunkPool(const TLogParserOptions& options, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            FChunks.push_back(std::make_unique<TParsedChunk>(options));
            FFree.push_back(FChunks.back().get());
        }
    }
    // Each run holds thousands of records of small strings: the runs are freed side by side, so the loading
    // thread does not release them one by one before the model can be finished.
    ~TChunkPool() {
        ParallelFor(
            FChunks.size(),
            [this](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    FChunks[i].reset();
            },
            1);
    }
    TChunkPool(const TChunkPool&) = delete;
    TChunkPool& operator=(const TChunkPool&) = delete;
    // Nullptr when every run is in use.
    TParsedChunk* TryAcquire() {
        std::lock_guard lock(FLock);
        if (FFree.empty())
            return nullptr;
        TParsedChunk* chunk = FFree.back();
        FFree.pop_back();
        return chunk;
    }
    void Release(TParsedChunk& chunk) {
        const std::lock_guard lock(FLock);
        FFree.push_back(&chunk);
    }

private:
    std::vector<std::unique_ptr<TParsedChunk>> FChunks;
    std::mutex FLock;
    std::vector<TParsedChunk*> FFree;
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
    TLoadRun(TLoaderFromLogFile& loader, TProgress& progress, TParseProblemRecorder& problems,
             std::int64_t stepKB, std::int64_t& bytesRead)
        : FLoader(loader)
        , FOptions(loader.FOptions)
        , FBuilder(loader.FBuilder)
        , FProgress(progress)
        , FProblems(problems)
        , FStepBytes(std::max<std::int64_t>(stepKB, 1) * 1024)
        , FBytesRead(bytesRead)
        , FStage(loader.FOwnHosts)
        , FCommitted(loader.FOptions.Parser)
        , FDispatch(loader.FOptions.Parser)
        , FPool(loader.FOptions.Parser, ChunkPoolSize) {}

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
    void CommitLines(std::span<const TParsedLine> lines, const TLogDataRec* records,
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

    TLoaderFromLogFile& FLoader;
    const TLoadOptions& FOptions;
    TParsedHitTarget& FBuilder;
    TProgress& FProgress;
    TParseProblemRecorder& FProblems;
    const std::int64_t FStepBytes;
    std::int64_t& FBytesRead;
    const TLineParseStage FStage;

    std::unique_ptr<TKnownFiles> FKnownFiles;
    std::unique_ptr<TCaching> FCaching;
    std::vector<TReplayEntry> FReplay;
    // Per file to read: lines already replayed from its damaged cache, not to be added again.
    std::vector<std::int64_t> FAlreadyReplayed;
    // What the user is told of damaged caches, with the reader's errors.
    std::vector<std::string> FCacheErrors;

    // The parser's state after the last committed line, and the state the runs being dispatched begin
    // from (the directives among the lines before them applied).
    TLogLineParser FCommitted;
    TLogLineParser FDispatch;
    TChunkPool FPool;
    // Runs being parsed, in order, with the serial of the block their lines are in.
    struct TInFlight {
        TParsedChunk* Chunk;
        std::size_t Block;
        TTask Parsing;
    };
    std::deque<TInFlight> FInFlight;
    std::size_t FBlockSerial = 0; // of the block taken last
    // Committed runs whose records the builder still reads: those its lanes intern now, and those since.
    std::vector<TParsedChunk*> FInterning;
    std::vector<TParsedChunk*> FHeld;
    std::size_t FHeldRecords = 0;

    // The file being read.
    const std::string* FFileName = nullptr;
    std::size_t FFileIndex = 0;
    bool FInFile = false;
    // The part read has shown no request line yet, so its format is still to be told.
    bool FAwaitingFormat = false;
    // A part of the file was of no known format.
    bool FFormatUntold = false;
    TFileSeen FFileSeen;
    std::int64_t FSkipLines = 0;

    // Destroyed before the pool, in this order: readers of the buffers first, then the cache writer,
    // which hands runs back to the pool.
    std::unique_ptr<TCacheWriterTask> FCacheWriter;
    std::unique_ptr<TFileReader> FReader;
};

void TLoadRun::Execute(std::vector<TFileToRead>& files) {
    FProblems.LinesRead = 0;
    ReadKnownFiles();
    if (FOptions.UseCache) {
        FCaching =
            std::make_unique<TCaching>(FOptions.CacheFolder, FOptions.Cache, FLoader.CacheFingerprint());
        FCaching->LoadIndex();
        TakeReplayList(files);
        Replay(files);
    }
    FAlreadyReplayed.resize(files.size(), 0);
    Read(files);
}

void TLoadRun::ReadKnownFiles() {
    FKnownFiles = std::make_unique<TKnownFiles>(FOptions.KnownFilesFileName);
}

void TLoadRun::TakeReplayList(std::vector<TFileToRead>& files) {
    std::vector<TFileToRead> remaining;
    for (TFileToRead& file : files) {
        std::string cacheFile;
        if (FCaching->FindCacheFile(file.FileName, cacheFile))
            FReplay.push_back({std::move(file), std::move(cacheFile)});
        else
            remaining.push_back(std::move(file));
    }
    files = std::move(remaining);
}

void TLoadRun::Replay(std::vector<TFileToRead>& files) {
    std::vector<std::int64_t> alreadyReplayed(files.size(), 0);
    for (const TReplayEntry& entry : FReplay) {
        CheckCancel();
        std::int64_t replayed = 0;
        if (!ReplayEntry(entry, replayed)) {
            // Read the log instead; the lines replayed before the damage are in the model already.
            FCaching->RemoveEntry(entry.File.FileName);
            files.push_back(entry.File);
            alreadyReplayed.push_back(replayed);
        }
    }
    FAlreadyReplayed = std::move(alreadyReplayed);
}

bool TLoadRun::ReplayEntry(const TReplayEntry& entry, std::int64_t& replayed) {
    FBuilder.SetStemPrefix(StemPrefixOf(entry.File.LocationPrefix));
    const std::string progressName = entry.File.FileName + std::string(CachedSuffix);
    const auto damaged = [&] {
        FCacheErrors.push_back("Cache file damaged, read from the log instead (" + entry.File.FileName + ")");
        return false;
    };
    try {
        FCaching->OpenCache(entry.CacheFile);
    } catch (const ECacheDamaged&) {
        return damaged();
    } catch (const std::exception&) {
        // Gone meanwhile, or of another version: the log gives the lines.
        return false;
    }
    bool whole = true;
    {
        TCacheReplayTask batches(*FCaching);
        // The builder may still read the last two batches when this ends early.
        const TOnExit finishHits([this] {
            try {
                FBuilder.FinishHits();
            } catch (const std::exception&) {
                // The replay fails with the first error already.
            }
        });
        while (const TCacheReplayTask::TBatch* batch = batches.Next()) {
            CommitLines(std::span(batch->Lines.data(), batch->LineCount), batch->Records.data(),
                        batch->Problems.data(), progressName);
            FBuilder.FlushHits();
            for (std::size_t i = 0; i < batch->LineCount; ++i)
                replayed += batch->Lines[i].Lines;
        }
        FBuilder.FinishHits();
        whole = !batches.Damaged();
    }
    FCaching->CloseRead();
    return whole || damaged();
}

void TLoadRun::Read(const std::vector<TFileToRead>& files) {
    if (files.empty())
        return;
    if (FCaching)
        FCacheWriter = std::make_unique<TCacheWriterTask>(
            *FCaching, [this](TParsedChunk& chunk) { FPool.Release(chunk); });
    FReader = std::make_unique<TFileReader>(files, FOptions.TempFolder);
    for (;;) {
        CheckCancel();
        // Taking the next block gives the one before the current back to the reader: its runs go first.
        while (!FInFlight.empty() && FInFlight.front().Block < FBlockSerial)
            CommitOldest();
        TSingleBuffer* buffer = FReader->AcquireFilledBuffer();
        if (buffer == nullptr)
            break;
        ++FBlockSerial;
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
        if (FCacheWriter)
            FCacheWriter->DiscardCache();
        ++FFileIndex;
        FInFile = false;
        return;
    }
    if (buffer.NewFile || buffer.NewPart)
        BeginPart(buffer);
    if (buffer.LineTooLong) {
        if (FAwaitingFormat || FCommitted.Format != TLogLineParser::FormatUnknown)
            ReportTooLongLine(buffer);
    } else {
        const std::size_t start = FAwaitingFormat ? DetectPartFormat(buffer) : 0;
        if (start != std::string_view::npos && FCommitted.Format != TLogLineParser::FormatUnknown)
            ReadLines(buffer, std::string_view(buffer.Data.get(), buffer.Length).substr(start));
    }
    if (buffer.EndOfFile)
        EndFile(buffer);
}

void TLoadRun::BeginFile(const TSingleBuffer& buffer) {
    if (FInFile)
        ++FFileIndex;
    FInFile = true;
    FFileSeen = SeeFile(buffer.FileName);
    FFormatUntold = false;
    FSkipLines = FFileIndex < FAlreadyReplayed.size() ? FAlreadyReplayed[FFileIndex] : 0;
    FLoader.ResetHitSpan();
    if (FCacheWriter)
        FCacheWriter->BeginCache(buffer.FileName, FFileSeen.Stamp);
}

void TLoadRun::EndFile(const TSingleBuffer& buffer) {
    CommitAll();
    // A damaged log, or one with a part of no known format, keeps neither a cache nor a known-file record:
    // the next load reads it, even when a date range would pass it over, and reports its problem again.
    const bool readAgain = buffer.Damaged || FFormatUntold;
    if (FCacheWriter) {
        if (readAgain)
            FCacheWriter->DiscardCache();
        else
            FCacheWriter->EndCache();
    }
    if (FKnownFiles && FFileSeen.Found && !readAgain)
        FKnownFiles->Add(TKnownFile(buffer.FileName, FFileSeen.Date,
                                    static_cast<std::int64_t>(FFileSeen.Stamp.Size), FLoader.FFirstHit,
                                    FLoader.FLastHit));
    ++FFileIndex;
    FInFile = false;
}

void TLoadRun::BeginPart(const TSingleBuffer& buffer) {
    FCommitted.SiteName = buffer.NamePrefix;
    FCommitted.Format = TLogLineParser::FormatUnknown;
    FAwaitingFormat = true;
    FBuilder.SetStemPrefix(StemPrefixOf(buffer.LocationPrefix));
}

std::size_t TLoadRun::DetectPartFormat(const TSingleBuffer& buffer) {
    const TDetectedFormat detected = DetectLogFormat(std::string_view(buffer.Data.get(), buffer.Length));
    FCommitted.Format = detected.Format;
    if (detected.Format != TLogLineParser::FormatUnknown) {
        FAwaitingFormat = false;
        return detected.Start;
    }
    // Blank and comment lines only: the next block may tell.
    if (detected.FirstRequestLine.empty())
        return std::string_view::npos;
    // A part of no known format is passed over, and said so: its lines are neither hits nor problems. Its
    // file is read again by a later load, which says so again.
    FAwaitingFormat = false;
    FFormatUntold = true;
    CheckCancel();
    ++FProblems.LinesRead;
    FProblems.AddParseProblem(detected.FirstRequestLine,
                              "Log file format not recognised, nothing read from " + buffer.FileName);
    return std::string_view::npos;
}

void TLoadRun::ReportTooLongLine(const TSingleBuffer& buffer) {
    // A run of its own, so that it reaches the cache like the lines around it.
    TParsedChunk& chunk = AcquireChunk();
    const std::string_view line(buffer.Data.get(), buffer.Length);
    chunk.Reset(line);
    chunk.ForCache = FCacheWriter != nullptr;
    chunk.Parser = FCommitted;
    TParsedLine& parsed = chunk.Lines.emplace_back();
    parsed.Bytes = buffer.Length;
    chunk.AddProblem(parsed, line,
                     "Line is longer than " + std::to_string(TSingleBuffer::Capacity) + " bytes");
    chunk.EndLines();
    FFileName = &buffer.FileName;
    Commit(chunk);
}

TParsedChunk& TLoadRun::AcquireChunk() {
    TParsedChunk* chunk = FPool.TryAcquire();
    while (chunk == nullptr && !FInFlight.empty()) {
        CommitOldest();
        chunk = FPool.TryAcquire();
    }
    if (chunk == nullptr) {
        ReleaseAllHeld();
        chunk = FPool.TryAcquire();
    }
    if (chunk == nullptr) {
        // Every other run waits for the cache writer, which hands them back.
        FCacheWriter->Flush();
        chunk = FPool.TryAcquire();
    }
    return *chunk;
}

void TLoadRun::ReadLines(const TSingleBuffer& buffer, std::string_view text) {
    FFileName = &buffer.FileName;
    // Runs of the block before may still be parsing: the next run starts where the last one dispatched
    // ended.
    if (FInFlight.empty())
        FDispatch = FCommitted;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = FindLineStartFrom(text, at + ChunkBytes);
        TParsedChunk* chunk = &AcquireChunk();
        chunk->Reset(text.substr(at, end - at));
        chunk->ForCache = FCacheWriter != nullptr;
        if (FOptions.ParseThreads > 0) {
            chunk->Parser = FDispatch;
            if (buffer.MayHoldDirectives)
                ApplyDirectives(FDispatch, chunk->Text);
            Dispatch(*chunk);
        } else {
            chunk->Parser = FCommitted;
            FStage.Parse(*chunk);
            Commit(*chunk);
        }
        at = end;
    }
}

void TLoadRun::Dispatch(TParsedChunk& chunk) {
    FInFlight.push_back({&chunk, FBlockSerial, {}});
    FInFlight.back().Parsing.Post([this, &chunk] {
        try {
            FStage.Parse(chunk);
        } catch (...) {
            chunk.Error = std::current_exception();
        }
    });
    if (FInFlight.size() > RunsAheadPerThread * static_cast<std::size_t>(FOptions.ParseThreads))
        CommitOldest();
}

void TLoadRun::CommitOldest() {
    TParsedChunk& chunk = *FInFlight.front().Chunk;
    FInFlight.front().Parsing.Wait();
    FInFlight.pop_front();
    // A run parsed from a guessed site name that was not the real one is parsed again.
    if (chunk.UsedIncomingSiteName && chunk.IncomingSiteName != FCommitted.SiteName) {
        chunk.Reset(chunk.Text);
        chunk.Parser = FCommitted;
        FStage.Parse(chunk);
    }
    Commit(chunk);
}

void TLoadRun::CommitAll() {
    while (!FInFlight.empty())
        CommitOldest();
    ReleaseAllHeld();
}

void TLoadRun::FlushHeld() {
    FBuilder.FlushHits();
    PassOn(FInterning);
    FInterning.swap(FHeld);
    FHeldRecords = 0;
}

void TLoadRun::ReleaseAllHeld() {
    FBuilder.FinishHits();
    PassOn(FInterning);
    PassOn(FHeld);
    FHeldRecords = 0;
}

void TLoadRun::PassOn(std::vector<TParsedChunk*>& chunks) {
    for (TParsedChunk* chunk : chunks) {
        if (FCacheWriter && !chunk->CacheBytes.empty())
            FCacheWriter->Append(*chunk, chunk->RecordCount);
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
        FLoader.FFirstHit = std::min(FLoader.FFirstHit, chunk.FirstHit);
        FLoader.FLastHit = std::max(FLoader.FLastHit, chunk.LastHit);
    }
    CommitLines(chunk.Lines, chunk.Records.data(), chunk.Problems.data(), *FFileName);
    FCommitted = chunk.Parser;
    // The builder reads the records until its hits are flushed: the chunk waits for that.
    FHeld.push_back(&chunk);
    FHeldRecords += chunk.RecordCount;
    if (FHeldRecords >= FlushRecords || FHeld.size() >= FlushChunks)
        FlushHeld();
}

void TLoadRun::CommitLines(std::span<const TParsedLine> lines, const TLogDataRec* records,
                           const TParsedProblem* problems, const std::string& progressName) {
    // The accepted records are consecutive in `records`: they go to the builder in runs, cut where a
    // record is passed over and when a cancel stops the lines.
    std::size_t batchBegin = 0;
    std::size_t batchEnd = 0;
    const auto addBatch = [&] {
        if (batchEnd > batchBegin)
            FBuilder.AddParsedHits(std::span(records + batchBegin, batchEnd - batchBegin));
        batchBegin = batchEnd;
    };
    for (const TParsedLine& line : lines) {
        if (FProgress.CancelRequested()) {
            addBatch();
            FBuilder.FinishHits();
            throw EAbort();
        }
        std::int64_t count = line.Lines;
        if (FSkipLines > 0) {
            const std::int64_t skipped = std::min(count, FSkipLines);
            FSkipLines -= skipped;
            count -= skipped;
        }
        if (count == 0) {
            // Replayed from the cache before it turned out damaged: counted and added then.
            if (line.Kind == TParsedLine::Accepted) {
                addBatch();
                batchBegin = batchEnd = line.Index + std::size_t{1};
            }
        } else {
            FProblems.LinesRead += count;
            if (line.Kind == TParsedLine::Problem)
                FProblems.AddParseProblem(problems[line.Index].Line, problems[line.Index].Reason);
            else if (line.Kind == TParsedLine::Accepted)
                batchEnd = line.Index + std::size_t{1};
        }
        AddBytes(line.Bytes, progressName);
    }
    addBatch();
}

void TLoadRun::ReleaseChunk(TParsedChunk& chunk) {
    FPool.Release(chunk);
}

void TLoadRun::AddBytes(std::int64_t bytes, const std::string& fileName) {
    FBytesRead += bytes;
    if (FBytesRead >= FStepBytes) {
        FProgress.ShowReadingStatus(fileName, FBuilder.HitCount());
        FBytesRead -= FStepBytes;
    }
}

void TLoadRun::CheckCancel() const {
    if (FProgress.CancelRequested())
        throw EAbort();
}

void TLoadRun::Finish() noexcept {
    // The builder may still hold records of runs that a failure left committed: it takes them while they
    // exist.
    try {
        FBuilder.FinishHits();
    } catch (const std::exception&) {
        // The load fails with the first error already.
    }
    // Runs no worker has started are dropped; those being parsed are waited for.
    FInFlight.clear();
    std::vector<std::string> errors = std::move(FCacheErrors);
    if (FReader) {
        const std::vector<std::string> readerErrors = FReader->GetErrorLines();
        errors.insert(errors.end(), readerErrors.begin(), readerErrors.end());
        FReader.reset();
    }
    // A cache still being written belongs to a log that was not read to its end.
    FCacheWriter.reset();
    if (!errors.empty())
        Prompter().ShowWarning(ReadErrorsText(errors));
    if (FKnownFiles) {
        try {
            FKnownFiles->Save();
        } catch (const std::exception& error) {
            Prompter().ShowWarning(error.what());
        }
    }
    if (FCaching) {
        try {
            FCaching->Cleanup();
        } catch (const std::exception&) {
            // The cache is a convenience: a failure to tidy it never fails a load.
        }
        FCaching.reset();
    }
}

TLoaderFromLogFile::TLoaderFromLogFile(TParsedHitTarget& builder, TLoadOptions options)
    : FBuilder(builder)
    , FOptions(std::move(options))
    , FOwnHosts(FOptions.OwnHosts) {
    OwnHostList = FOptions.OwnHosts;
    ResetHitSpan();
}

void TLoaderFromLogFile::Load(std::vector<TFileToRead>& files, std::int64_t stepKB, TProgress& progress,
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
    FFirstHit = LatestDateTime;
    FLastHit = EarliestDateTime;
}

std::string TLoaderFromLogFile::CacheFingerprint() const {
    return qfo::CacheFingerprint(FOptions);
}

} // namespace qfo
