/*
 * Tests how an HTTP location's URL becomes a local target file and how that file is downloaded
 * from a loopback HTTP server. The retry prompter and progress sink come from TRecordingServices.
 * One TNetworkWorld and one server process are shared by the whole suite, while each test gets its
 * own target folder. The tests script the prompter's answers, then check the questions asked, the
 * files written and the sink calls, including that credentials in the URL never appear.
 */
#include "loading/fetching/HttpLocationDownload.h"

#include "loading/RecordingServices.h"
#include "platform/Errors.h"
#include "support/NetworkWorld.h"

#include <optional>

namespace qfo {
namespace {

using namespace test;

TEST(HttpLocationTarget, NamesTheFileAfterTheUrl) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"http://host/logs/ex1.log", "ex1.log"},
        {" https://host/logs/ex1.log ", "ex1.log"},
        {"http://host/logs/", "default"},
        {"http://user:pw@host/", "default"},
        {"http://host/logs/..", std::nullopt},
        {"http://host/a\\..", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, name] : cases) {
        TRemoteLocation location;
        location.Url = url;
        location.Folder = "/downloads";
        const auto target = HttpLocationTarget(location);
        EXPECT_EQ(target.has_value(), name.has_value()) << url;
        if (target && name) {
            EXPECT_EQ(*target, std::filesystem::path("/downloads") / *name) << url;
        }
    }
}

class HttpLocationDownloadTest : public testing::Test, protected TRecordingServices {
protected:
    HttpLocationDownloadTest()
        : TRecordingServices(world->Options()) {}

    static void SetUpTestSuite() {
        world = new TNetworkWorld;
        std::filesystem::create_directories(Root());
        // The server is started only after its root folder exists, and it serves that folder.
        http.emplace(
            TLocalServer::Printing({Python, ServerScript("http_server.py"), "--root", Root().string()}));
    }
    static void TearDownTestSuite() {
        // The server is stopped before the world whose temporary folder it serves is deleted.
        http.reset();
        delete world;
    }
    static std::filesystem::path Root() { return world->Temp.Path() / "served"; }

    TRemoteLocation Location(const std::string& path) const {
        TRemoteLocation location;
        // The URL uses the running server's port, so Location only works after SetUpTestSuite.
        location.Url = "http://127.0.0.1:" + std::to_string(http->Port()) + path;
        location.Folder = target.Path();
        return location;
    }

    void Download(const TRemoteLocation& location) { DownloadHttpLocation(location, Services()); }

    TTempFolder target;

    static inline TNetworkWorld* world = nullptr;
    static inline std::optional<TLocalServer> http;
};

TEST_F(HttpLocationDownloadTest, YesTriesAgainUntilTheDownloadWorks) {
    prompter.Answers = {TRetryAnswer::Yes};
    // The file appears only when the question is asked, so the first request gets a 404 and the
    // retry after Yes finds the file.
    prompter.OnAsk = [] { WriteFile(Root() / "late.log", "arrived"); };
    Download(Location("/files/late.log"));
    ASSERT_EQ(prompter.Questions.size(), 1u);
    EXPECT_EQ(prompter.Questions[0], "HTTP/1.1 404 Not Found\r\rDo you want to retry?");
    EXPECT_EQ(ReadFile(target.Path() / "late.log"), "arrived");
    const TRemoteLocation location = Location("/files/late.log");
    // Only the successful attempt begins a download. Its max=7 is the byte length of "arrived".
    EXPECT_EQ(sink.CallsStartingWith("begin"),
              std::vector<std::string>{"begin Downloading file: " + location.Url + " max=7"})
        << "the refused attempt shows no download";
    EXPECT_EQ(sink.Calls.back(), "end");
}

TEST_F(HttpLocationDownloadTest, NoGivesUpAndAbortCancels) {
    prompter.Answers = {TRetryAnswer::No};
    Download(Location("/files/never.log"));
    EXPECT_FALSE(sink.CancelRequested());
    prompter.Answers = {TRetryAnswer::Abort};
    // Unlike No, Abort throws EAbort out of the download and requests a cancel on the sink.
    EXPECT_THROW(Download(Location("/files/never.log")), EAbort);
    EXPECT_TRUE(sink.CancelRequested());
    EXPECT_EQ(prompter.Questions.size(), 2u);
    // Neither failed attempt leaves a file behind.
    EXPECT_TRUE(ListFolder(target.Path()).empty());
}

TEST_F(HttpLocationDownloadTest, NoToAllSkipsTheQuestionForLaterLocations) {
    prompter.Answers = {TRetryAnswer::NoToAll, TRetryAnswer::Yes};
    // Because the first question is answered NoToAll, the second location fails without asking and
    // the scripted Yes is never used.
    Download(Location("/files/never.log"));
    Download(Location("/files/never2.log"));
    EXPECT_EQ(prompter.Questions.size(), 1u);
}

TEST_F(HttpLocationDownloadTest, CredentialsInTheUrlAreUsedButNeverShown) {
    WriteFile(Root() / "private.log", "for the user only");
    TRemoteLocation location = Location("/auth/private.log");
    location.Url.insert(7, "user:secret@");
    Download(location);
    EXPECT_EQ(ReadFile(target.Path() / "private.log"), "for the user only");
    for (const auto& call : sink.Calls) {
        EXPECT_EQ(call.find("secret"), std::string::npos) << call;
    }
    // The location's own user name wins over the URL's.
    location.Username = "user";
    // This password is refused, so one question is asked, and its text must not carry the
    // password.
    location.Password = "wrong-word";
    Download(location);
    ASSERT_EQ(prompter.Questions.size(), 1u);
    EXPECT_EQ(prompter.Questions[0].find("wrong-word"), std::string::npos);
}

} // namespace
} // namespace qfo
