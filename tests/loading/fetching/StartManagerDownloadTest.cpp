/*
 * Tests TStartManager with FTP and HTTP locations, served by loopback servers that are started for
 * each test from a temporary folder. Manager() shortens the network timeouts and trusts the
 * certificate of the shared TNetworkWorld. Collect results are compared as names relative to the
 * logs folder, each followed by "@" and the location's index. The tests also check the downloaded
 * contents, resuming, skipping downloads, the proxy settings, how long NoToAll lasts and Abort.
 * One test checks that an FTP folder loads the same model as the same folder read locally.
 * ExpectNoPasswordShown searches every recorded text for a password.
 */
#include "loading/ProjectLoad.h"
#include "loading/StartManagerFixture.h"
#include "loading/fetching/StartManager.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "model/CsUriStem.h"
#include "model/HitStore.h"
#include "model/IPAddress.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "platform/Errors.h"
#include "platform/Protector.h"
#include "support/NetworkWorld.h"
#include "support/QuietDisplay.h"

#include <memory>
#include <optional>

namespace qfo {
namespace {

using namespace test;
using Strings = std::vector<std::string>;

// Remote locations of a project against loopback FTP and HTTP servers that serve one folder as "user" with
// the password "secret".
class StartManagerDownloadTest : public TStartManagerFixture {
protected:
    // The network world is shared by all tests of the suite and deleted once at its end.
    static void SetUpTestSuite() { world = new TNetworkWorld; }
    static void TearDownTestSuite() { delete world; }

    void SetUp() override {
        WriteFile(served / "logs/a.log", SampleLog(300));
        WriteFile(served / "logs/b.log", SampleLog(10));
        WriteFile(served / "logs/W3SVC1/ex1.log", SampleLog(5));
        // The servers are per test so that a test can stop one. FTP serves the whole folder, HTTP
        // only its logs subfolder.
        ftp.emplace(TLocalServer::Printing(
            {Python, ServerScript("ftp_server.py"), "--root", served.Path().string()}));
        http.emplace(
            TLocalServer::Printing({Python, ServerScript("http_server.py"), "--root", served / "logs"}));
    }

    std::unique_ptr<TStartManager> Manager() {
        auto manager = std::make_unique<TStartManager>(project, sink, retry);
        // Short timeouts keep the failing cases from waiting long.
        manager->Network.ConnectTimeoutSeconds = 5;
        manager->Network.LowSpeedTimeSeconds = 2;
        manager->Network.CaFile = world->Trusted.Cert.string();
        return manager;
    }

    TLocation& AddFtp(const std::string& path, const std::string& password = "secret") {
        // FTP locations download into logs/ftp and HTTP locations into logs/http, which is where
        // the collected names point.
        TLocation& location = AddLocation("FTP", logs.Folder() + "ftp");
        location.SetDownloadUrl("ftp://127.0.0.1/" + path);
        location.SetFTPPort(ftp->Port());
        location.SetFTPPassive(true);
        location.SetUsername("user");
        location.SetPassword(password);
        return location;
    }
    TLocation& AddHttp(const std::string& path, const std::string& password = "secret") {
        TLocation& location = AddLocation("HTTP", logs.Folder() + "http");
        location.SetDownloadUrl("http://127.0.0.1:" + std::to_string(http->Port()) + path);
        location.SetUsername("user");
        location.SetPassword(password);
        return location;
    }

    // Fails when a password shows in a progress text, a question or a message.
    void ExpectNoPasswordShown(const std::string& password) const {
        // The texts searched are the progress sink calls, the retry questions and the shown
        // messages.
        for (const Strings* texts : {&sink.Calls, &retry.Questions, &messages.messages})
            for (const std::string& text : *texts)
                EXPECT_EQ(text.find(password), std::string::npos) << text;
    }

    TTempFolder served;
    std::optional<TLocalServer> ftp, http;

    static inline TNetworkWorld* world = nullptr;
};

TEST_F(StartManagerDownloadTest, DownloadsEveryRemoteKindWithTheProtectedPasswords) {
    AddFtp("logs/*.log");
    AddHttp("/auth/b.log");
    for (const std::string& line : project.GetLines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << "stored protected: " << line;
    // The stored project lines carry no plain password, and the stored value is protected text.
    ASSERT_TRUE(IsProtectedText(project.GetValue("Password[0]")));

    const auto manager = Manager();
    // The FTP mask fetches both served logs for location 0, and HTTP fetches one file for location
    // 1. a.log is begun exactly once.
    EXPECT_EQ(Names(manager->Collect()), (Strings{"ftp/a.log@0", "ftp/b.log@0", "http/b.log@1"}));
    EXPECT_EQ(ReadFile(logs / "ftp/a.log"), ReadFile(served / "logs/a.log"));
    EXPECT_EQ(ReadFile(logs / "http/b.log"), ReadFile(served / "logs/b.log"));
    EXPECT_TRUE(retry.Questions.empty());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(sink.CallsStartingWith("begin Downloading file: a.log").size(), 1u);
    ExpectNoPasswordShown("secret");
}

TEST_F(StartManagerDownloadTest, FilesOfTheOneFolderTheMaskNamesAreCollected) {
    // The mask matches the folder W3SVC1, and the files inside that folder are what gets
    // collected.
    AddFtp("logs/W3SVC*");
    const auto manager = Manager();
    EXPECT_EQ(Names(manager->Collect()), Strings{"ftp/ex1.log@0"});
}

TEST_F(StartManagerDownloadTest, ResumesWhenTheLocationAllowsIt) {
    const std::string remote = ReadFile(served / "logs/a.log");
    // The first 4000 bytes are already present locally. With resume on, only the rest is fetched,
    // so the progress max is the remote size minus 4000.
    WriteFile(logs / "ftp/a.log", remote.substr(0, 4000));
    AddFtp("logs/a.log").SetFTPResume(true);
    const auto manager = Manager();
    EXPECT_EQ(Names(manager->Collect()), Strings{"ftp/a.log@0"});
    EXPECT_EQ(ReadFile(logs / "ftp/a.log"), remote);
    EXPECT_EQ(sink.CallsStartingWith("begin Downloading"),
              Strings{"begin Downloading file: a.log max=" + std::to_string(remote.size() - 4000)});
}

TEST_F(StartManagerDownloadTest, SkipDownloadUsesTheFoldersAsTheyAre) {
    WriteFile(logs / "ftp/old.log", "from an earlier run");
    AddFtp("logs/*.log");
    // The FTP server is stopped, so any download attempt would fail. SkipDownload lists the
    // existing folder without asking anything.
    ftp.reset();
    const auto manager = Manager();
    manager->SkipDownload = true;
    EXPECT_EQ(Names(manager->Collect()), Strings{"ftp/old.log@0"});
    EXPECT_TRUE(retry.Questions.empty());
}

TEST_F(StartManagerDownloadTest, TheProxyComesFromTheSettings) {
    // A tinyproxy on a free loopback port requires basic authentication as proxyuser.
    const int port = FreeLoopbackPort();
    WriteFile(logs / "proxy.conf", "Port " + std::to_string(port) +
                                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                                       "BasicAuth proxyuser proxypass\nLogLevel Critical\n");
    TLocalServer proxy =
        TLocalServer::Listening({"/usr/bin/tinyproxy", "-d", "-c", logs / "proxy.conf"}, port);
    // The proxy settings hold only for this scope, and Set changes one of them in place.
    TSettingsScope proxySettings{{"UseProxy", true},
                                 {"ProxyServer", std::string("127.0.0.1")},
                                 {"ProxyPort", port},
                                 {"ProxyUsername", std::string("proxyuser")},
                                 {"ProxyPassword", std::string("proxypass")}};
    AddHttp("/auth/a.log");
    AddFtp("logs/b.log");
    const auto manager = Manager();
    EXPECT_EQ(Names(manager->Collect()), (Strings{"http/a.log@0", "ftp/b.log@1"}));
    EXPECT_TRUE(retry.Questions.empty());

    // The earlier HTTP download is removed so that it cannot count once the proxy refuses, while
    // ftp/b.log stays from the first run.
    std::filesystem::remove_all(logs / "http");
    proxySettings.Set("ProxyPassword", std::string("wrong-proxy-word"));
    const auto refused = Manager();
    EXPECT_EQ(Names(refused->Collect()), Strings{"ftp/b.log@1"})
        << "the file of the earlier run is still there";
    // Each of the two locations asks once when the proxy refuses the wrong password.
    EXPECT_EQ(retry.Questions.size(), 2u);
    ExpectNoPasswordShown("wrong-proxy-word");
}

TEST_F(StartManagerDownloadTest, NoToAllLastsOneCollection) {
    WriteFile(logs / "local/x.log", "x");
    AddFtp("logs/*.log", "wrong-pass-1");
    AddHttp("/auth/a.log", "wrong-pass-2");
    AddFtp("logs/b.log", "wrong-pass-3");
    AddLocal(logs.Folder() + "local", "*.log");
    // The first failure is answered NoToAll, so the other remote locations fail silently in this
    // collection and only the local file, at index 3, is left.
    retry.Answers = {TRetryAnswer::NoToAll, TRetryAnswer::No, TRetryAnswer::No, TRetryAnswer::No};
    const auto manager = Manager();
    EXPECT_EQ(Names(manager->Collect()), Strings{"local/x.log@3"});
    ASSERT_EQ(retry.Questions.size(), 1u);
    EXPECT_TRUE(retry.Questions[0].ends_with("\r\rDo you want to retry?"));

    // The next collection asks again: its three questions use the scripted Nos, for four in all.
    EXPECT_EQ(Names(manager->Collect()), Strings{"local/x.log@3"});
    EXPECT_EQ(retry.Questions.size(), 4u) << "the next collection asks again";
    for (const char* password : {"wrong-pass-1", "wrong-pass-2", "wrong-pass-3"})
        ExpectNoPasswordShown(password);
    EXPECT_FALSE(sink.CancelRequested());
}

TEST_F(StartManagerDownloadTest, AbortCancelsTheWholeOpening) {
    AddHttp("/files/missing.log");
    // A local folder with a file is added, so OnLoad would run if Abort did not stop Run.
    AddLocal(logs.Folder(), "*");
    WriteFile(logs / "x.log", "x");
    retry.Answers = {TRetryAnswer::Abort};
    const auto manager = Manager();
    bool loaded = false;
    manager->OnLoad = [&](TLogFileList&, std::int64_t) { loaded = true; };
    // Abort ends Run with EAbort before anything is loaded, and it requests a cancel.
    EXPECT_THROW(manager->Run(), EAbort);
    EXPECT_TRUE(sink.CancelRequested());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(retry.Questions, Strings{"HTTP/1.1 404 Not Found\r\rDo you want to retry?"});
}

// Apache lines of several clients, pages and minutes.
std::string VariedLog(int first, int lines) {
    std::string text;
    for (int i = first; i < first + lines; ++i) {
        text += "10.0.0." + std::to_string(i % 5) + " - - [10/Jun/2024:12:" + std::to_string(10 + i % 40) +
                ":00 +0000] \"GET /p" + std::to_string(i % 7) + ".html HTTP/1.1\" 200 " +
                std::to_string(100 + i) + "\r\n";
    }
    return text;
}

// The view never cancels reading and drops reported problems, so a load runs without questions.
class TNoParseQuestions final : public TParseProblemsView {
public:
    bool AskToCancelReading(const std::string&) override { return false; }
    void ShowParseProblems(const TParseErrorList&) override {}
};

// Every hit of the current model (time, client, stem, status, bytes) and the session counts of both sets.
std::vector<std::string> ModelSummary() {
    std::vector<std::string> lines;
    // The global CurrentModel must have been filled by the load before this runs.
    const TQuarryModel& model = *CurrentModel;
    for (int i = 0; i < model.Hits->Count(); ++i) {
        const TLogItem& hit = *model.Hits->GetItem(i);
        lines.push_back(std::to_string(hit.Time) + " " + IPToStr(hit.GetIP()) + " " +
                        std::string(hit.Stem->Text) + " " + std::to_string(hit.Status) + " " +
                        std::to_string(hit.GetBytes()));
    }
    lines.push_back("sessions " + std::to_string(model.TimedSessions->Count()) + " " +
                    std::to_string(model.ClientSessions->Count()));
    return lines;
}

TEST_F(StartManagerDownloadTest, AnFtpFolderLoadsIntoTheSameModelAsTheLocalFolder) {
    // Two logs hold 200 lines between them. The text file does not match the *.log mask.
    WriteFile(served / "site/ex1.log", VariedLog(0, 120));
    WriteFile(served / "site/ex2.log", VariedLog(120, 80));
    WriteFile(served / "site/notes.txt", "not a log");
    // Each load builds its own progress, problem recorder and manager for the given project, runs
    // it, and returns the resulting model summary.
    const auto load = [&](TQFOFile& own) {
        TQuietDisplay display;
        TProgress progress(display, messages);
        TNoParseQuestions view;
        TParseProblemRecorder problems(progress, view);
        TStartManager manager(own, progress, retry);
        manager.Network.CaFile = world->Trusted.Cert.string();
        manager.OnLoad = [&](TLogFileList& files, std::int64_t stepKB) {
            LoadProjectFiles(own, files, stepKB, progress, problems,
                             std::string(QFO_SOURCE_DATA) + "/SearchEngines.dat");
        };
        manager.Run();
        EXPECT_EQ(problems.ParseProblems.TotalCount(), 0);
        return ModelSummary();
    };

    TQFOFile local;
    TLocation& folder = local.AddLocation();
    folder.SetLogFileFolder(served.Folder() + "site");
    folder.SetLogFileWildcard("*.log");
    const std::vector<std::string> fromFolder = load(local);

    TQFOFile remote;
    TLocation& ftpFolder = remote.AddLocation();
    ftpFolder.SetLocationType("FTP");
    ftpFolder.SetLogFileFolder(logs.Folder() + "downloaded");
    ftpFolder.SetDownloadUrl("ftp://127.0.0.1/site/*.log");
    ftpFolder.SetFTPPort(ftp->Port());
    ftpFolder.SetFTPPassive(true);
    ftpFolder.SetUsername("user");
    ftpFolder.SetPassword("secret");
    const std::vector<std::string> fromFtp = load(remote);

    // The 201 entries are 200 hits plus the sessions line.
    ASSERT_EQ(fromFolder.size(), 201u);
    EXPECT_EQ(fromFtp, fromFolder);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();
    // The global model is cleared so that it does not carry over into later tests.
    CurrentModel.reset();
}

} // namespace
} // namespace qfo
