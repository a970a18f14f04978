/*
 * Drives the main window with its real report frames against a resolver lambda in the fixture's
 * services, so every name lookup is answered and counted by the test. The fixture records each
 * asked address in a set under a mutex and maps the address's low byte to a name: 1 gives the
 * crawler name listed in the spider list, other odd bytes give "hostN.example.org", and even bytes
 * an empty answer. Each test opens a small project, then resolves either during the load or from
 * the domain report's popup menu. It then checks names, robot flags, the lookup count and the
 * saved resolved-domain file.
 */
#include "model/DomainItem.h"
#include "model/DomainList.h"
#include "model/Globals.h"
#include "model/ResolvedDomainList.h"
#include "model/SpiderList.h"
#include "platform/DataFolders.h"
#include "reports/ReportIndex.h"
#include "ui/WindowFixture.h"
#include "ui/frames/ReportFrames.h"
#include "ui/frames/ReportListFrame.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace qfo::test {
namespace {

// The window with its real report frames, and a resolver that answers from the test: the first client is
// a crawler, clients of odd addresses have names and the others none.
class ResolvingInWindowTest : public TWindowFixture {
protected:
    ResolvingInWindowTest() {
        services_->HostResolver = [this](const TIPAddress& address) {
            const std::lock_guard lock(askedGuard);
            asked.insert(IPToStr(address));
            const std::uint32_t low = address.Low32() & 0xff;
            if (low == 1)
                return TLookupResult{true, "crawl.example.org"};
            return TLookupResult{true, low % 2 ? "host" + std::to_string(low) + ".example.org" : ""};
        };
        SpiderDomainList.LoadFromLines({"crawl.example.org"});
    }
    ~ResolvingInWindowTest() override { SpiderDomainList.LoadFromLines({}); }

    // The AutoResolveIPs line is appended before the project is opened, so the load reads it.
    // Without it the load leaves every client untried.
    void OpenSmallProject(bool autoResolve) {
        const std::string project = WriteProject(SmallLog());
        if (autoResolve)
            std::ofstream(project, std::ios::app) << "AutoResolveIPs=True\n";
        window = CreateMainWindow(*services_);
        window->show();
        window->OpenProjectFile(project, TOpenMode::Analyse);
    }
    std::size_t Asked() {
        const std::lock_guard lock(askedGuard);
        return asked.size();
    }
    // Linear search of the current model's domains, matching only clients that have an address. A
    // missing client throws, so the test fails instead of using a bad reference.
    static TDomainItem& Client(const std::string& address) {
        for (TDomainItem* client : *CurrentModel->Domains)
            if (client->HasAddress && IPToStr(client->Address) == address)
                return *client;
        throw std::runtime_error("no client " + address);
    }
    static std::string Name(const std::string& address) { return Client(address).Resolved->HostName(); }

    // askedGuard serialises the resolver callback's inserts against Asked(); the set counts each
    // address once however often it is looked up.
    std::mutex askedGuard;
    std::set<std::string> asked;
};

TEST_F(ResolvingInWindowTest, ALoadOfAProjectThatAsksResolvesItsClientsAndSavesTheCache) {
    OpenSmallProject(true);
    // The test expects one lookup per client of the small log, and the saved file below to hold
    // the same 40 entries.
    EXPECT_EQ(Asked(), 40u);
    EXPECT_EQ(Name("10.0.0.3"), "host3.example.org");
    EXPECT_EQ(Name("10.0.0.2"), "[ Unknown ]");
    // The new name makes the crawler a robot, and the Overview shows the load.
    EXPECT_TRUE(Client("10.0.0.1").IsRobot());
    EXPECT_FALSE(Client("10.0.0.3").IsRobot());
    EXPECT_EQ(ShownType(), "OverviewReport");
    EXPECT_TRUE(prompter.Messages.empty());
    TResolvedDomainList saved;
    saved.LoadFromFile(GetResolvedDomainsFileName());
    EXPECT_EQ(saved.Count(), 40);

    // Every client has been tried now: the next load asks for none.
    asked.clear();
    window->OpenProject(TOpenMode::Analyse);
    EXPECT_EQ(Asked(), 0u);
    EXPECT_EQ(Name("10.0.0.3"), "host3.example.org");
}

TEST_F(ResolvingInWindowTest, ALoadOfAProjectThatDoesNotAskResolvesNothing) {
    OpenSmallProject(false);
    EXPECT_EQ(Asked(), 0u);
    // A client never tried reads as an empty name, unlike the "[ Unknown ]" of a client whose
    // lookup returned nothing.
    EXPECT_EQ(Name("10.0.0.3"), "");
    EXPECT_FALSE(Client("10.0.0.1").IsRobot());
    // Nothing was resolved, so the test expects no resolved-domain file to be written at all.
    EXPECT_FALSE(std::filesystem::exists(GetResolvedDomainsFileName()));
}

TEST_F(ResolvingInWindowTest, ResolveThisResolvesTheSelectedClientOfTheDomainReport) {
    OpenSmallProject(false);
    window->SelectReport(DomainsReportIndex, false, false);
    auto* frame = dynamic_cast<TReportListFrame*>(ShownReport()->GetReportFrame());
    ASSERT_NE(frame, nullptr);
    auto* resolveThis = frame->Popup()->findChild<QAction*>("ResolveThis1");
    ASSERT_NE(resolveThis, nullptr);
    // The menu sets its actions' enabled states when it is about to show, so the signal is emitted
    // by hand before each check.
    emit frame->Popup()->aboutToShow();
    EXPECT_FALSE(resolveThis->isEnabled()) << "no row selected";
    // Triggering the disabled action must make no lookup.
    resolveThis->trigger();
    EXPECT_EQ(Asked(), 0u);

    int row = 0;
    while (row < ShownReport()->RowCount() && ShownReport()->CellText(row, 0) != "10.0.0.5")
        ++row;
    ASSERT_LT(row, ShownReport()->RowCount());
    frame->SelectRow(row);
    emit frame->Popup()->aboutToShow();
    EXPECT_TRUE(resolveThis->isEnabled());
    resolveThis->trigger();
    EXPECT_EQ(asked, std::set<std::string>{"10.0.0.5"});
    EXPECT_EQ(Name("10.0.0.5"), "host5.example.org");
    EXPECT_EQ(Name("10.0.0.3"), "");
    // The first column switches to the name followed by the address in parentheses.
    EXPECT_EQ(ShownReport()->CellText(row, 0), "host5.example.org (10.0.0.5)");
    TResolvedDomainList saved;
    saved.LoadFromFile(GetResolvedDomainsFileName());
    // The saved list counts 40 entries here too, the same as after a load that resolves
    // everything.
    EXPECT_EQ(saved.Count(), 40);
}

TEST_F(ResolvingInWindowTest, TheDomainReportResolvesItsWholeListAndTakesATypedName) {
    OpenSmallProject(false);
    window->SelectReport(DomainsReportIndex, false, false);
    auto* frame = dynamic_cast<TReportListFrame*>(ShownReport()->GetReportFrame());
    ASSERT_NE(frame, nullptr);
    // Emits aboutToShow before each lookup of an action, so its enabled state matches the current
    // selection when it is triggered.
    const auto item = [&](const char* name) {
        emit frame->Popup()->aboutToShow();
        return frame->Popup()->findChild<QAction*>(name);
    };
    frame->SelectRow(0);
    item("ResolveWholeList1")->trigger();
    EXPECT_EQ(Asked(), 40u);
    EXPECT_EQ(Name("10.0.0.3"), "host3.example.org");

    // A typed name stays one line; a cancel keeps the name.
    int row = 0;
    while (row < ShownReport()->RowCount() &&
           ShownReport()->CellText(row, 0) != "host3.example.org (10.0.0.3)")
        ++row;
    ASSERT_LT(row, ShownReport()->RowCount());
    frame->SelectRow(row);
    // No input is queued, so the prompt acts as a cancel and the name stays. The question shows
    // the current name in brackets.
    item("ManuallyEdit1")->trigger();
    EXPECT_EQ(Name("10.0.0.3"), "host3.example.org");
    EXPECT_NE(prompter.Questions.back().find("[host3.example.org]"), std::string::npos);
    prompter.Inputs.push_back("office\nprinter");
    item("ManuallyEdit1")->trigger();
    // The line break of the typed text becomes a space, so the name stays on one line.
    EXPECT_EQ(Name("10.0.0.3"), "office printer");
    TResolvedDomainList saved;
    saved.LoadFromFile(GetResolvedDomainsFileName());
    EXPECT_EQ(saved.Count(), 40);
    // The typed name is stored without a lookup, so the count stays at the 40 of the whole-list
    // resolve.
    EXPECT_EQ(Asked(), 40u) << "no lookup for a typed name";
}

} // namespace
} // namespace qfo::test
