#include "platform/UpdateChecker.h"

#include "platform/Errors.h"
#include "platform/Sha256.h"
#include "support/NetworkWorld.h"

#include <optional>

namespace qfo {
namespace {

using namespace test;

const char* const Product = "Quarry Fen Orbit";
const std::string Installer = SampleLog(3000);

class UpdateCheckerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        world = new TNetworkWorld;
        WriteFile(Root() / "setup-9.run", Installer);
        WriteFile(Root() / "garbage.txt", "<html><body>Our new web site!</body></html>");
        WriteFile(Root() / "slow.txt", Page("setup-9.run", Sha(Installer)) + std::string(4000, '#'));
        https.emplace(TLocalServer::Printing({Python, ServerScript("http_server.py"), "--root",
                                              Root().string(), "--tls-cert", world->Trusted.Cert.string(),
                                              "--tls-key", world->Trusted.Key.string()}));
        http.emplace(
            TLocalServer::Printing({Python, ServerScript("http_server.py"), "--root", Root().string()}));
    }
    static void TearDownTestSuite() {
        https.reset();
        http.reset();
        delete world;
    }
    static std::filesystem::path Root() { return world->Temp.Path() / "served"; }
    static std::string Https(const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(https->Port()) + path;
    }
    static std::string Http(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(http->Port()) + path;
    }
    static std::string Sha(const std::string& bytes) {
        TTempFolder folder;
        WriteFile(folder.Path() / "f", bytes);
        return FileSha256(folder.Path() / "f");
    }
    static std::string Page(const std::string& clientName, const std::string& hash) {
        return std::string("mxProduct=") + Product +
               "\nmxVersion=9.0.0.0\nmxDate=2026-12-01\nmxDownload=" + Https("/files/setup-9.run") +
               "\nmxClientSideName=" + clientName + "\nmxSHA256=" + hash + "\n";
    }
    // Serves the page under the name and returns the address that asks for it.
    static std::string ServePage(const std::string& name, const std::string& page) {
        WriteFile(Root() / name, page);
        return "/files/" + name + "?product=qfo&ver=1.0.0.0";
    }

    TWebUpdateChecker Checker(const TNetworkOptions& options = world->Options()) {
        return TWebUpdateChecker(Product, [options] { return options; });
    }

    TTempFolder target;
    const TTransferProgress quiet = [](std::int64_t, std::int64_t) { return false; };

    static inline TNetworkWorld* world = nullptr;
    static inline std::optional<TLocalServer> https, http;
};

TEST_F(UpdateCheckerTest, FindsTheNewVersionAndKeepsItsVerifiedInstaller) {
    const std::string page = ServePage("new.txt", Page("setup-9.run", Sha(Installer)));
    for (const std::string& address : {Https(page), Https("/redirect/new.txt")}) {
        SCOPED_TRACE(address);
        TTimeBound bound;
        auto checker = Checker();
        const TUpdateInfo info = checker.ReadInfo(address, quiet);
        EXPECT_EQ(info.Version, "9.0.0.0");
        EXPECT_TRUE(IsNewerVersion(info, "1.0.0.0"));
        std::int64_t received = 0;
        const auto file =
            checker.Download(info, target.Path() / "Update", [&](std::int64_t now, std::int64_t) {
                received = now;
                return false;
            });
        EXPECT_EQ(file, target.Path() / "Update" / "setup-9.run");
        EXPECT_EQ(ReadFile(file), Installer);
        EXPECT_EQ(received, static_cast<std::int64_t>(Installer.size()));
    }
}

TEST_F(UpdateCheckerTest, TheSameVersionIsNoUpdate) {
    std::string page = Page("setup-9.run", Sha(Installer));
    page.replace(page.find("9.0.0.0"), 7, "1.0.0.0");
    const TUpdateInfo info = Checker().ReadInfo(Https(ServePage("same.txt", page)), quiet);
    EXPECT_FALSE(IsNewerVersion(info, "1.0.0.0"));
}

TEST_F(UpdateCheckerTest, AFileThatDoesNotMatchItsChecksumIsDeleted) {
    const TUpdateInfo info = Checker().ReadInfo(
        Https(ServePage("tampered.txt", Page("setup-9.run", Sha(Installer + "x")))), quiet);
    const auto folder = target.Path() / "Update";
    try {
        Checker().Download(info, folder, quiet);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("does not match the checksum"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{});
}

TEST_F(UpdateCheckerTest, NamesFromThePageStayInsideTheFolder) {
    struct Case {
        const char *name, *kept;
    };
    const Case cases[] = {
        {"../../evil.run", "evil.run"},
        {"..\\..\\evil.run", "evil.run"},
        {"/etc/evil.run", "evil.run"},
    };
    const auto folder = target.Path() / "Common" / "Update";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TUpdateInfo info =
            Checker().ReadInfo(Https(ServePage("named.txt", Page(c.name, Sha(Installer)))), quiet);
        EXPECT_EQ(Checker().Download(info, folder, quiet), folder / c.kept);
        EXPECT_EQ(ListFolder(target.Path()),
                  (std::vector<std::string>{"Common", "Common/Update", "Common/Update/evil.run"}));
    }
    for (const char* name : {"..", "/", "."}) {
        const TUpdateInfo info =
            Checker().ReadInfo(Https(ServePage("named.txt", Page(name, Sha(Installer)))), quiet);
        EXPECT_THROW(Checker().Download(info, folder, quiet), std::runtime_error) << name;
    }
}

TEST_F(UpdateCheckerTest, FailuresOfThePageRaise) {
    struct Case {
        const char* what;
        std::string address;
        std::string message; // expected start of the message
        bool trustServer = true;
    };
    const Case cases[] = {
        {"garbage page", Https("/files/garbage.txt"), "The update information is not valid"},
        {"missing page", Https("/files/gone.txt?ver=1"), "HTTP/1.1 404 Not Found"},
        {"slow page", Https("/slow/slow.txt"), "Operation too slow"},
        {"plain http", Http("/files/garbage.txt"), "Updates are read only over HTTPS"},
        {"redirect away from https", Https("/away?to=" + Http("/files/new.txt")),
         "Protocol \"http\" not supported"},
        {"certificate not trusted", Https("/files/new.txt"), "SSL certificate problem", false},
    };
    ServePage("new.txt", Page("setup-9.run", Sha(Installer)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTimeBound bound;
        auto options = world->Options();
        if (!c.trustServer)
            options.CaFile = world->Untrusted.Cert.string();
        try {
            Checker(options).ReadInfo(c.address, quiet);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST_F(UpdateCheckerTest, CancellingStopsASlowTransfer) {
    TTimeBound bound;
    int calls = 0;
    const auto cancelSoon = [&](std::int64_t, std::int64_t) { return ++calls > 3; };
    EXPECT_THROW(Checker().ReadInfo(Https("/slow/slow.txt"), cancelSoon), EAbort);
}

} // namespace
} // namespace qfo
