/*
 * Runs DownloadFtpLocation against a local FTP server script that serves a temporary folder and
 * logs each command it receives. Each test then checks the downloaded files, the commands sent,
 * and what the recording sink, prompter and message box saw. One TNetworkWorld, holding trusted
 * and untrusted certificates and the options the services start from, is created for the whole
 * suite before any fixture. SetUp serves three files under logs for each test. Start launches the
 * server, and Location must come after it because it takes the server's port.
 */
#include "loading/fetching/FtpLocationDownload.h"

#include "loading/RecordingServices.h"
#include "platform/Errors.h"
#include "support/DownloadTargetFailures.h"
#include "support/NetworkWorld.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

namespace qfo {
namespace {

using namespace test;
using Strings = std::vector<std::string>;

// Surrounding spaces are trimmed while the scheme's case is kept, and port 0 stands for none
// given. Credentials leave the root but the user is kept. A missing path or mask becomes / and *,
// a double slash gives an absolute folder, and an IPv6 host keeps its brackets.
TEST(FtpLocationUrl, SplitsTheUrlIntoItsPieces) {
    struct Case {
        const char* url;
        const char* root;
        const char* host;
        int port;
        bool tls;
        const char* directory;
        const char* mask;
        const char* user;
    };
    const Case cases[] = {
        {"ftp://host/logs/ex*.log", "ftp://host/", "host", 0, false, "logs/", "ex*.log", ""},
        {" FtPs://host:2121/ ", "FtPs://host:2121/", "host", 2121, true, "/", "*", ""},
        {"ftp://u:p@host/a/b/", "ftp://host/", "host", 0, false, "a/b/", "*", "u"},
        {"ftp://host", "ftp://host", "host", 0, false, "/", "*", ""},
        {"ftp://host//abs/x.log", "ftp://host/", "host", 0, false, "/abs/", "x.log", ""},
        {"ftp://[::1]:21/x.log", "ftp://[::1]:21/", "[::1]", 21, false, "/", "x.log", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const TFtpLocationUrl url = ParseFtpLocationUrl(c.url);
        EXPECT_EQ(url.Root, c.root);
        EXPECT_EQ(url.Host, c.host);
        EXPECT_EQ(url.Port, c.port);
        EXPECT_EQ(url.ExplicitTls, c.tls);
        EXPECT_EQ(url.Directory, c.directory);
        EXPECT_EQ(url.Mask, c.mask);
        EXPECT_EQ(url.Username, c.user);
    }
}

// Sets a file's modification time to a number of days (and hours) before now.
void Age(const std::filesystem::path& path, std::chrono::hours age) {
    const auto when = std::filesystem::file_time_type::clock::now() - age;
    std::filesystem::last_write_time(path, when);
}

class FtpLocationDownloadTest : public testing::Test, protected TRecordingServices {
protected:
    // The suite's world exists by now, since SetUpTestSuite runs before any test of the suite is
    // constructed.
    FtpLocationDownloadTest()
        : TRecordingServices(world->Options()) {}

    static void SetUpTestSuite() { world = new TNetworkWorld; }
    static void TearDownTestSuite() { delete world; }

    // c.txt lets the *.log cases show the mask leaving files out.
    void SetUp() override {
        WriteFile(Served() / "logs" / "a.log", SampleLog(3000));
        WriteFile(Served() / "logs" / "b.log", SampleLog(10));
        WriteFile(Served() / "logs" / "c.txt", "not a log");
    }

    std::filesystem::path Served() const { return served.Path(); }
    std::filesystem::path Folder() const { return target.Path() / "dl"; }
    std::filesystem::path CommandLog() const { return scratch.Path() / "commands.log"; }

    // The TLS certificate and key are those of the trusted pair. Emplacing destroys any server
    // object an earlier Start left before the new one is made.
    void Start(Strings extra = {}, bool tls = false) {
        Strings argv = {Python,  ServerScript("ftp_server.py"), "--root", Served().string(),
                        "--log", CommandLog().string()};
        if (tls) {
            extra.insert(extra.end(), {"--tls-cert", world->Trusted.Cert.string(), "--tls-key",
                                       world->Trusted.Key.string()});
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        server.emplace(TLocalServer::Printing(argv));
    }

    TRemoteLocation Location(const std::string& path, bool tls = false, bool passive = true) const {
        TRemoteLocation location;
        // The scheme is written FtPs, so downloads over TLS also show the scheme read without
        // regard to case. The port travels separately in FTPPort.
        location.Url = std::string(tls ? "FtPs" : "ftp") + "://127.0.0.1/" + path;
        location.FTPPort = static_cast<std::uint16_t>(server->Port());
        location.Username = "user";
        location.Password = "secret";
        location.FTPPassive = passive;
        location.Folder = Folder();
        return location;
    }

    // Returns the mask that DownloadFtpLocation reports for the files it fetched.
    std::string Download(const TRemoteLocation& location) {
        return DownloadFtpLocation(location, Services());
    }

    // Reads the server's command log anew on each call, so it sees every command up to the check.
    // Tests remove the file to start a fresh record.
    Strings Commands() const {
        Strings lines;
        std::ifstream in(CommandLog());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    bool Sent(const std::string& command) const {
        const Strings lines = Commands();
        return std::find(lines.begin(), lines.end(), command) != lines.end();
    }
    Strings CommandsStartingWith(const std::string& prefix) const {
        Strings found;
        for (const auto& line : Commands()) {
            // rfind from position 0 can match only at the start, so this is a starts-with test.
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The files served, the local target whose dl subfolder receives downloads, and scratch space
    // for the command log, listings and configs.
    TTempFolder served, target, scratch;
    std::optional<TLocalServer> server;

    static inline TNetworkWorld* world = nullptr;
};

// Each mode restarts the server and clears the sink and the target. The command log is removed at
// the end, so the next mode's Sent checks see only its own commands. The statuses end with two
// empty ones.
TEST_F(FtpLocationDownloadTest, DownloadsTheMatchingFilesInEveryMode) {
    struct Case {
        bool tls, passive;
    };
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.tls ? "explicit TLS, " : "plain, ") + (c.passive ? "passive" : "active"));
        TTimeBound bound;
        Start({}, c.tls);
        sink.Calls.clear();
        std::filesystem::remove_all(Folder());
        Download(Location("logs/*.log", c.tls, c.passive));
        EXPECT_EQ(ListFolder(Folder()), (Strings{"a.log", "b.log"}));
        EXPECT_EQ(ReadFile(Folder() / "a.log"), ReadFile(Served() / "logs" / "a.log"));
        const std::string root = c.tls ? "FtPs://127.0.0.1/" : "ftp://127.0.0.1/";
        const Strings statuses = {"status Connecting to " + root + "...",
                                  "status Changing directory to logs/...", "status Retrieving file list...",
                                  "status ", "status "};
        EXPECT_EQ(sink.CallsStartingWith("status"), statuses);
        EXPECT_EQ(sink.CallsStartingWith("begin"),
                  (Strings{"begin Downloading file: a.log max=" +
                               std::to_string(std::filesystem::file_size(Served() / "logs" / "a.log")),
                           "begin Downloading file: b.log max=" +
                               std::to_string(std::filesystem::file_size(Served() / "logs" / "b.log"))}));
        // Explicit TLS must send both AUTH TLS and PROT P, and passive mode either PASV or EPSV.
        EXPECT_EQ(Sent("AUTH TLS") && Sent("PROT P"), c.tls);
        EXPECT_EQ(Sent("PASV") || Sent("EPSV"), c.passive);
        EXPECT_TRUE(prompter.Questions.empty());
        EXPECT_TRUE(messageBox.messages.empty())
            << (messageBox.messages.empty() ? "" : messageBox.messages[0]);
        std::filesystem::remove(CommandLog());
    }
}

// b.log is held locally at its listed size but with other bytes, so it is not fetched again. Since
// logs/ gives no mask, a.log and c.txt are fetched.
TEST_F(FtpLocationDownloadTest, PassesOverFilesHeldAtTheListedSize) {
    Start();
    const std::string sameSize(std::filesystem::file_size(Served() / "logs" / "b.log"), 'x');
    WriteFile(Folder() / "b.log", sameSize);
    Download(Location("logs/"));
    EXPECT_EQ(ReadFile(Folder() / "b.log"), sameSize);
    EXPECT_FALSE(Sent("RETR b.log"));
    EXPECT_TRUE(Sent("RETR a.log"));
    EXPECT_EQ(ListFolder(Folder()), (Strings{"a.log", "b.log", "c.txt"}));
}

TEST_F(FtpLocationDownloadTest, ResumesALargerRemoteFileOnlyWhenAllowed) {
    struct Case {
        const char* what;
        bool resume;
        bool serverResumes;
        bool restSent;
    };
    const Case cases[] = {
        {"resumed", true, true, true},
        {"server cannot resume: whole file", true, false, true},
        {"location does not resume: whole file", false, true, false},
    };
    // Each case starts from a local copy holding the first 1000 bytes of the remote file.
    const std::string remote = ReadFile(Served() / "logs" / "a.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(CommandLog());
        Start(c.serverResumes ? Strings{} : Strings{"--no-rest"});
        WriteFile(Folder() / "a.log", remote.substr(0, 1000));
        TRemoteLocation location = Location("logs/a.log");
        location.FTPResume = c.resume;
        sink.Calls.clear();
        Download(location);
        EXPECT_EQ(ReadFile(Folder() / "a.log"), remote);
        // Exactly one REST, at the local size, whenever the location allows resuming, even to a
        // server started with --no-rest, which then sends the whole file.
        EXPECT_EQ(CommandsStartingWith("REST").size() == 1 && Sent("REST 1000"), c.restSent);
        // Only a resumed transfer counts the remaining bytes as its maximum: the remote size less
        // 1000.
        if (c.resume && c.serverResumes) {
            EXPECT_EQ(sink.CallsStartingWith("begin").front(),
                      "begin Downloading file: a.log max=" + std::to_string(remote.size() - 1000));
        }
        // No part file is left beside the finished copy.
        EXPECT_EQ(ListFolder(Folder()), Strings{"a.log"});
    }
}

// When the mask matches one folder, the download goes into it and fetches with mask *, which it
// returns. A second call with *.log returns that mask and leaves the fetched file as it was.
TEST_F(FtpLocationDownloadTest, DescendsIntoTheOneListedFolder) {
    WriteFile(Served() / "logs" / "W3SVC1" / "ex1.log", "inside");
    Start();
    EXPECT_EQ(Download(Location("logs/W3SVC*")), "*") << "the files fetched are named by another mask";
    EXPECT_EQ(ListFolder(Folder()), Strings{"ex1.log"});
    EXPECT_EQ(Download(Location("logs/*.log")), "*.log");
    EXPECT_EQ(ReadFile(Folder() / "ex1.log"), "inside");
}

TEST_F(FtpLocationDownloadTest, FailedAttemptsAskToRetryAndLeaveNoFile) {
    struct Case {
        const char* what;
        Strings serverArgs;
        bool tls = false;
        std::string password = "secret";
        std::string path = "logs/*.log";
        bool trusted = true;
        bool silent = false;
        const char* message;
    };
    const Case cases[] = {
        {"wrong password", {}, false, "wrong-pass-5521", "logs/*.log", true, false, "Access denied"},
        {"certificate not trusted",
         {},
         true,
         "secret",
         "logs/*.log",
         false,
         false,
         "SSL certificate problem"},
        {"missing folder", {}, false, "secret", "nothere/", true, false, "Server denied you to change"},
        {"connection dropped mid-file",
         {"--drop-after", "5000"},
         false,
         "secret",
         "logs/a.log",
         true,
         false,
         ""},
        {"silent server", {}, false, "secret", "logs/", true, true, "timeout"},
    };
    // The prompter answers Yes once and then No, so every case asks exactly two questions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTimeBound bound;
        if (c.silent) {
            // The silent case does not call Start: its server comes from the HTTP script with
            // --silent, and Location takes that server's port.
            server.emplace(TLocalServer::Printing({Python, ServerScript("http_server.py"), "--silent"}));
        } else {
            Start(c.serverArgs, c.tls);
        }
        prompter.Questions.clear();
        prompter.Answers = {TRetryAnswer::Yes, TRetryAnswer::No};
        // The trusted certificate lets the TLS cases connect, and the untrusted one makes the
        // certificate check fail.
        options.CaFile = c.trusted ? world->Trusted.Cert.string() : world->Untrusted.Cert.string();
        TRemoteLocation location = Location(c.path, c.tls);
        location.Password = c.password;
        // Deleting old files is switched on, so the checks below show that a failed attempt sends
        // no DELE.
        location.FTPDeleteOld = true;
        Download(location);
        ASSERT_EQ(prompter.Questions.size(), 2u) << "asked again after Yes, given up after No";
        const std::string& question = prompter.Questions[0];
        EXPECT_NE(question.find(c.message), std::string::npos) << question;
        // The password given to the location never appears in the question.
        EXPECT_EQ(question.find("wrong-pass"), std::string::npos) << question;
        EXPECT_TRUE(question.ends_with("\r\rDo you want to retry?"));
        EXPECT_EQ(ListFolder(Folder()), Strings{}) << "no file, no part file";
        EXPECT_TRUE(CommandsStartingWith("DELE").empty());
        EXPECT_TRUE(std::filesystem::exists(Served() / "logs" / "a.log"));
        // The last status is empty after the attempt ends.
        EXPECT_EQ(sink.CallsStartingWith("status").back(), "status ");
    }
}

TEST_F(FtpLocationDownloadTest, HostileListingsNeitherEscapeTheFolderNorDeleteUnsafely) {
    // Each file's first four letters plus a dash make five bytes, the size the listing states:
    // ok.log holds ok.l-, evil holds evil- and baddate.log holds badd-.
    for (const auto* name : {"ok.log", "evil", "baddate.log"}) {
        WriteFile(Served() / "logs" / name, std::string(name).substr(0, 4) + "-");
    }
    WriteFile(Served() / "x", "outer");
    const auto listing = scratch.Path() / "listing.txt";
    // The listing names ../x and .., puts a line feed inside evil's entry followed by DELE text,
    // and gives baddate.log a date that cannot be read.
    WriteFile(listing, "total 6\r\n"
                       "-rw-r--r-- 1 o g 5 Jan 01 2020 ../x\r\n"
                       "-rw-r--r-- 1 o g 5 Jan 01 2020 ..\r\n"
                       "-rw-r--r-- 1 o g 5 Jan 01 2020 evil\nDELE baddate.log\r\n"
                       "-rw-r--r-- 1 o g 5 Jan 01 2020 ok.log\r\n"
                       "-rw-r--r-- 1 o g 5 Foo 01 xx:yy baddate.log\r\n");
    Start({"--listing", listing.string()});
    TRemoteLocation location = Location("logs/");
    location.FTPDeleteOld = true;
    Download(location);
    EXPECT_TRUE(prompter.Questions.empty());
    // Only the dl folder is written to. ../x is stored as dl/x with the content of the file above
    // logs, and .. is not fetched.
    EXPECT_EQ(ListFolder(target.Path()), (Strings{"dl", "dl/baddate.log", "dl/evil", "dl/ok.log", "dl/x"}));
    EXPECT_EQ(ReadFile(Folder() / "x"), "outer");
    // "../x" is held but its name is no plain name; baddate.log has no readable date.
    EXPECT_EQ(CommandsStartingWith("DELE"), (Strings{"DELE evil", "DELE ok.log"}));
    // Only evil and ok.log are gone from the server, and the text after evil's line feed sent no
    // DELE of baddate.log.
    EXPECT_EQ(ListFolder(Served()),
              (Strings{"logs", "logs/a.log", "logs/b.log", "logs/baddate.log", "logs/c.txt", "x"}));
}

// A carriage return inside a name ends the attempt at the server's 550 reply with one question.
// Nothing is stored and nothing deleted, ok.log included.
TEST_F(FtpLocationDownloadTest, ANameBrokenByALineBreakEndsTheAttemptWithoutDeleting) {
    WriteFile(Served() / "logs" / "ok.log", "ok.l-");
    const auto listing = scratch.Path() / "listing.txt";
    WriteFile(listing, "-rw-r--r-- 1 o g 5 Jan 01 2020 a\rb.log\r\n"
                       "-rw-r--r-- 1 o g 5 Jan 01 2020 ok.log\r\n");
    Start({"--listing", listing.string()});
    TRemoteLocation location = Location("logs/");
    location.FTPDeleteOld = true;
    Download(location);
    ASSERT_EQ(prompter.Questions.size(), 1u);
    EXPECT_NE(prompter.Questions[0].find("550"), std::string::npos) << prompter.Questions[0];
    EXPECT_EQ(ListFolder(Folder()), Strings{});
    EXPECT_TRUE(CommandsStartingWith("DELE").empty());
    EXPECT_TRUE(std::filesystem::exists(Served() / "logs" / "ok.log"));
}

// A refused listing is told and the attempt goes on with nothing listed: nothing is fetched or deleted.
TEST_F(FtpLocationDownloadTest, ARefusedListingIsToldAndNothingIsFetchedOrDeleted) {
    // The server answers the listing with 550 Listing refused.
    Start({"--refuse-list"});
    TRemoteLocation location = Location("logs/*.log");
    location.FTPDeleteOld = true;
    Download(location);
    EXPECT_TRUE(prompter.Questions.empty());
    ASSERT_EQ(messageBox.messages.size(), 1u);
    EXPECT_TRUE(messageBox.messages[0].starts_with("Error while retrieving file list:\r\r"))
        << messageBox.messages[0];
    EXPECT_NE(messageBox.messages[0].find("550 Listing refused"), std::string::npos)
        << messageBox.messages[0];
    EXPECT_EQ(ListFolder(target.Path()), Strings{});
    EXPECT_TRUE(CommandsStartingWith("RETR").empty());
    EXPECT_TRUE(CommandsStartingWith("DELE").empty());
}

// A local file that cannot take the download ends the attempt with a question naming it, and leaves what
// stood there as it was, the user's old copy included.
TEST_F(FtpLocationDownloadTest, ATargetThatCannotTakeTheFileIsNamedAndLeftAsItWas) {
    WriteFile(Served() / "logs" / "a.log", SampleLog(20000));
    Start();
    const std::filesystem::path file = Folder() / "a.log";
    // Each failure arranges the local a.log its own way, and where the target is not a folder an
    // old copy is written there that must survive. The prompter answers No, so one question ends
    // the attempt.
    for (const TDownloadTargetFailure& failure : DownloadTargetFailures()) {
        SCOPED_TRACE(failure.Name);
        std::filesystem::remove_all(Folder());
        failure.Arrange(file);
        if (!failure.TargetIsFolder) {
            WriteFile(file, "old content");
        }
        const Strings before = ListFolder(Folder());
        prompter.Questions.clear();
        prompter.Answers = {TRetryAnswer::No};
        {
            // For a full-disk failure, a TFileSizeLimit of 1000 is held only while Download runs,
            // since the block ends it.
            std::optional<TFileSizeLimit> fullDisk;
            if (failure.FullDisk) {
                fullDisk.emplace(1000);
            }
            Download(Location("logs/a.log"));
        }
        ASSERT_EQ(prompter.Questions.size(), 1u);
        // The question gives the failure's message, then the local path, then asks to retry.
        EXPECT_EQ(prompter.Questions[0],
                  std::string(failure.Message) + " " + file.string() + "\r\rDo you want to retry?");
        EXPECT_EQ(ListFolder(Folder()), before);
        if (!failure.TargetIsFolder) {
            EXPECT_EQ(ReadFile(file), "old content");
        }
    }
}

// a, b and c are 40 days old, recent 5 days and yesterday one day. With a limit of 30 days, only
// the *.log files past it go: a.log and b.log. c.txt is outside the mask.
TEST_F(FtpLocationDownloadTest, DeletesOnlyOldFilesThisRunHolds) {
    for (const auto* name : {"a.log", "b.log", "c.txt"}) {
        Age(Served() / "logs" / name, std::chrono::hours(24 * 40));
    }
    WriteFile(Served() / "logs" / "recent.log", "recent");
    Age(Served() / "logs" / "recent.log", std::chrono::hours(24 * 5));
    WriteFile(Served() / "logs" / "yesterday.log", "yesterday");
    Age(Served() / "logs" / "yesterday.log", std::chrono::hours(24));
    // Already held at the listed size: passed over, and still old enough to go.
    WriteFile(Folder() / "b.log", ReadFile(Served() / "logs" / "b.log"));
    Start();
    TRemoteLocation location = Location("logs/*.log");
    location.FTPDeleteOld = true;
    location.FTPDeleteOldDays = 30;
    Download(location);
    EXPECT_EQ(CommandsStartingWith("DELE"), (Strings{"DELE a.log", "DELE b.log"}));
    EXPECT_EQ(ListFolder(Served() / "logs"), (Strings{"c.txt", "recent.log", "yesterday.log"}));
    // The delete progress counts the four listed *.log files, then reports each deletion.
    EXPECT_EQ(sink.CallsStartingWith("begin Deleting"), Strings{"begin Deleting old files max=4"});
    EXPECT_EQ(sink.CallsStartingWith("report Deleting"),
              (Strings{"report Deleting a.log", "report Deleting b.log"}));

    // A limit below one day counts as one day: yesterday's file stays.
    std::filesystem::remove(CommandLog());
    // a.log and b.log are gone already, so recent.log at 5 days is the only DELE. yesterday.log,
    // at exactly 24 hours, is not past one day.
    location.FTPDeleteOldDays = 0;
    Download(location);
    EXPECT_EQ(CommandsStartingWith("DELE"), Strings{"DELE recent.log"});
    EXPECT_TRUE(std::filesystem::exists(Served() / "logs" / "yesterday.log"));
}

TEST_F(FtpLocationDownloadTest, CancelEndsWithAnAbortAndNoFile) {
    WriteFile(Served() / "logs" / "a.log", SampleLog(60000));
    Start();
    // The sink asks to cancel at the first report past position 0.
    sink.CancelWhen = [](const std::string&, std::int64_t position) { return position > 0; };
    TRemoteLocation location = Location("logs/a.log");
    location.FTPDeleteOld = true;
    // A cancel throws EAbort without asking to retry, leaves the dl folder empty and deletes
    // nothing.
    EXPECT_THROW(Download(location), EAbort);
    EXPECT_TRUE(prompter.Questions.empty());
    EXPECT_EQ(ListFolder(target.Path()), Strings{"dl"});
    EXPECT_TRUE(CommandsStartingWith("DELE").empty());
}

// A tinyproxy on a free loopback port, requiring basic authentication, stands between client and
// server. The first download passes with the right credentials.
TEST_F(FtpLocationDownloadTest, GoesThroughTheProxy) {
    const int port = FreeLoopbackPort();
    const auto config = scratch.Path() / "proxy.conf";
    WriteFile(config, "Port " + std::to_string(port) +
                          "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                          "BasicAuth proxyuser proxypass\nLogLevel Critical\n");
    TLocalServer proxy = TLocalServer::Listening({"/usr/bin/tinyproxy", "-d", "-c", config.string()}, port);
    Start();
    options.Proxy = {true, "127.0.0.1", port, "proxyuser", "proxypass"};
    Download(Location("logs/*.log"));
    EXPECT_EQ(ListFolder(Folder()), (Strings{"a.log", "b.log"}));
    EXPECT_TRUE(prompter.Questions.empty());

    std::filesystem::remove_all(Folder());
    // With a wrong proxy password, the attempt ends in one question that does not show the
    // password, and the target folder is never created.
    options.Proxy.Password = "bad-proxy-word";
    Download(Location("logs/*.log"));
    ASSERT_EQ(prompter.Questions.size(), 1u);
    EXPECT_EQ(prompter.Questions[0].find("bad-proxy-word"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Folder()));
}

} // namespace
} // namespace qfo
