#include "platform/HttpDownload.h"

#include "platform/DownloadUrlText.h"
#include "platform/Errors.h"
#include "support/DownloadTargetFailures.h"
#include "support/NetworkWorld.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace qfo {
namespace {

using namespace test;

// The last received and expected counts a transfer reported.
struct TTransferRecord {
    std::int64_t Received = 0;
    std::int64_t Expected = 0;
    TTransferProgress Progress() {
        return [this](std::int64_t received, std::int64_t expected) {
            Received = std::max(Received, received);
            Expected = std::max(Expected, expected);
            return false;
        };
    }
};

class HttpDownloadTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        world = new TNetworkWorld;
        WriteFile(Root() / "a.log", SampleLog(4000));
        http.emplace(
            TLocalServer::Printing({Python, ServerScript("http_server.py"), "--root", Root().string()}));
        https.emplace(TLocalServer::Printing({Python, ServerScript("http_server.py"), "--root",
                                              Root().string(), "--tls-cert", world->Trusted.Cert.string(),
                                              "--tls-key", world->Trusted.Key.string()}));
        silent.emplace(TLocalServer::Printing({Python, ServerScript("http_server.py"), "--silent"}));
    }
    static void TearDownTestSuite() {
        http.reset();
        https.reset();
        silent.reset();
        delete world;
    }
    static std::filesystem::path Root() { return world->Temp.Path() / "served"; }
    static std::string Http(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(http->Port()) + path;
    }
    static std::string Https(const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(https->Port()) + path;
    }

    TTempFolder target;
    const TTransferProgress quiet = [](std::int64_t, std::int64_t) { return false; };

    static inline TNetworkWorld* world = nullptr;
    static inline std::optional<TLocalServer> http, https, silent;
};

TEST_F(HttpDownloadTest, GetsTheFileOverHttpAndHttps) {
    struct Case {
        std::string url, user, password;
    };
    const Case cases[] = {
        {Http("/files/a.log"), "", ""},           {Http("/redirect/a.log"), "", ""},
        {Http("/auth/a.log"), "user", "secret"},  {Https("/files/a.log"), "", ""},
        {Https("/auth/a.log"), "user", "secret"},
    };
    const std::string expected = ReadFile(Root() / "a.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        TTimeBound bound;
        TTransferRecord record;
        const auto file = target.Path() / "logs" / "a.log";
        HttpGetToFile({c.url, c.user, c.password}, file, world->Options(), record.Progress());
        EXPECT_EQ(ReadFile(file), expected);
        EXPECT_EQ(ListFolder(target.Path() / "logs"), std::vector<std::string>{"a.log"});
        EXPECT_EQ(record.Expected, static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(record.Received, static_cast<std::int64_t>(expected.size()));
    }
}

TEST_F(HttpDownloadTest, FailuresLeaveTheOldFileWholeAndNoPartFile) {
    struct Case {
        const char* what;
        std::string url, user, password;
        std::string message; // expected start of the message
        bool trustServer = true;
    };
    const std::string wrong = "wrong-pass-9173";
    const Case cases[] = {
        {"wrong password", Http("/auth/a.log"), "user", wrong, "HTTP/1.1 401 Unauthorized"},
        {"no password", Http("/auth/a.log"), "", "", "HTTP/1.1 401 Unauthorized"},
        {"missing file", Http("/files/missing.log"), "", "", "HTTP/1.1 404 Not Found"},
        {"dropped connection", Http("/drop/a.log"), "", "", "transfer closed"},
        {"slow body", Http("/slow/a.log"), "", "", "Operation too slow"},
        {"silent server", "http://127.0.0.1:" + std::to_string(silent->Port()) + "/a.log", "user", wrong,
         "Operation too slow"},
        {"certificate not trusted", Https("/auth/a.log"), "user", wrong, "SSL certificate problem", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTimeBound bound;
        const auto file = target.Path() / "a.log";
        WriteFile(file, "old content");
        auto options = world->Options();
        if (!c.trustServer) {
            options.CaFile = world->Untrusted.Cert.string();
        }
        TTransferRecord record;
        try {
            HttpGetToFile({c.url, c.user, c.password}, file, options, record.Progress());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
            EXPECT_EQ(message.find(wrong), std::string::npos) << message;
        }
        EXPECT_EQ(ReadFile(file), "old content");
        EXPECT_EQ(ListFolder(target.Path()), std::vector<std::string>{"a.log"});
        if (c.message.starts_with("HTTP/")) {
            EXPECT_EQ(record.Received + record.Expected, 0) << "a refusal's body is no progress";
        }
    }
}

// A target that cannot take the file fails the download with a message naming it, a full disk too, whose
// error arises inside the transfer; what stood there stays as it was.
TEST_F(HttpDownloadTest, ATargetThatCannotTakeTheFileIsNamedAndLeftAsItWas) {
    for (const TDownloadTargetFailure& failure : DownloadTargetFailures()) {
        SCOPED_TRACE(failure.Name);
        TTimeBound bound;
        const TTempFolder folder;
        const std::filesystem::path file = folder.Path() / "a.log";
        failure.Arrange(file);
        if (!failure.TargetIsFolder) {
            WriteFile(file, "old content");
        }
        const std::vector<std::string> before = ListFolder(folder.Path());
        try {
            std::optional<TFileSizeLimit> fullDisk;
            if (failure.FullDisk) {
                fullDisk.emplace(1000);
            }
            HttpGetToFile({Http("/files/a.log"), "", ""}, file, world->Options(), quiet);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), std::string(failure.Message) + " " + file.string());
        }
        EXPECT_EQ(ListFolder(folder.Path()), before);
        if (!failure.TargetIsFolder) {
            EXPECT_EQ(ReadFile(file), "old content");
        }
    }
}

TEST_F(HttpDownloadTest, CancelStopsTheDownloadWithoutAFile) {
    const auto file = target.Path() / "a.log";
    const TTransferProgress cancelOnData = [](std::int64_t received, std::int64_t) { return received > 0; };
    EXPECT_THROW(HttpGetToFile({Http("/files/a.log"), "", ""}, file, world->Options(), cancelOnData), EAbort);
    EXPECT_TRUE(ListFolder(target.Path()).empty());
}

TEST_F(HttpDownloadTest, GoesThroughTheProxyWithBasicProxyAuthentication) {
    const int port = FreeLoopbackPort();
    const auto config = world->Temp.Path() / "proxy.conf";
    WriteFile(config, "Port " + std::to_string(port) +
                          "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                          "BasicAuth proxyuser proxypass\nLogLevel Critical\n");
    TLocalServer proxy = TLocalServer::Listening({"/usr/bin/tinyproxy", "-d", "-c", config.string()}, port);
    auto options = world->Options();
    options.Proxy = {true, "127.0.0.1", port, "proxyuser", "proxypass"};
    const auto file = target.Path() / "a.log";
    for (const auto& url : {Http("/auth/a.log"), Https("/auth/a.log")}) {
        HttpGetToFile({url, "user", "secret"}, file, options, quiet);
        EXPECT_EQ(ReadFile(file), ReadFile(Root() / "a.log")) << url;
        std::filesystem::remove(file);
    }
    // A wrong proxy password shows that the transfer really went through the proxy.
    options.Proxy.Password = "not-the-proxy-pass";
    try {
        HttpGetToFile({Http("/files/a.log"), "", ""}, file, options, quiet);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).find("not-the-proxy-pass"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HttpDownloadTest, DownloadsUrlText) {
    setenv("NO_PROXY", "127.0.0.1", 1);
    EXPECT_EQ(DownloadURLText(Http("/agent"), world->Options()), "Quarry Fen Orbit");
    EXPECT_EQ(DownloadURLText(Https("/files/a.log"), world->Options()), ReadFile(Root() / "a.log"));
    const std::string secretUrl =
        "http://user:hidden-word@127.0.0.1:" + std::to_string(http->Port()) + "/files/missing.log";
    try {
        DownloadURLText(secretUrl, world->Options());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open URL " + Http("/files/missing.log"));
    }
    // Of each block of 1025 bytes only the part before its first zero byte counts.
    using namespace std::string_literals;
    WriteFile(Root() / "zeros.txt",
              "ab\0cd"s + std::string(1020, 'x') + "ef\0gh"s + std::string(1020, 'y') + "ij"s);
    EXPECT_EQ(DownloadURLText(Http("/files/zeros.txt"), world->Options()), "abefij");
    // A body cut short is a failure, not a shorter resource.
    EXPECT_THROW(DownloadURLText(Http("/drop/a.log"), world->Options()), std::runtime_error);
    TNetworkOptions untrusted = world->Options();
    untrusted.CaFile = world->Untrusted.Cert.string();
    EXPECT_THROW(DownloadURLText(Https("/files/a.log"), untrusted), std::runtime_error);
}

} // namespace
} // namespace qfo
