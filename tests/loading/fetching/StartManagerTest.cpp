/*
 * Tests TStartManager's file collection without any network. FindFiles is checked for its wildcard
 * matching, recursion and linked folders. Collect is checked for ordering, duplicates, known-file
 * date ranges and cached logs whose files are gone. Run is checked with no files, for the kilobyte
 * total and progress step, and for cancel during sizing. The last test shows how each location
 * type picks its folder and mask when downloads are skipped. Fixture members such as project,
 * sink, retry, messages and logs come from TStartManagerFixture.
 */
#include "loading/fetching/StartManager.h"

#include "loading/LoadOptions.h"
#include "loading/SampleRecords.h"
#include "loading/StartManagerFixture.h"
#include "loading/cache/Caching.h"
#include "loading/cache/KnownFiles.h"
#include "model/QuarryModel.h"
#include "model/Wildcards.h"
#include "platform/DataFolders.h"
#include "platform/Errors.h"
#include "platform/FileDate.h"
#include "support/DayTime.h"

#include <filesystem>

namespace qfo {
namespace {

using test::Day;

using namespace test;
using Strings = std::vector<std::string>;

// The names are each found path with the folder prefix cut off, plus ":" and the size in bytes.
// Every path must begin with the folder.
Strings FoundNames(const std::vector<TFoundFile>& found, const std::string& folder) {
    Strings names;
    for (const TFoundFile& file : found)
        names.push_back(file.Path.substr(folder.size()) + ":" + std::to_string(file.Size));
    return names;
}

TEST(FindFiles, MatchesTheWildcardInEveryFolderWithoutFollowingLinkedFolders) {
    TTempFolder root;
    WriteFile(root / "b.log", "bb");
    WriteFile(root / "A.LOG", "a");
    WriteFile(root / "notes.txt", "n");
    WriteFile(root / "x.txt/deep.log", "ddd");
    WriteFile(root / "sub/c.log", "cccc");
    WriteFile(root / "sub/inner/d.log", "d");
    WriteFile(root / "elsewhere/far.log", "far");
    // These links point to a folder elsewhere, back to the root and to a file, and a folder is
    // named like a log.
    std::filesystem::create_directory_symlink(root / "elsewhere", root / "sub/linked");
    std::filesystem::create_directory_symlink(root.Path(), root / "sub/loop");
    std::filesystem::create_symlink(root / "b.log", root / "sub/linkedfile.log");
    std::filesystem::create_directory(root / "sub/empty.log");

    struct Case {
        const char* wildcard;
        bool recursive;
        Strings expected;
    };
    // Matching ignores case, so A.LOG is found. Recursion finds elsewhere/far.log directly but
    // never through sub/linked or sub/loop. A linked file counts with its target's size of 2, and
    // x.txt/deep.log is found whatever its folder is called. The folder empty.log is not listed,
    // and the invalid mask "[abc" matches nothing.
    const Case cases[] = {
        {"*.log", false, {"A.LOG:1", "b.log:2"}},
        {"*.log",
         true,
         {"A.LOG:1", "b.log:2", "elsewhere/far.log:3", "sub/c.log:4", "sub/inner/d.log:1",
          "sub/linkedfile.log:2", "x.txt/deep.log:3"}},
        {"?.log", true, {"A.LOG:1", "b.log:2", "sub/c.log:4", "sub/inner/d.log:1"}},
        {"[ab].*", false, {"A.LOG:1", "b.log:2"}},
        {"*", false, {"A.LOG:1", "b.log:2", "notes.txt:1"}},
        {"[abc", true, {}},
    };
    RecordingPrompter prompter;
    for (const Case& c : cases) {
        EXPECT_EQ(FoundNames(TStartManager::FindFiles(root.Folder(), c.wildcard, c.recursive), root.Folder()),
                  c.expected)
            << c.wildcard << (c.recursive ? " recursive" : "");
    }
    // The invalid mask, met during the cases, is reported in a single message.
    TellInvalidMasks(prompter);
    EXPECT_EQ(prompter.messages.size(), 1u) << "an invalid mask is told once";
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(TStartManager::FindFiles(root.Folder() + "none/", "*", true).empty());
}

using StartManagerTest = TStartManagerFixture;

TEST_F(StartManagerTest, CollectsEachLocationSortedAndLeavesOutLaterDuplicates) {
    WriteFile(logs / "b.log", "b");
    WriteFile(logs / "B.log", "B");
    WriteFile(logs / "a.log", "a");
    WriteFile(logs / "empty.log", "");
    WriteFile(logs / "sub/c.log", "c");
    WriteFile(logs / "other/0.log", "0");
    // The spaces around the mask are dropped. The second location's folder is quoted and its mask
    // is empty. The third repeats the first folder recursively, so only sub/c.log is new, and the
    // location with no folder adds nothing.
    AddLocal(logs.Folder(), " *.log ");
    AddLocal("\"" + logs.Folder() + "other\"", "");
    AddLocal(logs.Path().string(), "*.log", true);
    AddLocal("", "*.log");
    TStartManager manager = Manager();
    EXPECT_EQ(Names(manager.Collect()),
              (Strings{"B.log@0", "a.log@0", "b.log@0", "other/0.log@1", "sub/c.log@2"}))
        << "sorted by bytes, quotes dropped, empty files and folders left out, same-case names kept once";
}

TEST_F(StartManagerTest, KnownFilesOutsideTheRangeAreLeftOut) {
    // Only logs with dates in May 2009 are wanted.
    project.SetReadBetween(true);
    project.SetStartDate(Day(2009, 5, 1));
    project.SetStopDate(Day(2009, 5, 31));
    for (const char* name : {"april.log", "may.log", "changed.log", "unknown.log"})
        WriteFile(logs / name, "12345");
    TKnownFiles known(GetKnownFilesFileName());
    // Each record stores the file's current date with a given size and first and last dates.
    const auto record = [&](const char* name, std::int64_t size, TDateTime first, TDateTime last) {
        TDateTime date = 0;
        ASSERT_TRUE(TryGetFileDate(logs / name, date));
        known.Add(TKnownFile(logs / name, date, size, first, last));
    };
    record("april.log", 5, Day(2009, 4, 1), Day(2009, 4, 30));
    record("may.log", 5, Day(2009, 4, 20), Day(2009, 5, 2));
    record("changed.log", 4, Day(2009, 4, 1), Day(2009, 4, 30));
    known.Save();
    AddLocal(logs.Folder(), "*.log");
    TStartManager manager = Manager();
    // april.log ends before the range and is left out, while may.log overlaps it. changed.log's
    // recorded size of 4 differs from its 5 bytes, so it is kept like the unknown file.
    EXPECT_EQ(Names(manager.Collect()), (Strings{"changed.log@0", "may.log@0", "unknown.log@0"}));
}

TEST_F(StartManagerTest, CachedLogsWhoseFilesAreGoneStillCount) {
    TSettingsScope caching{{"UseCache", true}};
    // The fingerprint comes from the project's load options, so only entries made under these
    // options match.
    TCaching cache(GetCacheFolder(), {false, 0}, CacheFingerprint(LoadOptionsFromProject(project)));
    // Each log is cached and then deleted, so only its cache entry remains.
    const auto cacheLog = [&](const std::string& log) {
        WriteFile(log, "x");
        cache.BeginCache(log, {1, 0});
        for (const TLogDataRec& rec : test::SampleRecords())
            cache.AppendRecord(rec);
        cache.EndCache();
        std::filesystem::remove(log);
    };
    // Mask characters, "," and ";" in the folder are the folder's own.
    const std::string folder = logs.Folder() + "a,b;[c]*/";
    cacheLog(folder + "gone.log");
    cacheLog(folder + "gone.txt");
    cacheLog(logs.Folder() + "a,b;[c]x/other.log");
    // This entry has another fingerprint, so it does not count for this project.
    TCaching foreign(GetCacheFolder(), {false, 0}, "another fingerprint");
    foreign.LoadIndex();
    WriteFile(folder + "foreign.log", "x");
    foreign.BeginCache(folder + "foreign.log", {1, 0});
    foreign.AppendRecord(test::SampleRecords().front());
    foreign.EndCache();
    std::filesystem::remove(folder + "foreign.log");
    WriteFile(folder + "here.log", "here");

    AddLocal(folder, "*.log");
    TStartManager manager = Manager();
    // gone.log counts through its cache entry. gone.txt misses the mask, other.log lies in a
    // different folder, and the foreign entry is ignored.
    EXPECT_EQ(Names(manager.Collect()), (Strings{"a,b;[c]*/gone.log@0", "a,b;[c]*/here.log@0"}));

    TSettingsScope off{{"UseCache", false}};
    // With caching off, only files on disk are collected.
    EXPECT_EQ(Names(manager.Collect()), Strings{"a,b;[c]*/here.log@0"});
}

TEST_F(StartManagerTest, NoFileShowsOneErrorAndLoadsNothing) {
    AddLocal(logs.Folder(), "*.log");
    WriteFile(logs / "empty.log", "");
    TStartManager manager = Manager();
    bool loaded = false;
    bool freed = false;
    manager.OnLoad = [&](TLogFileList&, std::int64_t) { loaded = true; };
    // The callback checks that the global model is already gone when the manager reports it freed.
    manager.OnModelFreed = [&] { freed = CurrentModel == nullptr; };
    CurrentModel = std::make_unique<TQuarryModel>();
    manager.Run();
    EXPECT_TRUE(freed) << "the previous model goes first";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(messages.messages, Strings{"No log files to load."});
    // The status text is set for collecting and then cleared.
    EXPECT_EQ(sink.Calls, (Strings{"status Collecting files and calculating sizes...", "status "}));
}

TEST_F(StartManagerTest, SumsTheSizesInKilobytesWithAStepOfAtLeastOne) {
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;
        std::int64_t total, step;
        bool bar;
    };
    // Sizes are rounded to kilobytes per file. 100 bytes gives 0, 1536 gives 2 (2 × 11 = 22), and
    // 511, 512 and 5 MiB give 0 + 1 + 5120 = 5121. In these cases the step is the total up to 100
    // and never below 1. The bar shows for eleven files but not for ten.
    const Case cases[] = {
        {"ten small files: status text only, step at least 1", std::vector<std::size_t>(10, 100), 0, 1,
         false},
        {"eleven files show the file-count progress", std::vector<std::size_t>(11, 1536), 22, 22, true},
        {"rounded per file", {511, 512, 5 * 1024 * 1024}, 5121, 100, false},
        {"99 KB is the step itself", {99 * 1024}, 99, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            WriteFile(folder / ("f" + std::to_string(100 + i) + ".log"), std::string(c.sizes[i], 'x'));
        TQFOFile own;
        TLocation& location = own.AddLocation();
        location.SetLogFileFolder(folder.Folder());
        sink.Calls.clear();
        TStartManager manager(own, sink, retry);
        std::vector<std::int64_t> known;
        std::size_t loadedFiles = 0;
        std::int64_t loadStep = 0;
        manager.OnSizeKnown = [&](std::int64_t total, std::int64_t step) { known = {total, step}; };
        manager.OnLoad = [&](TLogFileList& files, std::int64_t step) {
            loadedFiles = files.size();
            loadStep = step;
        };
        manager.Run();
        EXPECT_EQ(known, (std::vector<std::int64_t>{c.total, c.step}));
        EXPECT_EQ(loadedFiles, c.sizes.size());
        EXPECT_EQ(loadStep, c.step);
        const Strings begins = sink.CallsStartingWith("begin");
        EXPECT_EQ(begins,
                  c.bar ? Strings{"begin Collecting files and calculating sizes... max=11"} : Strings{});
        EXPECT_EQ(sink.CallsStartingWith("step").size(), c.bar ? 11u : 0u);
        EXPECT_EQ(sink.Calls.back(), c.bar ? "end" : "status ");
    }
}

TEST_F(StartManagerTest, CancelWhileSizingEndsSilentlyAndHidesTheProgress) {
    for (int i = 0; i < 12; ++i)
        WriteFile(logs / ("f" + std::to_string(i) + ".log"), "x");
    AddLocal(logs.Folder(), "*.log");
    TStartManager manager = Manager();
    bool loaded = false;
    manager.OnLoad = [&](TLogFileList&, std::int64_t) { loaded = true; };
    // Cancelling whenever the reported position is negative stops the sizing of the twelve files.
    // Run then throws EAbort, never reports a size, ends the bar and shows no message.
    sink.CancelWhen = [](const std::string&, std::int64_t position) { return position < 0; };
    int steps = 0;
    manager.OnSizeKnown = [&](std::int64_t, std::int64_t) { ++steps; };
    EXPECT_THROW(manager.Run(), EAbort);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(sink.Calls.back(), "end");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(StartManagerTest, LocationKindsAndBadInputs) {
    WriteFile(logs / "dl/ex1.log", "ftp");
    WriteFile(logs / "dl/default", "http");
    WriteFile(logs / "dl/page.html", "http page");
    // An FTP location with no folder lists this common download folder.
    WriteFile(std::filesystem::path(GetDownloadFolder()) / "common.log", "common");
    struct Case {
        const char* what;
        const char* type;
        std::string folder;
        const char* url;
        Strings expected;
    };
    const std::string dl = logs.Folder() + "dl";
    // Only "FTP" in capitals is an FTP location, so "ftp" is read as a local folder, while HTTP is
    // matched in any case. Port 9 is never contacted because downloads are skipped.
    const Case cases[] = {
        {"FTP lists the download folder with the URL's mask",
         "FTP",
         dl,
         "ftp://127.0.0.1:9/logs/ex*.log",
         {"dl/ex1.log@0"}},
        {"FTP without a folder uses the common download folder",
         "FTP",
         "",
         "ftp://127.0.0.1:9/x/*.log",
         {GetDownloadFolder() + "common.log@0"}},
        {"FTP with an empty URL lists every file",
         "FTP",
         dl,
         "",
         {"dl/default@0", "dl/ex1.log@0", "dl/page.html@0"}},
        {"ftp in small letters is a local folder",
         "ftp",
         dl,
         "ftp://127.0.0.1:9/logs/ex*.log",
         {"dl/default@0", "dl/ex1.log@0", "dl/page.html@0"}},
        {"HTTP in any case, a URL ending in / is default",
         "hTTp",
         dl,
         "http://127.0.0.1:9/logs/",
         {"dl/default@0"}},
        {"HTTP names the file after the URL",
         "HTTP",
         dl,
         " http://127.0.0.1:9/a/page.html ",
         {"dl/page.html@0"}},
        {"HTTP without a URL adds nothing", "HTTP", dl, "", {}},
        {"HTTP with a name that is no file", "HTTP", dl, "http://127.0.0.1:9/a/..", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQFOFile own;
        TLocation& location = own.AddLocation();
        location.SetLocationType(c.type);
        location.SetLogFileFolder(c.folder);
        location.SetDownloadUrl(c.url);
        TStartManager manager(own, sink, retry);
        manager.SkipDownload = true;
        EXPECT_EQ(Names(manager.Collect()), c.expected);
    }
    // Nothing is downloaded, so no retry question is ever asked.
    EXPECT_TRUE(retry.Questions.empty());
}

} // namespace
} // namespace qfo
