/*
 * Checks the file report over a fixed model of four sessions in each of its modes: stems filtered
 * by kind, directories and file types. SetUp builds the sessions through the table-report fixture
 * and gives every stem its directory and file type before the sessions are finished. Each test
 * then computes the report from a parameter text and compares its captions, row lines, status
 * text, drill-down masks, chart entries and sort order. The round-trip helper checks that each
 * row's drill-down selects exactly the sessions that the row counted.
 */
#include "reports/FileReport.h"

#include "DrillDownRoundTrip.h"
#include "TableReportFixture.h"
#include "reports/ReportRegistry.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using Strings = std::vector<std::string>;

class FileReportTest : public test::TableReportFixture {
protected:
    // A bounce with an image fetched twice, a visit of two pages and a download, a download alone, and a
    // page-tagged visit of a stem without extension.
    void SetUp() override {
        // Set before the sessions are built. The expected rows never list this stem, yet its 50
        // bytes count in the bandwidth total: 3172 + 1049376 + 4000 + 60 = 1056608 B, of which
        // /get/f.zip's 1048576 + 4000 = 1052576 B is the 99.62% shown.
        model().TagImageStem = Stem("/qfo_log/qfo_log.gif");
        // Each hit is given as an offset, the stem and its bytes, followed by the client and the
        // session's start.
        Session({{0, "/index.htm", 100}, {1, "/img/logo.gif", 2048}, {2, "/img/logo.gif", 1024}},
                Client("192.0.2.1"), 40000);
        Session({{0, "/index.htm", 500}, {5, "/docs/a.htm", 300}, {9, "/get/f.zip", 1048576}},
                Client("192.0.2.2"), 40001);
        Session({{0, "/get/f.zip", 4000}}, Client("192.0.2.3"), 40002);
        Session({{0, "/qfo_log/qfo_log.gif", 50}, {1, "/about", 10}}, Client("192.0.2.4"), 40003);
        // The directory and file-type modes group stems by what this call assigns, so every stem
        // gets it, the tagging stem included.
        for (TCsUriStemItem* stem : *model().Stems)
            stem->SetDirectoryAndFileType(*model().Directories, *model().FileTypes);
        FinishSessions();
    }
};

TEST_F(FileReportTest, StemsCountSessionsWithTheBytesOfTheirHits) {
    // VALUE picks the mode, and SORT=0 orders the rows by name. Bw/Sess divides a row's bytes by
    // its sessions: /get/f.zip has 1052576 B over 2 sessions, which is 526288 B, shown as 514.0
    // KB.
    const auto report = Compute<TFileReport>("VALUE=All files\r\nSORT=0");
    // Bounces for /index.htm: of its two sessions only the first is a bounce, because its one page
    // sits beside two image hits. That gives 1 and 50.00%, while /docs/a.htm's one session goes on
    // to a download and counts 0.
    EXPECT_EQ(Captions(*report),
              (Strings{"File", "Count", "%", "Bandwidth", "%", "Bw/Sess", "Bounces", "%"}));
    // The tagging image never shows; only page rows show bounces.
    EXPECT_EQ(Lines(*report), (Strings{
                                  "/about\t1\t25.00%\t10 B\t0.00%\t10 B\t-\t-",
                                  "/docs/a.htm\t1\t25.00%\t300 B\t0.03%\t300 B\t0\t0.00%",
                                  "/get/f.zip\t2\t50.00%\t1.0 MB\t99.62%\t514.0 KB\t-\t-",
                                  "/img/logo.gif\t1\t25.00%\t3.0 KB\t0.29%\t3.0 KB\t-\t-",
                                  "/index.htm\t2\t50.00%\t600 B\t0.06%\t300 B\t1\t50.00%",
                              }));
    EXPECT_EQ(report->StatusText(), "Files: 5    Sessions: 4");
    EXPECT_EQ(report->HelpContext(), 1350);
    // SelectionParams takes a row index. Row 4 of the name-sorted list is /index.htm, and its mask
    // is that stem in quotes.
    EXPECT_EQ(report->SelectionParams(4).Value("VISITEDFILE"), "\"/index.htm\"");
    EXPECT_EQ(report->FilterKind(), 0);
}

TEST_F(FileReportTest, KindsSkipSessionsAndStemsOfOtherKinds) {
    const struct {
        const char* value;
        Strings names;
        const char* status;
    } cases[] = {
        {"Pages", {"/docs/a.htm", "/index.htm"}, "Files: 2    Sessions: 2"},
        {"Files", {"/get/f.zip"}, "Files: 1    Sessions: 2"},
        // The tagged visit requested an image, the tagging image, which shows in no row.
        {"Images", {"/img/logo.gif"}, "Files: 1    Sessions: 2"},
        {"All files",
         {"/about", "/docs/a.htm", "/get/f.zip", "/img/logo.gif", "/index.htm"},
         "Files: 5    Sessions: 4"},
        {"pages",
         {"/about", "/docs/a.htm", "/get/f.zip", "/img/logo.gif", "/index.htm"},
         "Files: 5    Sessions: 4"}, // the value compares exactly
    };
    // A kind keeps only the sessions with a stem of that kind. Pages keeps sessions one and two.
    // Files keeps the two sessions with the download. Images keeps the bounce and the tagged
    // visit, which requested only the tagging image. The fourth case shows that a value differing
    // only in case falls back to every file.
    for (const auto& c : cases) {
        const auto report = Compute<TFileReport>(std::string("SORT=0\r\nVALUE=") + c.value);
        EXPECT_EQ(Names(*report), c.names) << c.value;
        EXPECT_EQ(report->StatusText(), c.status) << c.value;
    }
    // "%" of the image row refers only to the sessions that requested an image.
    EXPECT_EQ(Compute<TFileReport>("VALUE=Images")->CellText(0, 2), "50.00%");
}

TEST_F(FileReportTest, DirectoriesAndFileTypesGroupStemsAndDrillIntoExactMasks) {
    // The "/" row gathers /index.htm and /about: sessions one, two and four, so 3 of 4 is 75.00%.
    // Its bytes are 600 + 10 = 610 B, and 610 / 3 gives 203 B per session. /qfo_log/ never
    // appears.
    const auto directories = Compute<TFileReport>("VALUE=Directories\r\nSORT=0");
    EXPECT_EQ(Lines(*directories), (Strings{
                                       "/\t3\t75.00%\t610 B\t0.06%\t203 B\t-\t-",
                                       "/docs/\t1\t25.00%\t300 B\t0.03%\t300 B\t-\t-",
                                       "/get/\t2\t50.00%\t1.0 MB\t99.62%\t514.0 KB\t-\t-",
                                       "/img/\t1\t25.00%\t3.0 KB\t0.29%\t3.0 KB\t-\t-",
                                   }));
    EXPECT_EQ(directories->StatusText(), "Directories: 4    Sessions: 4");
    EXPECT_EQ(directories->HelpContext(), 1400);
    // Row 3 is /img/. A directory drills into two quoted patterns joined by |.
    EXPECT_EQ(directories->SelectionParams(3).Value("VISITEDFILE"), "\"/img/*\"|\"/img/*/*\"");
    EXPECT_EQ(directories->FilterKind(), 1);

    const auto types = Compute<TFileReport>("VALUE=File types\r\nSORT=0");
    // The empty type, from /about, sorts first.
    EXPECT_EQ(Names(*types), (Strings{"", ".gif", ".htm", ".zip"}));
    EXPECT_EQ(types->StatusText(), "File types: 4    Sessions: 4");
    EXPECT_EQ(types->HelpContext(), 1390);
    // The empty type's mask "*." is left unquoted. The other types are quoted and joined by | with
    // the tagging stem.
    EXPECT_EQ(types->SelectionParams(0).Value("VISITEDFILE"), "*.") << "stems without extension";
    EXPECT_EQ(types->SelectionParams(1).Value("VISITEDFILE"), "\"*.gif\"|\"/qfo_log/qfo_log.gif\"");
    EXPECT_EQ(types->SelectionParams(2).Value("VISITEDFILE"), "\"*.htm\"|\"/qfo_log/qfo_log.gif\"");
    EXPECT_EQ(types->FilterKind(), 2);
    // The empty type has no chart entry.
    EXPECT_EQ(types->ChartEntries().size(), 3u);
}

TEST_F(FileReportTest, DrillingIntoARowShowsExactlyItsSessions) {
    // Every mode is checked, so each kind of row, whether a stem, a directory or a type, must
    // select just the sessions it counted.
    for (const char* value : {"All files", "Pages", "Files", "Images", "Directories", "File types"}) {
        SCOPED_TRACE(value);
        const auto report = Compute<TFileReport>(std::string("VALUE=") + value);
        test::ExpectDrillDownsRoundTrip<TFileReport>(manager, *report, false);
    }
}

TEST_F(FileReportTest, HitLevelCountsOnlyTheHitsThatThePagesPass) {
    // Without HITLEVEL a session that passes brings all its stems.
    EXPECT_EQ(Names(*Compute<TFileReport>("VISITEDFILE=/docs/a.htm\r\nSORT=0")),
              (Strings{"/docs/a.htm", "/get/f.zip", "/index.htm"}));
    // With HITLEVEL=1 only the /docs/a.htm hit passes, so its row stands alone and its 300 B is
    // 100.00% of the bandwidth. Without HITLEVEL, session two also brings /get/f.zip and
    // /index.htm.
    const auto report = Compute<TFileReport>("VISITEDFILE=/docs/a.htm\r\nHITLEVEL=1\r\nSORT=0");
    EXPECT_EQ(Lines(*report), (Strings{"/docs/a.htm\t1\t100.00%\t300 B\t100.00%\t300 B\t0\t0.00%"}));
}

TEST_F(FileReportTest, ShowOnlyFilesMatchingNarrowsTheStemRowsAlone) {
    // The masks are separated by a comma and a blank, and /about matches exactly. The session
    // count stays 4, and row 2 column 3, the bandwidth of /index.htm, stays 600 B, so the filter
    // drops rows without changing the session count or a kept row's bytes.
    const auto report = Compute<TFileReport>("SHOWONLYFILES=*.htm, /about\r\nSORT=0");
    EXPECT_EQ(Names(*report), (Strings{"/about", "/docs/a.htm", "/index.htm"}));
    EXPECT_EQ(report->StatusText(), "Files: 3    Sessions: 4");
    EXPECT_EQ(report->CellText(2, 3), "600 B");
    // Directories and file types list everything.
    EXPECT_EQ(Compute<TFileReport>("VALUE=Directories\r\nSHOWONLYFILES=*.htm")->RowCount(), 4);
}

TEST_F(FileReportTest, MaskCharactersAndQuotesInDrillDownsAreLiteral) {
    // A model of this one session.
    Session({{0, "/odd dir/a\"b*?[1].htm", 1}}, Client("192.0.2.9"), 40010);
    // A stem made after SetUp needs its directory and type set here, just as SetUp did for its own
    // stems.
    Stem("/odd dir/a\"b*?[1].htm")->SetDirectoryAndFileType(*model().Directories, *model().FileTypes);
    FinishSessions();
    const auto stems = Compute<TFileReport>("VALUE=Pages\r\nSORT=0");
    // Each mask character is wrapped in brackets: " becomes [""] (doubled inside the brackets), *
    // becomes [*], ? becomes [?] and [ becomes [[]. The closing ] and the blank stay as they are,
    // and the whole mask is quoted.
    EXPECT_EQ(stems->SelectionParams(0).Value("VISITEDFILE"), "\"/odd dir/a[\"\"]b[*][?][[]1].htm\"");
    const auto directories = Compute<TFileReport>("VALUE=Directories\r\nSORT=0");
    EXPECT_EQ(directories->CellText(0, 0), "/odd dir/");
    EXPECT_EQ(directories->SelectionParams(0).Value("VISITEDFILE"), "\"/odd dir/*\"|\"/odd dir/*/*\"");
    test::ExpectDrillDownsRoundTrip<TFileReport>(manager, *stems, true);
    test::ExpectDrillDownsRoundTrip<TFileReport>(manager, *directories, true);
}

TEST_F(FileReportTest, SortsByEveryColumn) {
    const struct {
        const char* params;
        Strings names;
    } cases[] = {
        {"SORT=3\r\nSORTDIR=-1", {"/get/f.zip", "/img/logo.gif", "/index.htm", "/docs/a.htm", "/about"}},
        {"SORT=4\r\nSORTDIR=1", {"/about", "/docs/a.htm", "/index.htm", "/img/logo.gif", "/get/f.zip"}},
        {"SORT=5\r\nSORTDIR=-1", {"/get/f.zip", "/img/logo.gif"}},
        {"SORT=6\r\nSORTDIR=-1", {"/index.htm"}},
        {"SORT=7\r\nSORTDIR=-1", {"/index.htm"}},
        {"SORT=0\r\nSORTDIR=-1", {"/index.htm", "/img/logo.gif"}},
    };
    // The names are cut to the length of the expected list, so only the top rows are checked.
    // SORTDIR -1 sorts descending. For example, SORT=3 ranks bandwidth as 1052576, 3072, 600, 300
    // and 10 B, and SORT=5 ranks Bw/Sess as 526288 B ahead of 3072 B.
    for (const auto& c : cases) {
        Strings names = Names(*Compute<TFileReport>(c.params));
        names.resize(c.names.size());
        EXPECT_EQ(names, c.names) << c.params;
    }
}

TEST_F(FileReportTest, DrillDownItemsFollowTheMode) {
    // With no parameters the report is in stem mode. There the &Files item is the only one whose
    // first flag is false. In directory and type modes the test reads that flag as Visible, and
    // with no row (-1) the item is not Enabled.
    const std::vector<TDrillDownItem> stems = Compute<TFileReport>()->DrillDownItems(0);
    EXPECT_EQ(stems, (std::vector<TDrillDownItem>{{"&Sessions", 40, true, true},
                                                  {"&Hits", 41, true, true},
                                                  {"&Queries", 13, true, true},
                                                  {"&Files", 7, false, true}}));
    for (const char* value : {"Directories", "File types"}) {
        const auto report = Compute<TFileReport>(std::string("VALUE=") + value);
        EXPECT_TRUE(report->DrillDownItems(0)[3].Visible) << value;
        EXPECT_FALSE(report->DrillDownItems(-1)[3].Enabled) << value;
    }
}

TEST_F(FileReportTest, EmptyModelGivesNoRows) {
    // The manager is given the new empty model so that the report computes over it and not over
    // the fixture's sessions.
    CurrentModel = std::make_unique<TQuarryModel>();
    manager.SetModel(CurrentModel.get());
    const auto report = Compute<TFileReport>();
    EXPECT_EQ(report->RowCount(), 0);
    EXPECT_EQ(report->StatusText(), "Files: 0    Sessions: 0");
}

TEST_F(FileReportTest, RegisteredUnderItsType) {
    // A fresh registry; Names("Files") is true only once the file report has been registered in
    // it.
    TReportRegistry types;
    RegisterFileReport(types);
    EXPECT_TRUE(types.Names("Files"));
}

} // namespace
} // namespace qfo
