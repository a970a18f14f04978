/*
 * Checks the actions that turn a report row into a filter or spider entry. FileFilterEntry builds
 * a quoted exclusion mask from a row's text and the chosen scope, and the offered choices depend
 * on the kind of row. AddToGlobalFileFilter appends the mask to the project's filter, and
 * TBuilderFilters shows how the loading side reads the result. AddSpider adds an agent or an
 * address mask to a spider list, decides again which sessions are robots and writes the list to a
 * file. The tests check each stage and the order in which the list changes before the file write
 * can fail.
 */
#include "reports/ReportActions.h"

#include "TableReportFixture.h"
#include "loading/building/BuilderFilters.h"
#include "model/QFOFile.h"
#include "model/SpiderList.h"
#include "reports/SessionView.h"
#include "reports/VisitorReports.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qfo {
namespace {

using enum TFileFilterChoice;

TEST(FileFilterEntries, EachChoiceMatchesItsTextLiterally) {
    const struct {
        const char* text;
        TFileFilterChoice choice;
        const char* entry;
    } cases[] = {
        {"/img/logo.gif", ThisFile, "\"/img/logo.gif\""},
        {"/img/logo.gif", WholeDirectory, "\"/img/*\""},
        {"/img/logo.gif", FileType, "\"*.gif\""},
        {"/img/", WholeDirectory, "\"/img/*\""}, // a directory row
        {".gif", FileType, "\"*.gif\""},         // a file-type row
        {"", FileType, "*."},                    // the row of stems without extension
        {"/about", FileType, "*."},
        {"/a.b/about", FileType, "*."},
        {"/odd [1]*.htm", ThisFile, "\"/odd [[]1][*].htm\""},
        {"/q\"uote/x.htm", WholeDirectory, "\"/q[\"\"]uote/*\""},
        {"c:\\site\\x.htm", WholeDirectory, "\"c:/site/*\""},
        {"logo.gif", WholeDirectory, "\"*\""}, // refused when added: it excludes everything
    };
    // Each case shows one mapping. A directory keeps the text up to its last slash and adds "*",
    // and backslashes turn into slashes. A file type is "*." plus the extension of the last
    // segment; a text with no extension gives the unquoted "*.". In the mask, "[", "*" and the
    // quote are escaped by brackets. A name with no slash gives "*".
    for (const auto& c : cases)
        EXPECT_EQ(FileFilterEntry(c.text, c.choice), c.entry) << c.text;
    // A custom text is trimmed and quoted as one mask, its semicolon included.
    EXPECT_EQ(FileFilterEntry("/x.htm", Custom, " a.htm; b.htm "), "\"a.htm; b.htm\"");
    // The custom text's outer quotes are dropped and the quotes inside it become "?".
    EXPECT_EQ(FileFilterEntry("/x.htm", Custom, "\"/a \"b\".htm\""), "\"/a ?b?.htm\"");
    // A blank custom text gives an empty entry.
    EXPECT_EQ(FileFilterEntry("/x.htm", Custom, "   "), "");
}

TEST(FileFilterEntries, ChoicesFollowTheKindOfRow) {
    const struct {
        int kind;
        TFileFilterChoice initial;
        bool thisFile, directory, type;
    } cases[] = {
        {0, ThisFile, true, true, true},
        {1, WholeDirectory, false, true, false},
        {2, FileType, false, false, true},
    };
    // A file row (kind 0) offers every choice; a directory row (kind 1) offers only the directory,
    // and a file-type row (kind 2) offers only the type. Custom is offered for every kind.
    for (const auto& c : cases) {
        EXPECT_EQ(InitialFileFilterChoice(c.kind), c.initial) << c.kind;
        EXPECT_EQ(FileFilterChoiceOffered(c.kind, ThisFile), c.thisFile) << c.kind;
        EXPECT_EQ(FileFilterChoiceOffered(c.kind, WholeDirectory), c.directory) << c.kind;
        EXPECT_EQ(FileFilterChoiceOffered(c.kind, FileType), c.type) << c.kind;
        EXPECT_TRUE(FileFilterChoiceOffered(c.kind, Custom)) << c.kind;
    }
}

TEST(GlobalFileFilter, AddsAnExclusionThatTheLoadingFilterReadsAsMeant) {
    TQFOFile project;
    project.SetFileFilter("*.htm");
    ASSERT_TRUE(AddToGlobalFileFilter(project, FileFilterEntry("/img/logo.gif", WholeDirectory)));
    // Each entry is appended after "; -", so it excludes what the earlier masks admitted.
    EXPECT_EQ(project.GetFileFilter(), "*.htm; -\"/img/*\"");
    ASSERT_TRUE(AddToGlobalFileFilter(project, FileFilterEntry("/about", FileType)));
    ASSERT_TRUE(AddToGlobalFileFilter(project, FileFilterEntry("/odd [1].htm", ThisFile)));
    EXPECT_EQ(project.GetFileFilter(), "*.htm; -\"/img/*\"; -*.; -\"/odd [[]1].htm\"");

    TBuilderFilters filters;
    // The loading filter reads the escaped brackets literally: "/odd [1].htm" is excluded while
    // "/odd 1.htm" still passes. "*." excludes the stem with no extension.
    filters.SetFileFilter(project.GetFileFilter());
    const struct {
        const char* stem;
        bool passes;
    } stems[] = {{"/a.htm", true},
                 {"/img/a.htm", false},
                 {"/about", false},
                 {"/odd [1].htm", false},
                 {"/odd 1.htm", true}};
    for (const auto& stem : stems)
        EXPECT_EQ(filters.PassesFile(stem.stem), stem.passes) << stem.stem;
}

TEST(GlobalFileFilter, AnEmptyProjectFilterStartsWithTheSeparator) {
    TQFOFile project;
    ASSERT_TRUE(AddToGlobalFileFilter(project, "\"/x.htm\""));
    // An empty filter still gets the separator. The loading filter then reads the leading empty
    // part as admitting every file that the exclusion does not remove.
    EXPECT_EQ(project.GetFileFilter(), "; -\"/x.htm\"");
    TBuilderFilters filters;
    filters.SetFileFilter(project.GetFileFilter());
    EXPECT_FALSE(filters.PassesFile("/x.htm"));
    EXPECT_TRUE(filters.PassesFile("/y.htm"));
}

TEST(GlobalFileFilter, RefusesEntriesThatExcludeEverythingOrNothing) {
    // Blank entries and masks that match everything are refused, and the project's filter stays as
    // it was.
    for (const char* entry : {"", "  ", "*", "\"*\"", "**", " * "}) {
        TQFOFile project;
        project.SetFileFilter("*.htm");
        EXPECT_FALSE(AddToGlobalFileFilter(project, entry)) << entry;
        EXPECT_EQ(project.GetFileFilter(), "*.htm") << entry;
    }
}

class AddSpiderTest : public test::TableReportFixture {
protected:
    // Tests that switch the session view leave it as All when they end.
    ~AddSpiderTest() override { SetSessionView(TSessionView::All); }

    // Reads the whole file in binary mode, so the test sees exactly the bytes written.
    static std::string FileText(const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    test::TTempFolder folder;
};

TEST_F(AddSpiderTest, AnAgentJoinsTheListAndTheVerdictsAreDecidedAgain) {
    TSessionItem* bot = Session({{0, "/a.htm"}}, Client("192.0.2.7"), 40000, "MyCrawler/2.0 (+http://x)");
    TSessionItem* person = Session({{0, "/a.htm"}}, Client("192.0.2.8"), 40000, "Mozilla/5.0");
    FinishSessions();
    // Robot states are decided before the spider is added, so the bot starts out as a person.
    model().DecideRobotStates();
    ASSERT_FALSE(bot->IsRobot(model()));

    SetSessionView(TSessionView::Human);
    const auto agents = Compute<TRawUserAgentReport>("SORT=0");
    // Under the human view the crawler is still listed, sorted after Mozilla/5.0.
    ASSERT_EQ(agents->CellText(1, 0), "MyCrawler/2.0 (+http://x)");
    EXPECT_EQ(SpiderTextOf(agents->CellText(1, 0)), "mycrawler/2.0 (+http://x)");
    const std::string file = folder / "SpiderList.dat";
    // The agent is stored in lower case as a partial entry (Flag false). It marks the bot as a
    // robot at once, because AddSpider decides the robot states again.
    ASSERT_TRUE(AddSpider(&model(), SpiderAgentList, "MyCrawler", file));
    EXPECT_TRUE(bot->IsRobot(model()));
    EXPECT_FALSE(person->IsRobot(model()));
    ASSERT_EQ(SpiderAgentList.Count(), 1);
    EXPECT_EQ(SpiderAgentList.Entries()[0].Text, "mycrawler");
    EXPECT_FALSE(SpiderAgentList.Entries()[0].Flag);
    EXPECT_EQ(FileText(file).substr(0, 9), "mycrawler");
    // Computed again, the human view leaves the new spider's row out.
    agents->UpdateResult();
    EXPECT_EQ(Names(*agents), (std::vector<std::string>{"Mozilla/5.0"}));

    // A bracketed agent becomes an exact entry and now matches the person's agent.
    ASSERT_TRUE(AddSpider(&model(), SpiderAgentList, "[Mozilla/5.0]", file));
    EXPECT_TRUE(SpiderAgentList.Entries()[1].Flag) << "a bracketed agent is an exact entry";
    EXPECT_TRUE(person->IsRobot(model()));
}

TEST_F(AddSpiderTest, EmptyTextIsRefused) {
    const std::string file = folder / "SpiderList.dat";
    // Empty or blank text changes neither list and writes no file.
    for (const char* text : {"", "   "}) {
        EXPECT_FALSE(AddSpider(&model(), SpiderAgentList, text, file)) << '"' << text << '"';
        EXPECT_FALSE(AddSpider(&model(), SpiderDomainList, text, file)) << '"' << text << '"';
    }
    EXPECT_EQ(SpiderAgentList.Count(), 0);
    EXPECT_EQ(SpiderDomainList.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written";
}

TEST_F(AddSpiderTest, ADomainAddressMaskBecomesAnAddressEntry) {
    TSessionItem* session = Session({{0, "/a.htm"}}, Client("192.0.2.9"), 40000);
    FinishSessions();
    model().DecideRobotStates();
    ASSERT_FALSE(session->IsRobot(model()));
    const auto domains = Compute<TDomainReport>();
    EXPECT_FALSE(domains->IsRobotRow(0));
    ASSERT_TRUE(AddSpider(&model(), SpiderDomainList, "192.0.2.*", folder / "SpiderDomains.dat"));
    EXPECT_TRUE(SpiderDomainList.Entries()[0].Flag);
    EXPECT_TRUE(session->IsRobot(model()));
    EXPECT_EQ(SpiderTextOf(domains->DisplayName(0)), "192.0.2.9");
    EXPECT_TRUE(domains->IsRobotRow(0)) << "drawn in grey";
    // The domain row refers to the session's own client object.
    EXPECT_EQ(&domains->ClientAt(0), session->Client.Get());
}

TEST_F(AddSpiderTest, AFailedWriteIsReportedAfterTheListChanged) {
    // The write fails in a missing folder and throws, but the agent has already joined the list.
    EXPECT_THROW(AddSpider(&model(), SpiderAgentList, "bot", folder / "missing/SpiderList.dat"),
                 std::runtime_error);
    EXPECT_EQ(SpiderAgentList.Count(), 1);
}

} // namespace
} // namespace qfo
