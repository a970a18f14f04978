// The drivers run as programs over inputs that the reading only partly managed, and in a broken environment.
#if defined(QFO_LOAD_PROGRAM) && defined(QFO_REPORT_PROGRAM)

#include "support/ArchiveFixtures.h"
#include "support/GzipFixtures.h"
#include "support/NonRegularFiles.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo::test {
namespace {

const std::string Google = "8.8.8.8 - - [10/May/2015:10:00:00 +0000] \"GET / HTTP/1.1\" 200 5\n";
const std::string Private = "10.0.0.2 - - [10/May/2015:10:01:00 +0000] \"GET /a.html HTTP/1.1\" 200 7\n";

struct TRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs a driver in workFolder with TMPDIR set to temporaryFolder, waiting as long as a loaded machine needs.
TRun RunDriver(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& temporaryFolder, const std::filesystem::path& workFolder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(temporaryFolder.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("QFO_DATA_DIR");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(workFolder.string()));
    QStringList words;
    for (const std::string& argument : arguments)
        words << QString::fromStdString(argument);
    process.start(QString::fromStdString(program), words);
    TRun run;
    if (!process.waitForFinished(300'000)) {
        process.kill();
        process.waitForFinished();
        run.Err = "did not finish";
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The report's copy breaks its lines as the clipboard does, with CR LF.
    run.Out = process.readAllStandardOutput().replace("\r\n", "\n").toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The cache files of every data folder under folder, overwritten with bytes that are no cache.
void DamageCaches(const std::filesystem::path& folder) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.path().extension() == ".cache")
            WriteFile(item.path(), std::string(static_cast<std::size_t>(item.file_size()), 'x'));
}

// Each input the reading reported on leaves the rest of the model: both drivers print the message naming the
// file, the figures or the report, and end with 0.
TEST(DriverRun, AReadingWarningKeepsTheModelAndIsPrintedBesideTheFigures) {
    const struct {
        const char* Name;
        // Writes the inputs into the folder, returns them and the file the message names.
        std::function<std::vector<std::string>(const TTempFolder&, TNonRegularFiles&)> Inputs;
        const char* NamedFile;
        bool DamageCacheFirst; // a first run writes the cache, then its files are damaged
        int Hits;
    } cases[] = {
        {"a damaged cache read again from its log",
         [](const TTempFolder& folder, TNonRegularFiles&) {
             WriteFile(folder / "access.log", Google + Private);
             return std::vector<std::string>{folder / "access.log"};
         },
         "access.log", true, 2},
        {"a tar damaged after its first member",
         [](const TTempFolder& folder, TNonRegularFiles&) {
             const std::string tar = folder / "logs.tar";
             WriteArchive(tar, TFixtureFormat::Tar, {{"a.log", Google + Private}, {"b.log", Private}});
             // Cut inside the second member's header.
             std::filesystem::resize_file(tar, 512 + 512 + 100);
             return std::vector<std::string>{tar};
         },
         "logs.tar", false, 2},
        {"bytes between gzip members",
         [](const TTempFolder& folder, TNonRegularFiles&) {
             WriteFile(folder / "access.log.gz", GzipMember(Google) + "not gzip" + GzipMember(Private));
             return std::vector<std::string>{folder / "access.log.gz"};
         },
         "access.log.gz", false, 2},
        {"a FIFO beside a good log",
         [](const TTempFolder& folder, TNonRegularFiles& special) {
             WriteFile(folder / "access.log", Google + Private);
             return std::vector<std::string>{folder / "access.log", special.Fifo(folder.Path() / "pipe.log")};
         },
         "pipe.log", false, 2},
    };
    for (const auto& c : cases)
        for (const std::string program : {QFO_LOAD_PROGRAM, QFO_REPORT_PROGRAM}) {
            SCOPED_TRACE(std::string(c.Name) + " / " + program);
            TTempFolder folder;
            TTempFolder temporary;
            TNonRegularFiles special;
            const std::vector<std::string> inputs = c.Inputs(folder, special);
            if (c.DamageCacheFirst) {
                ASSERT_EQ(RunDriver(program, inputs, temporary.Path(), folder.Path()).ExitCode, 0);
                DamageCaches(temporary.Path());
            }
            const TRun run = RunDriver(program, inputs, temporary.Path(), folder.Path());
            EXPECT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_TRUE(Contains(run.Err, c.NamedFile)) << run.Err;
            const bool isLoad = program == QFO_LOAD_PROGRAM;
            EXPECT_TRUE(Contains(isLoad ? run.Out : run.Err, "read_errors=1\n")) << run.Out << run.Err;
            if (isLoad) {
                EXPECT_TRUE(Contains(run.Out, "\nhits=" + std::to_string(c.Hits) + "\n")) << run.Out;
            } else {
                EXPECT_TRUE(Contains(run.Out, "Total hits\t" + std::to_string(c.Hits) + "\n")) << run.Out;
                EXPECT_TRUE(Contains(run.Out, "\nstatus=")) << run.Out;
            }
        }
}

// The report driver reads the same reference data as the program, places included, and tells on the error
// stream what the load could not use.
TEST(DriverRun, TheReportDriverShowsCountriesAndTheLoadsProblems) {
    TTempFolder folder;
    TTempFolder temporary;
    WriteFile(folder / "access.log", Google + Private);
    WriteFile(folder / "notes.txt", "nothing\nof a log\n");

    const TRun countries = RunDriver(QFO_REPORT_PROGRAM, {"--node", "27", folder / "access.log"},
                                     temporary.Path(), folder.Path());
    EXPECT_EQ(countries.ExitCode, 0) << countries.Err;
    EXPECT_TRUE(Contains(countries.Out, "United States\t1\t")) << countries.Out;
    EXPECT_TRUE(Contains(countries.Err, "qfo-report: parse_problems=0\nqfo-report: read_errors=0\n"))
        << countries.Err;

    const TRun notALog =
        RunDriver(QFO_REPORT_PROGRAM, {folder / "notes.txt"}, temporary.Path(), folder.Path());
    EXPECT_EQ(notALog.ExitCode, 0) << notALog.Err;
    EXPECT_FALSE(Contains(notALog.Err, "parse_problems=0")) << notALog.Err;
    EXPECT_TRUE(Contains(notALog.Err, "qfo-report: parse_problems=")) << notALog.Err;
}

// A temporary folder that does not exist ends each program with a message naming it, before anything is
// written.
TEST(DriverRun, AMissingTemporaryFolderIsToldAndNothingIsWritten) {
    std::vector<std::vector<std::string>> commands = {{QFO_LOAD_PROGRAM, "access.log"},
                                                      {QFO_REPORT_PROGRAM, "access.log"}};
#ifdef QFO_SCREENS_PROGRAM
    commands.push_back({QFO_SCREENS_PROGRAM, "pictures"});
#endif
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        TTempFolder folder;
        WriteFile(folder / "access.log", Google);
        const std::filesystem::path missing = folder.Path() / "missing";
        const TRun run = RunDriver(command[0], {command.begin() + 1, command.end()}, missing, folder.Path());
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_TRUE(Contains(run.Err, missing.string())) << run.Err;
        EXPECT_TRUE(Contains(run.Err, "TMPDIR")) << run.Err;
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        EXPECT_FALSE(std::filesystem::exists(missing));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "pictures"));
    }
}

#ifdef QFO_SCREENS_PROGRAM
// The picture writer answers help and mistakes without taking an option for its picture folder.
TEST(DriverRun, ThePictureWriterReadsItsCommandLine) {
    const struct {
        std::vector<std::string> Arguments;
        int ExitCode;
        const char* Out;
        const char* Err;
    } cases[] = {
        {{"--help"}, 0, "usage: qfo-screens OUTDIR [PROJECT]\n", ""},
        {{"pictures", "-h"}, 0, "usage: qfo-screens OUTDIR [PROJECT]\n", ""},
        {{"--pictures"}, 2, "", "qfo-screens: unknown option \"--pictures\"\n"},
        {{"a", "b", "c"}, 2, "", "qfo-screens: too many arguments\n"},
        {{}, 2, "", "qfo-screens: missing arguments\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        TTempFolder folder;
        const TRun run = RunDriver(QFO_SCREENS_PROGRAM, c.Arguments, folder.Path(), folder.Path());
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_TRUE(run.Out.starts_with(c.Out)) << run.Out;
        EXPECT_TRUE(run.Err.starts_with(c.Err)) << run.Err;
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }
}
#endif

} // namespace
} // namespace qfo::test

#endif
