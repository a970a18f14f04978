/*
 * Exercises the report list frame's mouse presses and pop-up menu. A row press drills into
 * sessions or hits, each report offers its own drill-down items ahead of the shared ones, and
 * items add global filters, open addresses through the recording shell and extend the spider
 * lists. Each case opens a report through the fixture, selects a row by its text, and reads the
 * shown report's type, parameters and row count. Dialogs and prompts are answered ahead of time by
 * WhenDialogShows and the scripted prompter's queues, so these must be set before the item that
 * shows them is triggered.
 */
#include "model/Globals.h"
#include "model/QFOFile.h"
#include "model/UrlHelpers.h"
#include "platform/DataFolders.h"
#include "reports/ReportActions.h"
#include "reports/ReportIndex.h"
#include "ui/DialogFixture.h"
#include "ui/ReportFrameFixture.h"
#include "ui/frames/ReportFrames.h"
#include "ui/frames/ReportListFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <iterator>

namespace qfo::test {
namespace {

using ReportFrameMenuTest = TReportFrameFixture;

// A left press replaces the shown report in the same tab, while a middle press adds a tab, so the
// tab count goes 1, then 2, then stays 2.
TEST_F(ReportFrameMenuTest, AClickOnARowOpensItsSessionsAndAMiddleClickInANewTab) {
    OpenReport(8); // "Pages"
    PressRow(RowOf("/page1.html"), Qt::LeftButton);
    EXPECT_EQ(ShownType(), "SessionReport");
    // The parameter holds the file name in double quotes, and the 40 rows are the sessions of the
    // fixture's log that visited this page.
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "\"/page1.html\"");
    EXPECT_EQ(ShownReport()->RowCount(), 40);
    EXPECT_EQ(window->ReportTabCount(), 1);

    OpenReport(8);
    PressRow(RowOf("/page2.html"), Qt::MiddleButton);
    EXPECT_EQ(window->ReportTabCount(), 2);
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "\"/page2.html\"");

    // A press below the rows selects nothing and opens nothing.
    OpenReport(8);
    // Row -1 stands for a press below the last row; the shown type stays "Files", the type of node
    // 8's report.
    PressRow(-1, Qt::LeftButton);
    EXPECT_EQ(ShownType(), "Files");
    EXPECT_EQ(window->ReportTabCount(), 2);
}

TEST_F(ReportFrameMenuTest, EachFrameOffersItsOwnItemsBeforeTheCommonOnes) {
    struct TCase {
        int Node;
        const char* Selected; // the row selected, or null
        const char* Items;
    };
    // Each expected string lists the menu's texts joined by "|", with "-" for a separator and
    // "(off)" after a disabled item; with no row selected, every item except the separators shows
    // "(off)".
    const TCase cases[] = {
        {8, nullptr,
         "&Sessions(off)|&Hits(off)|&Queries(off)|-|Add to &Global Filters(off)|-|Any Report - Filter by "
         "Selected(off)|-"},
        {8, "/page0.html",
         "&Sessions|&Hits|&Queries|-|Add to &Global Filters|-|Any Report - Filter by Selected|-"},
        // Directories lead to their files.
        {12, nullptr,
         "&Sessions(off)|&Hits(off)|&Queries(off)|&Files(off)|-|Add to &Global Filters(off)|-|Any Report - "
         "Filter by Selected(off)|-"},
        // The queries lead to the queries only from their parts.
        {QueriesReportIndex, nullptr,
         "&Sessions(off)|&Hits(off)|&Files(off)|-|Any Report - Filter by Selected(off)|-"},
        {QueryPartsReportIndex, nullptr,
         "&Sessions(off)|&Hits(off)|&Files(off)|&Queries(off)|-|Any Report - Filter by Selected(off)|-"},
        // Regions lead to cities only.
        {RegionsReportIndex, nullptr,
         "&Sessions(off)|&Cities(off)|-|&Info on the Web(off)|-|Any Report - Filter by Selected(off)|-"},
        {DomainsReportIndex, "10.0.0.3",
         "&Sessions|-|Re&solve This|Res&olve Whole List|Manually &Edit Host Name|-|Add Selected to "
         "Spiders|-|Any "
         "Report - Filter by Selected|-"},
        // The lists of sessions and hits have items of their own and no "Any Report".
        {SessionsReportIndex, nullptr,
         "&Hits and details(off)|Sessions from &Host(off)|Sessions from &Referrer(off)|Sessions from "
         "Referrer "
         "&Group(off)|(Press and hold Shift to remove current parameters)(off)|-|&Go to Referrer(off)|-|"
         "Re&solve this(off)|Manually &Edit Host Name(off)|-"},
        {HitsReportIndex, nullptr, "Show &Session(off)|Sessions from &Host(off)|-|&Go to Referrer(off)|-"},
        // A referrer's page opens only from a web address.
        {16, "http://ref.example.org/from",
         "&Sessions|-|&Go to Referrer|-|Any Report - Filter by Selected|-"},
        {16, "javascript:alert(1)", "&Sessions|-|&Go to Referrer(off)|-|Any Report - Filter by Selected|-"},
        {27, nullptr,
         "&Sessions(off)|&Regions(off)|&Cities(off)|-|&Info on the Web(off)|-|Any Report - Filter by "
         "Selected(off)|-"},
        {42, nullptr,
         "&Sessions(off)|-|&Add Selected to Spiders(off)|-|Any Report - Filter by Selected(off)|-"},
        // Reports that are not tables keep the common items alone.
        {0, nullptr, "Any Report - Filter by Selected(off)|-"},
    };
    for (const TCase& test : cases) {
        // Every case opens its node over RefererLog. A null Selected passes -1, so no row is
        // selected.
        OpenReport(test.Node, RefererLog());
        Frame().SelectRow(test.Selected ? RowOf(test.Selected) : -1);
        EXPECT_EQ(PopupItems(), test.Items) << "node " << test.Node;
    }
}

TEST_F(ReportFrameMenuTest, TheDrillDownItemsCarryTheirReportsIconsAndSessionsIsTheDefault) {
    OpenReport(8);
    QMenu* popup = Frame().Popup();
    // Emitting aboutToShow directly lets the frame refresh its items and default action as before
    // a real pop-up, without opening the menu.
    emit popup->aboutToShow();
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), "&Sessions");
    for (QAction* action : popup->actions()) {
        // Only actions that carry data are checked for an icon.
        if (action->data().isValid()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }

    // "&Hits" filters the hits by the selected file.
    Frame().SelectRow(RowOf("/page0.html"));
    // Emitted again after the selection, so the items match the selected row before Hits is
    // triggered.
    emit popup->aboutToShow();
    for (QAction* action : popup->actions())
        if (action->text() == "&Hits")
            action->trigger();
    EXPECT_EQ(ShownType(), "LogItemsReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITEDFILE"), "\"/page0.html\"");
    EXPECT_EQ(ShownReport()->RowCount(), 40);
}

TEST_F(ReportFrameMenuTest, ASessionRowOpensItsHitsOrInTheReferrerColumnItsReferrer) {
    OpenReport(SessionsReportIndex, RefererLog());
    ASSERT_EQ(ShownReport()->RowCount(), 4);
    // Column 1 holds the host address, so the row is looked up in that column.
    PressRow(RowOf("10.0.0.1", 1), Qt::LeftButton);
    EXPECT_EQ(ShownType(), "LogItemsReport");
    EXPECT_EQ(ShownReport()->RowCount(), 2);

    // Only a web address goes to the browser; a session without a referrer leaves the item off.
    OpenReport(SessionsReportIndex);
    // The extra argument presses in column 7. Of the three sessions, only the one with a web
    // referrer reaches the shell, and the shown report stays the session list.
    PressRow(RowOf("10.0.0.1", 1), Qt::LeftButton, 7);
    PressRow(RowOf("10.0.0.2", 1), Qt::LeftButton, 7);
    PressRow(RowOf("10.0.0.3", 1), Qt::LeftButton, 7);
    EXPECT_EQ(shell.Opened, std::vector<std::string>{"http://ref.example.org/from"});
    EXPECT_EQ(ShownType(), "SessionReport");
    Frame().SelectRow(RowOf("10.0.0.3", 1));
    EXPECT_FALSE(Item("GotoReferrer1")->isEnabled());
    Frame().SelectRow(RowOf("10.0.0.2", 1));
    EXPECT_TRUE(Item("GotoReferrer1")->isEnabled());
    // The shift hint stays disabled even with a row selected.
    EXPECT_FALSE(Item("ShiftHint1")->isEnabled());
}

TEST_F(ReportFrameMenuTest, SessionsFromTheHostKeepTheParametersUnlessShiftIsHeld) {
    OpenReport(8, RefererLog()); // "Pages"
    PressRow(RowOf("/page1.html"), Qt::LeftButton);
    ASSERT_EQ(ShownType(), "SessionReport");
    const auto fromHost = [&](Qt::KeyboardModifiers held) {
        window->SelectReport(8, false, false);
        PressRow(RowOf("/page1.html"), Qt::LeftButton);
        Frame().SelectRow(RowOf("10.0.0.2", 1));
        QWidget target;
        QTest::mouseClick(&target, Qt::LeftButton, held);
        Item("Domainsessions1")->trigger();
        QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier);
        return std::pair(std::string(ShownReport()->Params.Value("VISITORIP")),
                         std::string(ShownReport()->Params.Value("VISITEDFILE")));
    };
    // Without Shift, the new report keeps VISITEDFILE and adds VISITORIP; with Shift, only the
    // host remains.
    EXPECT_EQ(fromHost(Qt::NoModifier), std::pair(std::string("10.0.0.2"), std::string("\"/page1.html\"")));
    EXPECT_EQ(fromHost(Qt::ShiftModifier), std::pair(std::string("10.0.0.2"), std::string()));

    // The hits list leads to the session of a hit and to the sessions of its host.
    OpenReport(HitsReportIndex);
    ASSERT_EQ(ShownReport()->RowCount(), 7);
    Frame().SelectRow(RowOf("10.0.0.1", 1));
    // In the hits list, triggering the item shows that hit's session as a hits report of 2 rows,
    // and the item then hides.
    EXPECT_TRUE(Item("SeeSession1")->isVisible());
    Item("SeeSession1")->trigger();
    EXPECT_EQ(ShownType(), "LogItemsReport");
    EXPECT_EQ(ShownReport()->RowCount(), 2);
    EXPECT_FALSE(Item("SeeSession1")->isVisible()) << "the session is shown already";

    OpenReport(HitsReportIndex);
    Frame().SelectRow(RowOf("10.0.0.2", 1));
    Item("Domainsessions1")->trigger();
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(ShownReport()->RowCount(), 2);
}

TEST_F(ReportFrameMenuTest, TheReferrerAndThePlaceOpenInTheBrowser) {
    OpenReport(16, RefererLog());
    Frame().SelectRow(RowOf("http://ref.example.org/from"));
    Item("GotoReferrer1")->trigger();
    Frame().SelectRow(RowOf("javascript:alert(1)"));
    Item("GotoReferrer1")->trigger();
    // Both rows trigger the item, but only the http referrer reaches the shell.
    EXPECT_EQ(shell.Opened, std::vector<std::string>{"http://ref.example.org/from"});

    OpenReport(27);
    ASSERT_GT(ShownReport()->RowCount(), 0);
    Frame().SelectRow(0);
    Item("InfoonWeb1")->trigger();
    ASSERT_EQ(shell.Opened.size(), 2u);
    // Info on the Web opens the search address built from the first cell of the place report, as
    // the shell's second entry.
    EXPECT_EQ(shell.Opened[1], WebSearchAddress(ShownReport()->CellText(0, 0)));
}

TEST_F(ReportFrameMenuTest, AFileJoinsTheGlobalFiltersAsTheDialogShapesIt) {
    struct TCase {
        int Node;
        const char* Row;
        const char* Choice; // the radio button clicked, or null for the one checked first
        bool FileOffered;
        const char* Entry;
    };
    const TCase cases[] = {
        {AllFilesReportIndex, "/page1.html", nullptr, true, "\"/page1.html\""},
        {AllFilesReportIndex, "/page1.html", "RadioButton3", true, "\"*.html\""},
        {12, "/", nullptr, false, "\"/*\""}, // "Directories"
    };
    for (const TCase& test : cases) {
        OpenReport(test.Node, RefererLog());
        Frame().SelectRow(RowOf(test.Row));
        const std::string before = CurrentProject.GetFileFilter();
        bool offered = false;
        WhenDialogShows([&](QDialog& dialog) {
            offered = Child<QRadioButton>(dialog, "RadioButton1").isEnabled();
            if (test.Choice)
                Child<QRadioButton>(dialog, test.Choice).click();
            EXPECT_FALSE(Child<QLineEdit>(dialog, "Edit1").isEnabled());
            Child<QPushButton>(dialog, "OKBtn").click();
        });
        // Queued as the No answer to the question asked after the filter is added, which the last
        // check expects to be ReanalyzeQuestion.
        prompter.YesNo.push_back(false);
        Item("AddtoGlobalFilters1")->trigger();
        EXPECT_EQ(offered, test.FileOffered) << test.Entry;
        // The entry is appended as "; -" plus the quoted text; for example, before + ";
        // -\"/page1.html\"".
        EXPECT_EQ(CurrentProject.GetFileFilter(), before + "; -" + test.Entry);
        EXPECT_EQ(prompter.Questions.back(), ReanalyzeQuestion);
    }
}

// The spider lists are the program's own: a test leaves them empty.
class AddSpiderTest : public ReportFrameMenuTest {
protected:
    ~AddSpiderTest() override {
        SpiderAgentList.LoadFromLines({});
        SpiderDomainList.LoadFromLines({});
    }
};

TEST_F(AddSpiderTest, TheEditedRowJoinsTheSpiderListAndItsFile) {
    struct TCase {
        int Node;
        const char* Row;
        const char* Item;
        const char* Typed;
        TSpiderList& List;
        // Gives the path of the spider file that fileText reads back.
        std::string (*FileName)();
    };
    const TCase cases[] = {
        {42, "Mozilla/5.0", "Addselectedtospiders1", "[mozilla/5.0]", SpiderAgentList, GetSpiderListFileName},
        {DomainsReportIndex, "10.0.0.3", "AddSelectedto1", "10.0.0.*", SpiderDomainList,
         GetSpiderDomainsFileName},
    };
    for (const TCase& test : cases) {
        OpenReport(test.Node, RefererLog());
        Frame().SelectRow(RowOf(test.Row));
        const auto fileText = [&] {
            // Opened in binary mode so that the "\r\n" line ends are read exactly as written.
            std::ifstream file(test.FileName(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        };
        // A cancel changes nothing.
        const std::string before = fileText();
        // With nothing queued in prompter.Inputs, the input box is cancelled; the prompt's text
        // still records the proposed entry.
        Item(test.Item)->trigger();
        EXPECT_EQ(test.List.Count(), 0);
        EXPECT_EQ(fileText(), before);
        // The box starts from the row's text in lower case.
        EXPECT_NE(prompter.Questions.back().find("[" + QString(test.Row).toLower().toStdString() + "]"),
                  std::string::npos)
            << prompter.Questions.back();

        // Answers the next input box with the typed entry.
        prompter.Inputs.push_back(test.Typed);
        Frame().SelectRow(RowOf(test.Row));
        Item(test.Item)->trigger();
        ASSERT_EQ(test.List.Count(), 1) << test.Item;
        EXPECT_EQ(test.List.Entries()[0].Text, test.Typed);
        // The flag is expected to be set in both cases, for the bracketed agent and for the masked
        // address.
        EXPECT_TRUE(test.List.Entries()[0].Flag) << "exact agent, address mask";
        // The saved file holds the entry followed by a CRLF line end.
        EXPECT_NE(fileText().find(std::string(test.Typed) + "\r\n"), std::string::npos) << fileText();
    }
}

} // namespace
} // namespace qfo::test
