/*
 * Tests the static report tree: the parameter list each node index opens, registry-center settings
 * feeding node keys, NodeParamsKeeping, the tree entries with bookmarks appended, and the help
 * text per node. The settings test writes to the shared registry-center values and puts back the
 * values it changed.
 */
#include "reports/ReportTree.h"

#include "model/BookmarkList.h"
#include "model/RegistryCenter.h"
#include "reports/ReportHelpTexts.h"

#include <gtest/gtest.h>

namespace qfo::test {
namespace {

TEST(ReportTreeTest, NodesOpenTheirParameters) {
    const struct {
        int index;
        const char* params;
    } cases[] = {
        {0, "REPORTTYPE=OverviewReport\r\nREPORTINDEX=0\r\nREPORTDESC=Overview"},
        {5,
         "REPORTTYPE=TrendReport\r\nREPORTINDEX=5\r\nVALUE=Bps\r\nREPORTDESC=Bandwidth per second trend\r\n"
         "MOVINGAVERAGECOUNT=10\r\nSORT=0\r\nSORTDIR=1"},
        {19, "REPORTTYPE=SearchEnginePhrasesReport\r\nREPORTINDEX=19\r\nVALUE=Search Engine Phrases\r\n"
             "REPORTDESC=Search Engine Phrases\r\nSORT=2\r\nSORTDIR=-1"},
        {23, "REPORTTYPE=Paths\r\nREPORTINDEX=23\r\nVALUE=Exit pages\r\nREPORTDESC=Exit pages\r\nSORT=1\r\n"
             "SORTDIR=-1\r\nPATHINDEX=2\r\nPATHCOUNT=1"},
        {28, "REPORTTYPE=LocationReport\r\nREPORTINDEX=28\r\nVALUE=Regions\r\nREPORTDESC=Visitor regions\r\n"
             "IncludeUnknown=no\r\nLimitPercent=10\r\nSORT=1\r\nSORTDIR=-1"},
        {33,
         "REPORTTYPE=UserAgentReport\r\nREPORTINDEX=33\r\nVALUE=Browsers\r\nREPORTDESC=Visitor browsers\r\n"
         "IncludeUnknown=no\r\nLimitPercent=0\r\nSORT=1\r\nSORTDIR=-1"},
        {38,
         "REPORTTYPE=Files\r\nREPORTINDEX=38\r\nVALUE=All files\r\nREPORTDESC=Page not found (404 errors)\r\n"
         "SORT=1\r\nSORTDIR=-1\r\nVISITEDSTATUS=404\r\nHITLEVEL=1"},
        {41, "REPORTTYPE=LogItemsReport\r\nREPORTINDEX=41\r\nREPORTDESC=Hits\r\nSORT=0\r\nSORTDIR=1"},
        {1, ""},
        {43, ""},
        {44, ""},
        {-1, ""},
    };
    // Indexes 1 and 43 open empty lists, as do 44 and -1, which lie outside the 44 nodes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ReportNodeParams(c.index).Text(), c.params);
    }
    ASSERT_EQ(ReportNodes().size(), 44u);
    // Each node must be found again by its own Index, at its own address in ReportNodes.
    for (const TReportNode& node : ReportNodes())
        EXPECT_EQ(&node, FindReportNode(node.Index));
}

TEST(ReportTreeTest, SettingsFeedTheNodeKeysAndKeptParametersLoseTheListPosition) {
    TKeyValues& values = GetRegistryCenter().Values();
    values.SetValue("MovingAverage", 25);
    values.SetValue("CountriesIncludeUnknown", true);
    // The settings are read when the list is built: the values are changed back after building,
    // yet the lists keep 25 and yes.
    const TParamList trend = ReportNodeParams(2);
    const TParamList countries = ReportNodeParams(27);
    values.SetValue("MovingAverage", 10);
    values.SetValue("CountriesIncludeUnknown", false);
    EXPECT_EQ(trend.Value("MOVINGAVERAGECOUNT"), "25");
    EXPECT_EQ(countries.Value("IncludeUnknown"), "yes");

    // SELECTEDITEM and LISTSCROLLPOS are dropped and REPORTTYPE and VALUE take node 8's values.
    // DATEFILTERTYPE and MOVINGAVERAGECOUNT stay from the kept list, and node 8's remaining keys
    // follow them.
    const TParamList kept = NodeParamsKeeping(
        TParamList::FromText("REPORTTYPE=TrendReport\r\nVALUE=Visitors\r\nSELECTEDITEM=4\r\n"
                             "LISTSCROLLPOS=2\r\nDATEFILTERTYPE=range\r\nMOVINGAVERAGECOUNT=7"),
        8);
    EXPECT_EQ(kept.Text(),
              "REPORTTYPE=Files\r\nVALUE=Pages\r\nDATEFILTERTYPE=range\r\nMOVINGAVERAGECOUNT=7\r\n"
              "REPORTINDEX=8\r\nREPORTDESC=Visitors accessed page\r\nSORT=1\r\nSORTDIR=-1\r\nHITLEVEL=0");
}

TEST(ReportTreeTest, EntriesHoldTheBookmarksAndMarkTheSelection) {
    TBookmarkList bookmarks;
    bookmarks.Add(std::make_unique<TBookmarkItem>("My pages", "REPORTINDEX=8", 21));
    // The 44 node entries come first and the bookmark is appended as entry 44. Passing 44 as the
    // selection marks that bookmark and nothing else.
    const std::vector<TReportTreeEntry> entries = ReportTreeEntries(&bookmarks, 44);
    ASSERT_EQ(entries.size(), 45u);
    EXPECT_EQ(entries[1].Caption, "Traffic");
    EXPECT_TRUE(entries[1].Group);
    EXPECT_EQ(entries[1].Depth, 0);
    EXPECT_EQ(entries[2].Depth, 1);
    EXPECT_EQ(entries[43].Depth, 0);
    EXPECT_EQ(entries[44].Caption, "My pages");
    EXPECT_EQ(entries[44].Image, 21);
    EXPECT_EQ(entries[44].Bookmark, &bookmarks.GetItem(0));
    EXPECT_TRUE(entries[44].Selected);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.Selected; }), 1);
}

TEST(ReportTreeTest, HelpTexts) {
    EXPECT_TRUE(ReportHelpText(0).starts_with("Overview report gives you summary information"));
    EXPECT_TRUE(ReportHelpText(3).starts_with("This report shows total number of hits through the time"));
    EXPECT_TRUE(ReportHelpText(25).ends_with("(see help for more information) "));
    EXPECT_NE(ReportHelpText(17).find("i.e. "), std::string_view::npos);
    // These indexes, including the out-of-range 44 and -1, have no help text.
    for (int index : {1, 6, 14, 15, 21, 26, 36, 39, 43, 44, -1})
        EXPECT_EQ(ReportHelpText(index), "") << index;
    int withText = 0;
    for (const TReportNode& node : ReportNodes())
        withText += ReportHelpText(node.Index).empty() ? 0 : 1;
    // 35 of the 44 nodes carry a help text.
    EXPECT_EQ(withText, 35);
}

} // namespace
} // namespace qfo::test
