/*
 * Drives TLoaderFromLogFile in tests and gathers what it gave into a TLoadOutcome. Each harness
 * owns a temporary folder holding the cache folder, the known-file list and a temp folder, so
 * loads by one harness share a cache while separate harnesses never do. Load records, as text,
 * each record the target receives; LoadModel builds the real model and dumps it. Both go through
 * Run, which sets up progress and a problem recorder that answers no questions, then copies out
 * the problems, the line count, the warnings and the file list.
 */
#pragma once

#include "LogRecordText.h"
#include "ModelDump.h"
#include "loading/LoaderFromLogFile.h"
#include "loading/building/BuilderHitTarget.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "platform/Errors.h"
#include "platform/FixedFormats.h"
#include "support/QuietDisplay.h"
#include "support/RecordingPrompter.h"
#include "support/TempFolder.h"

#include <charconv>
#include <functional>
#include <string>
#include <vector>

namespace qfo::test {

// What a load handed to the builder, each record with the stem prefix it came with, as exact text.
class TRecordingBuilder final : public TParsedHitTarget {
public:
    // The prefix set here applies to every later hit until the next call.
    void SetStemPrefix(std::string_view prefix) override { Prefix = prefix; }
    void AddParsedHit(const TLogDataRec& record) override {
        char time[32];
        const auto end = std::to_chars(time, time + sizeof time, record.Time).ptr;
        // Each hit becomes "prefix|record text|time", so the hits of two loads can be compared
        // exactly as strings.
        Hits.push_back(Prefix + "|" + RecordText(record) + "|" + std::string(time, end));
        // OnHit gets the count including this hit, so a test can act at an exact count, such as
        // 12345.
        if (OnHit)
            OnHit(Hits.size());
    }
    std::int64_t HitCount() const override { return static_cast<std::int64_t>(Hits.size()); }

    std::string Prefix;
    std::vector<std::string> Hits;
    std::function<void(std::size_t)> OnHit;
};

class TNoQuestions final : public TParseProblemsView {
public:
    // Declining keeps a load going, and problem lists are never shown, so only the recorder
    // collects them.
    bool AskToCancelReading(const std::string&) override { return false; }
    void ShowParseProblems(const TParseErrorList&) override {}
};

struct TLoadOutcome {
    std::vector<std::string> Hits;
    std::vector<std::string> Problems; // reason " ::: " line
    std::int64_t LinesRead = 0;
    std::vector<std::string> Messages;  // warnings shown
    std::vector<TFileToRead> FilesLeft; // the list after the load: what was read from disk
    bool Aborted = false;
};

// Loads files with a cache folder and known-file list of its own.
class TLoadHarness {
public:
    TLoadHarness() {
        Options.Parser.ReadFixedDate = [](std::string_view text, TDateTime& value) {
            return TryFixedStrToDate(text, value);
        };
        Options.Parser.ReadFixedTime = [](std::string_view text, TDateTime& value) {
            return TryFixedStrToTime(text, value);
        };
        Options.UseCache = true;
        // Tests of the compressed cache turn this on themselves.
        Options.Cache.KeepCompressed = false;
        Options.CacheFolder = Folder / "Cache";
        Options.KnownFilesFileName = Folder / "KnownFiles.dat";
        Options.TempFolder = Folder / "Temp";
    }

    // Records as the builder gets them; onHit may cancel through the progress.
    TLoadOutcome Load(std::vector<TFileToRead> files, int threads = 0,
                      std::function<void(std::size_t, TProgress&)> onHit = {}) {
        TRecordingBuilder builder;
        TLoadOutcome outcome;
        Run(files, threads, builder, outcome, [&](TProgress& progress) {
            if (onHit)
                builder.OnHit = [&](std::size_t count) { onHit(count, progress); };
        });
        outcome.Hits = std::move(builder.Hits);
        return outcome;
    }

    // The finished model, dumped as lines into Hits.
    TLoadOutcome LoadModel(std::vector<TFileToRead> files, int threads = 0) {
        TLoadOutcome outcome;
        {
            TBuilderFromLogFile builder(Options.Parser, nullptr, nullptr,
                                        QFO_SOURCE_DATA "/SearchEngines.dat");
            TBuilderHitTarget target(builder);
            Run(files, threads, target, outcome, [](TProgress&) {});
            builder.Finish();
        }
        outcome.Hits = DumpModel(*CurrentModel);
        CurrentModel.reset();
        return outcome;
    }

    void Run(std::vector<TFileToRead>& files, int threads, TParsedHitTarget& builder, TLoadOutcome& outcome,
             const std::function<void(TProgress&)>& prepare) {
        test::RecordingPrompter prompter;
        test::TQuietDisplay display;
        TProgress progress(display, prompter);
        TNoQuestions view;
        TParseProblemRecorder problems(progress, view);
        prepare(progress);
        // A copy, so the thread count of one call does not stick to the harness's Options.
        TLoadOptions options = Options;
        options.ParseThreads = threads;
        TLoaderFromLogFile loader(builder, options);
        std::int64_t bytes = 0;
        try {
            loader.Load(files, StepKB, progress, problems, bytes);
        } catch (const EAbort&) {
            outcome.Aborted = true;
        }
        for (std::size_t i = 0; i < problems.ParseProblems.Count(); ++i) {
            const TParseError& error = problems.ParseProblems.GetItem(i);
            outcome.Problems.push_back(error.Reason + " ::: " + error.Line);
        }
        outcome.LinesRead = problems.LinesRead;
        outcome.Messages = prompter.messages;
        // Copied last, because the loader changes the list in place during the load.
        outcome.FilesLeft = files;
    }

    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::string path = Folder / name;
        test::WriteFile(path, bytes);
        return path;
    }

    test::TTempFolder Folder;
    TLoadOptions Options;
    std::int64_t StepKB = 100;
};

} // namespace qfo::test
