/*
 * Tests the HTML export. It checks the cell, escaping and page builders on their own, then whole
 * exports of a small model whose log texts hold markup, quotes and percent codes. The fixture
 * registers all reports and hands the exporter hooks that record steps, questions and charts, and
 * that can stop the export or answer its question at chosen points. Each test runs an export into
 * a temporary folder and reads the files back. MarkupFaults checks table nesting and new-window
 * links. Two checks load the pages in a headless browser through a Python script and skip when no
 * browser starts.
 */
#include "reports/HtmlExport.h"

#include "TableReportFixture.h"
#include "model/BookmarkList.h"
#include "reports/AllReports.h"
#include "reports/HtmlPages.h"
#include "reports/ReportTree.h"
#include "support/LocaleScope.h"
#include "support/RunPython.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace qfo::test {
namespace {

namespace fs = std::filesystem;

TEST(HtmlPagesTest, CellsAreEscapedDecodedAndLinkedOnlyWhereSafe) {
    // In these cases, stems and the shown text of links have their percent codes decoded before
    // escaping, so /x%3Cscript%3E shows as &lt;script&gt;. An href keeps its codes and has only
    // its quotes escaped. Links are made for http, https and FTPS, in either case, but not for
    // javascript or data.
    const struct {
        const char* text;
        TCellKind kind;
        const char* line;
    } cases[] = {
        {"12.50%", TCellKind::Plain, "<td>12.50%</td>"},
        {"/a%20b.htm", TCellKind::Alternate, R"(<td class="alternate">/a b.htm</td>)"},
        // Text that is no address keeps its percent signs.
        {"50%20 off", TCellKind::Plain, "<td>50%20 off</td>"},
        {"  ", TCellKind::Header, R"(<td class="header">&nbsp;</td>)"},
        {"/x%3Cscript%3E", TCellKind::Plain, "<td>/x&lt;script&gt;</td>"},
        {"http://a.example/?q=%22x%22", TCellKind::Plain,
         R"(<td><a target="_blank" rel="noopener noreferrer" href="http://a.example/?q=%22x%22">http://a.example/?q=&quot;x&quot;</a></td>)"},
        {R"(https://a.example/"onmouseover="x)", TCellKind::Plain,
         R"(<td><a target="_blank" rel="noopener noreferrer" href="https://a.example/&quot;onmouseover=&quot;x">)"
         R"(https://a.example/&quot;onmouseover=&quot;x</a></td>)"},
        {"FTPS://files.example/", TCellKind::Plain,
         R"(<td><a target="_blank" rel="noopener noreferrer" href="FTPS://files.example/">FTPS://files.example/</a></td>)"},
        {"javascript://%0aalert(1)", TCellKind::Plain, "<td>javascript://%0aalert(1)</td>"},
        {"data://text/html,<b>", TCellKind::Plain, "<td>data://text/html,&lt;b&gt;</td>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellLine(c.text, c.kind), c.line) << c.text;
}

// HtmlEscape turns <, >, " and & into entities and keeps the apostrophe. Control bytes, tab and
// 0x7f each become a blank. A byte that is not valid UTF-8 is read as Latin-1 and re-encoded, so
// 0xE9 becomes C3 A9.
TEST(HtmlPagesTest, EscapingLeavesValidUtf8WithoutControlBytes) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {R"(<script>alert("x") & 'y'</script>)",
         "&lt;script&gt;alert(&quot;x&quot;) &amp; 'y'&lt;/script&gt;"},
        {"a\x01\tb\x7f", "a  b "},
        {"caf\xe9", "caf\xc3\xa9"},                 // a Latin-1 byte
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}, // UTF-8 stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlEscape(c.text), c.escaped) << c.text;
}

// Names match exactly and case-sensitively. A picture counts only as digits followed by .png, so
// photo.png, .png and 1.png.bak do not count.
TEST(HtmlPagesTest, OnlyTheExportsOwnFilesCountAsOldReports) {
    for (const char* name : {"index.html", "style.css", "tree.html", "report.html", "0.png", "42.png"})
        EXPECT_TRUE(IsExportFileName(name)) << name;
    for (const char* name : {"notes.txt", "photo.png", ".png", "index.htm", "1.png.bak", "Index.html"})
        EXPECT_FALSE(IsExportFileName(name)) << name;
}

// A list of a given number of rows for the row limit.
class TCountedRows final : public TReportRows {
public:
    explicit TCountedRows(int rows)
        : rows_(rows) {}
    int RowCount() const override { return rows_; }
    int ColumnCount() const override { return 2; }
    // The blank second caption checks that an empty-looking header cell prints &nbsp;.
    std::string ColumnCaption(int column) const override { return column == 0 ? "Page" : " "; }
    std::string CellText(int row, int column) const override {
        return column == 0 ? "/p" + std::to_string(row) : "1";
    }
    std::string StatusText() const override { return "Pages: 3    Total: <9>"; }

private:
    int rows_;
};

TEST(HtmlPagesTest, ReportSectionHoldsAtMostFiftyRowsAndTheStatusLine) {
    // 120 rows are cut to 50, 3 stay 3, and 0 gives the "No data!" heading in place of a table.
    for (const auto& [rows, shown] : {std::pair{120, 50}, std::pair{3, 3}, std::pair{0, 0}}) {
        TCountedRows list(rows);
        std::vector<std::string> lines;
        // The first field becomes the anchor name, the second the escaped heading and the fourth
        // the description line.
        AppendReportLines({7, "Pages <all>", false, "Help & more", &list, "Files", false}, lines);
        EXPECT_EQ(lines.front(), R"(<div class="one-report"><h2><a name="7"></a>Pages &lt;all&gt;</h2>)");
        EXPECT_EQ(lines[1], R"(<p class="desc">Help &amp; more</p>)");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "<tr>"), shown) << rows;
        EXPECT_EQ(lines.back(), "</div>");
        if (rows == 0) {
            EXPECT_EQ(lines[2], "<h3>No data!</h3>");
            continue;
        }
        EXPECT_NE(std::find(lines.begin(), lines.end(), R"(<td class="header" width="80%">Page</td>)"),
                  lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), R"(<td class="header">&nbsp;</td>)"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), R"(<td class="alternate">/p1</td>)"), lines.end());
        // The status line comes just before the closing </div>. Its run of four blanks becomes
        // <br/>, and its angle brackets are escaped.
        EXPECT_EQ(lines[lines.size() - 2], "<p>Pages: 3<br/>Total: &lt;9&gt;</p>");
    }
}

TEST(HtmlPagesTest, PagesEndLinesWithCrLf) {
    for (const std::string& page : {IndexPage(), StyleSheet(), TreePage({"<h3>x</h3>"}), ReportPage({})}) {
        for (std::size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1))
            ASSERT_EQ(page[at - 1], '\r');
        EXPECT_TRUE(page.ends_with("\r\n"));
    }
    // TreePage puts each given line on its own CRLF line after <body>, ahead of the <br/><center>
    // that follows.
    EXPECT_NE(TreePage({"<h3>x</h3>"}).find("<body>\r\n<h3>x</h3>\r\n<br/><center>"), std::string::npos);
}

// The markup faults of a page: a table, row or cell opened where it cannot stand, closed out of order or
// left open, and a link to a new window that hands the window the page (no rel="noopener noreferrer").
std::vector<std::string> MarkupFaults(const std::string& page) {
    // Walks every tag in order and keeps a stack of the open table, tr and td tags. Other tags
    // matter only for the link check.
    std::vector<std::string> faults;
    std::vector<std::string> open;
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        const std::size_t end = page.find('>', at);
        if (end == std::string::npos) {
            faults.emplace_back("a tag without its end");
            break;
        }
        std::string tag = page.substr(at + 1, end - at - 1);
        // Lowercased so that <TABLE> and </table> match.
        std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool closing = tag.starts_with('/');
        // The name runs to the first blank. With no blank, find_first_of gives npos and substr
        // takes the rest, so "img/" becomes a name that is skipped below.
        const std::string name = tag.substr(closing, tag.find_first_of(" \t\r\n", closing) - closing);
        if (name == "a" && tag.find(R"(target="_blank")") != std::string::npos &&
            tag.find(R"(rel="noopener noreferrer")") == std::string::npos)
            faults.push_back("<" + tag + ">");
        if (name != "table" && name != "tr" && name != "td")
            continue;
        const std::string parent = open.empty() ? "" : open.back();
        // A closing tag that does not match the top of the stack is a fault and pops nothing. In
        // <table><tr><td>x</tr></td></table>, the </tr> meets td, </td> pops td, and </table>
        // meets tr, so both table and tr are then also reported left open.
        if (closing) {
            if (parent != name)
                faults.push_back("</" + name + "> inside <" + parent + ">");
            else
                open.pop_back();
            continue;
        }
        // A table may not stand straight in a table or a row, a row needs a table, and a cell
        // needs a row. At top level the parent is empty, so a table may stand there but a row or a
        // cell may not.
        const bool placed =
            name == "table" ? parent != "table" && parent != "tr" : parent == (name == "tr" ? "table" : "tr");
        if (!placed)
            faults.push_back("<" + name + "> inside <" + parent + ">");
        // A misplaced tag is still pushed, so its own end tag closes it without a second fault.
        open.push_back(name);
    }
    for (const std::string& name : open)
        faults.push_back("<" + name + "> left open");
    return faults;
}

TEST(HtmlPagesTest, MarkupFaultsAreFound) {
    const struct {
        const char* page;
        bool sound;
    } cases[] = {
        {"<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>", true},
        {R"(<a target="_blank" rel="noopener noreferrer" href="x">x</a><a target="report" href="y">)", true},
        {R"(<TABLE cellspacing="0"><TR><TD>x</td></tr></table>)", true},
        {"<table><img/>", false},                             // left open
        {"<table><table><tr><td>x</td></tr></table>", false}, // a table straight in a table
        {"<table><td>x</td></table>", false},                 // a cell outside a row
        {"<table><tr><td>x</tr></td></table>", false},        // crossed ends
        {R"(<a target="_blank" href="http://a.example/">)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkupFaults(c.page).empty(), c.sound) << c.page;
}

// The smallest valid PNG picture: one white pixel.
constexpr unsigned char OnePixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xd7, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0xdc, 0xcc, 0x59,
    0xe7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Every export reads three identical sessions. Each holds a hit from a referrer whose address
// holds quotes and tags, a stem that reads as a script, and a percent-coded stem.
class HtmlExportTest : public TableReportFixture {
protected:
    HtmlExportTest() {
        RegisterAllReports(registry);
        TRefererItem* hostile = Referer(R"(https://r.example/?q="<b>x</b>")");
        for (int i = 0; i < 3; ++i)
            Session({{0, "/index.htm", 1000, 0, hostile},
                     {5, R"(/a<script>alert("x")</script>.htm)", 500},
                     {9, "/b%20c.htm", 100}},
                    nullptr, 40000 + i);
        FinishSessions();
    }

    THtmlExportHooks Hooks() {
        THtmlExportHooks hooks;
        // Writes the one-pixel picture only for reports with chart entries and counts them.
        // Returning false means no chart was written.
        hooks.WriteChart = [this](const TReport& report, const std::string&, const std::string& fileName) {
            if (report.ChartEntries().empty())
                return false;
            std::ofstream(fileName, std::ios::binary)
                .write(reinterpret_cast<const char*>(OnePixelPng), sizeof OnePixelPng);
            ++charts;
            return true;
        };
        // Records each step as done and total. It returns false from the step where done reaches
        // stopAt, and stopAt -1 never stops.
        hooks.Step = [this](int done, int total) {
            steps.emplace_back(done, total);
            return stopAt < 0 || done < stopAt;
        };
        // Records the question and returns the fixture's answer. As the tests below show, 1
        // deletes old reports, 0 keeps them and -1 stops the export.
        hooks.AskDeleteOldReports = [this](const std::string& question) {
            questions.push_back(question);
            return answer;
        };
        // Every error lets the export go on.
        hooks.ContinueAfterError = [](const std::string&) { return true; };
        return hooks;
    }

    TExportOutcome Export(const std::string& folder, bool keepParameters = true) {
        // Each run gets a new exporter with fresh hooks over the fixture's window, registry, model
        // and bookmarks.
        THtmlExport exporter(window, registry, &model(), &bookmarks, Hooks());
        return exporter.Run(folder, TParamList(), keepParameters);
    }

    // A bookmark of "All files" showing only the files of the mask.
    void AddBookmark(const std::string& name, const std::string& mask) {
        // Node 7 is "All files". The bookmark narrows it with SHOWONLYFILES and names it with
        // REPORTDESC.
        TParamList params = ReportNodeParams(7);
        params.SetValue("SHOWONLYFILES", mask);
        params.SetValue("REPORTDESC", name);
        bookmarks.Add(std::make_unique<TBookmarkItem>(name, params.Text(), 28));
    }

    // The report page's section of the node: from its anchor to the end of its box.
    static std::string Section(const std::string& page, int index) {
        // Empty when the anchor is missing. Otherwise the text from the anchor up to, but not
        // including, the next </div>.
        const std::size_t start = page.find("<a name=\"" + std::to_string(index) + "\">");
        if (start == std::string::npos)
            return {};
        return page.substr(start, page.find("</div>", start) - start);
    }

    static std::string Read(const std::string& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TLocaleScope locale;
    TTempFolder folder;
    int charts = 0;
    int stopAt = -1;
    int answer = 1;
    std::vector<std::pair<int, int>> steps;
    std::vector<std::string> questions;
    TBookmarkList bookmarks;
};

TEST_F(HtmlExportTest, WritesTheSiteIntoANewFolderWithItsParents) {
    const std::string site = folder / "a/b/site";
    // The folder and its two parents do not exist yet, so the export makes them and asks no
    // question.
    ASSERT_EQ(Export(site), TExportOutcome::Done);
    EXPECT_TRUE(questions.empty());
    for (const char* name : {"index.html", "tree.html", "report.html", "style.css"})
        EXPECT_TRUE(fs::exists(site + "/" + name)) << name;
    EXPECT_GT(charts, 0);
    ASSERT_FALSE(steps.empty());
    // Steps count from 0, so the last done is one less than the total.
    EXPECT_EQ(steps.back().first + 1, steps.back().second);

    const std::string tree = Read(site + "/tree.html");
    EXPECT_NE(tree.find(R"(<h3><a target="report" href="report.html#0">Overview</a></h3>)"),
              std::string::npos);
    EXPECT_NE(tree.find(R"(<h4><a target="report" href="report.html#24">Paths</a></h4>)"), std::string::npos);
    // The sessions and hits reports are left out of both pages.
    for (const char* anchor : {"report.html#40\"", "report.html#41\""})
        EXPECT_EQ(tree.find(anchor), std::string::npos) << anchor;
    const std::string report = Read(site + "/report.html");
    EXPECT_EQ(report.find(R"(<a name="40">)"), std::string::npos);
    // The script-like stem appears only escaped, and the percent-coded stem appears decoded.
    EXPECT_EQ(report.find("<script"), std::string::npos);
    EXPECT_NE(report.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(report.find("/b c.htm"), std::string::npos);
}

TEST_F(HtmlExportTest, EachBookmarkIsAReportWithItsOwnParameters) {
    AddBookmark("Index <only>", "/index*");
    AddBookmark("B files", "/b*");
    // Here the keepParameters argument is false. The two bookmarks follow the Bookmarks group as
    // nodes 44 and 45 in the tree.
    ASSERT_EQ(Export(folder.Path().string(), false), TExportOutcome::Done);

    const std::string tree = Read(folder / "tree.html");
    for (const char* line : {R"(<h3><a target="report" href="report.html#43">Bookmarks</a></h3>)",
                             R"(<h4><a target="report" href="report.html#44">Index &lt;only&gt;</a></h4>)",
                             R"(<h4><a target="report" href="report.html#45">B files</a></h4>)"})
        EXPECT_NE(tree.find(line), std::string::npos) << line;
    const std::string report = Read(folder / "report.html");
    // "Bookmarks" holds reports now: a group heading alone.
    EXPECT_EQ(Section(report, 43), "<a name=\"43\"></a>Bookmarks</h1>\r\n");
    const struct {
        int index;
        const char* heading;
        const char* shown;
        const char* hidden;
    } cases[] = {
        {7, "All files</h2>", "/b c.htm", nullptr},
        {44, "Index &lt;only&gt;</h2>", "/index.htm", "/b c.htm"},
        {45, "B files</h2>", "/b c.htm", "/index.htm"},
    };
    // Node 7 shows every file, node 44 only /index*, and node 45 only /b*. None of them may be
    // empty.
    for (const auto& c : cases) {
        const std::string section = Section(report, c.index);
        EXPECT_NE(section.find(c.heading), std::string::npos) << section;
        EXPECT_NE(section.find(c.shown), std::string::npos) << section;
        if (c.hidden) {
            EXPECT_EQ(section.find(c.hidden), std::string::npos) << section;
        }
        EXPECT_EQ(section.find("No data!"), std::string::npos) << section;
    }
    // One step per exported node, bookmarks included.
    EXPECT_EQ(steps.back().second, static_cast<int>(THtmlExport::ExportedNodes(&bookmarks).size()));
}

TEST_F(HtmlExportTest, EveryPageClosesItsTablesAndOpensNewWindowsWithoutAHandle) {
    ASSERT_EQ(Export(folder.Path().string()), TExportOutcome::Done);
    ASSERT_GT(charts, 0);
    const std::string report = Read(folder / "report.html");
    // Reports with a chart and a table, and cells that link to another site.
    EXPECT_NE(report.find(R"(.png"/></center>)"), std::string::npos);
    EXPECT_NE(report.find(R"(href="https://r.example/?q=&quot;&lt;b&gt;x&lt;/b&gt;&quot;")"),
              std::string::npos);
    for (const char* name : {"index.html", "tree.html", "report.html"})
        EXPECT_EQ(MarkupFaults(Read(folder / name)), std::vector<std::string>{}) << name;
}

TEST_F(HtmlExportTest, ReplacesOnlyItsOwnFilesInAFolderHoldingOthers) {
    // Two files belong to someone else. 99.png is named like an export picture that this export
    // does not write, and report.html is a file the export writes again.
    for (const char* name : {"notes.txt", "photo.png", "99.png", "report.html"})
        std::ofstream(folder / name) << "old";
    // The export runs twice, answering No and then Yes. The question comes each time because the
    // folder is not empty.
    for (const int given : {0, 1}) {
        answer = given;
        questions.clear();
        ASSERT_EQ(Export(folder.Path().string()), TExportOutcome::Done);
        ASSERT_EQ(questions.size(), 1U);
        EXPECT_EQ(questions[0],
                  "Folder " + folder.Path().string() + "/ is not empty. Do you want to delete old reports?");
        EXPECT_EQ(Read(folder / "notes.txt"), "old");
        EXPECT_EQ(Read(folder / "photo.png"), "old");
        EXPECT_NE(Read(folder / "report.html"), "old");
        // "No" keeps a picture that this export does not write again; "Yes" deletes it.
        EXPECT_EQ(fs::exists(folder / "99.png"), given == 0) << given;
    }
}

TEST_F(HtmlExportTest, CancelAndStopWriteNoPages) {
    std::ofstream(folder / "notes.txt") << "mine";
    // -1 cancels at the question, before any step.
    answer = -1;
    EXPECT_EQ(Export(folder.Path().string()), TExportOutcome::Stopped);
    EXPECT_TRUE(steps.empty());
    answer = 0;
    // The export stops when done reaches 3, after steps 0 to 3, which makes four calls. No page is
    // written, and the other file stays.
    stopAt = 3;
    EXPECT_EQ(Export(folder.Path().string()), TExportOutcome::Stopped);
    EXPECT_EQ(steps.size(), 4U);
    EXPECT_FALSE(fs::exists(folder / "report.html"));
    EXPECT_EQ(Read(folder / "notes.txt"), "mine");
}

TEST_F(HtmlExportTest, AFolderThatCannotBeMadeSaysSo) {
    // A plain file where a folder must go makes that folder impossible to create.
    std::ofstream(folder / "file") << "x";
    try {
        Export(folder / "file/site");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot create directory");
    }
}

// The start of a browser check: the site's folder from the first argument, a skip when chromium cannot start.
constexpr const char* BrowserStart = R"PY(
import os, re, subprocess, sys
site = sys.argv[1]
try:
    subprocess.run(["chromium", "--version"], capture_output=True, timeout=20, check=True)
except Exception as error:
    print("SKIP chromium cannot start:", error); sys.exit(0)
)PY";

// Loads every page of the site in a real browser and checks what it made of them: each page loads, each
// link and picture inside the site points at a file (and an anchor) that is there, the given texts show, and
// no log text became markup.
constexpr const char* BrowserCheck = R"PY(
from html.parser import HTMLParser
class Page(HTMLParser):
    def __init__(self):
        super().__init__(); self.refs = []; self.names = set(); self.scripts = 0; self.text = []
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script": self.scripts += 1
        for key in ("href", "src"):
            if key in attrs and tag in ("a", "img", "frame", "link"): self.refs.append(attrs[key])
        if tag == "a" and "name" in attrs: self.names.add(attrs["name"])
    def handle_data(self, data): self.text.append(data)
pages = {}
for name in ("index.html", "tree.html", "report.html"):
    dom = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
                          "file://" + os.path.join(site, name)], capture_output=True, text=True, timeout=60).stdout
    if "<html" not in dom: print("NOT LOADED", name); sys.exit(1)
    page = Page(); page.feed(dom); pages[name] = page
for name, page in pages.items():
    if page.scripts: print("SCRIPT IN", name); sys.exit(1)
    for ref in page.refs:
        if "://" in ref: continue
        target, _, anchor = ref.partition("#")
        if not os.path.isfile(os.path.join(site, target)): print("MISSING", name, ref); sys.exit(1)
        if anchor and anchor not in pages[target].names: print("NO ANCHOR", name, ref); sys.exit(1)
text = "".join(pages["report.html"].text)
for expected in sys.argv[2:]:
    if expected not in text: print("MISSING TEXT", expected); sys.exit(1)
print("TEXT" if 'alert("x")' in text else "NO TEXT")
)PY";

// The bookmark's name holds angle brackets and must show as text in the report page. The script
// prints TEXT when alert("x") is read as page text. Because "NO TEXT" also contains "TEXT", both
// checks below are needed.
TEST_F(HtmlExportTest, TheSiteLoadsInABrowserWithLogTextAsText) {
    AddBookmark("Index <only>", "/index*");
    ASSERT_EQ(Export(folder.Path().string()), TExportOutcome::Done);
    const TPythonResult result =
        RunPython(std::string(BrowserStart) + BrowserCheck, {folder.Path().string(), "Index <only>"});
    // A SKIP line means the browser could not start, so the test is skipped rather than failed.
    if (result.Output.starts_with("SKIP"))
        GTEST_SKIP() << result.Output;
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    EXPECT_NE(result.Output.find("TEXT"), std::string::npos) << result.Output;
    EXPECT_EQ(result.Output.find("NO TEXT"), std::string::npos) << result.Output;
}

// Rows of long texts: an address of 2,000 characters without a blank, right-to-left words, a long name.
class TLongCells final : public TReportRows {
public:
    int RowCount() const override { return 3; }
    // Six columns: the page, then five measures that each read "1,234,567".
    int ColumnCount() const override { return 6; }
    std::string ColumnCaption(int column) const override {
        return column == 0 ? "Page" : "Measure " + std::to_string(column);
    }
    std::string CellText(int row, int column) const override {
        if (column > 0)
            return "1,234,567";
        if (row == 0)
            return "/" + std::string(2000, 'a');
        if (row == 1)
            return std::string(40, ' ') + "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d";
        return "/shop/" + std::string(300, 'b') + "/index.htm";
    }
    std::string StatusText() const override { return "Pages: 3"; }
};

// Lays the report page out in a real browser as wide as the report's frame beside the tree at 1280 pixels,
// and tells the smallest font size of any text and how far the widest element reaches past the page.
constexpr const char* LayoutCheck = R"PY(
page = open(os.path.join(site, "report.html"), encoding="utf-8").read()
probe = """<script>
let least = 1000, beyond = 0;
const width = document.documentElement.clientWidth;
for (const e of document.querySelectorAll("body *")) {
  if ([...e.childNodes].some(n => n.nodeType == 3 && n.textContent.trim()))
    least = Math.min(least, parseFloat(getComputedStyle(e).fontSize));
  beyond = Math.max(beyond, e.getBoundingClientRect().right - width);
}
document.body.setAttribute("data-layout", least + " " + beyond);
</script>"""
open(os.path.join(site, "probe.html"), "w", encoding="utf-8").write(page.replace("</body>", probe + "</body>"))
dom = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--window-size=1030,800",
                      "--dump-dom", "file://" + os.path.join(site, "probe.html")],
                     capture_output=True, text=True, timeout=60).stdout
found = re.search(r'data-layout="([^"]*)"', dom)
print("LAYOUT", found.group(1) if found else "none")
)PY";

TEST(HtmlPagesTest, TheReportPageReadsAtItsFramesWidth) {
    TTempFolder folder;
    TLongCells rows;
    std::vector<std::string> lines;
    // Writes only the report page and its style sheet. The layout script loads report.html, which
    // reads style.css beside it.
    AppendReportLines({3, "Pages", false, "Which pages were seen.", &rows, "Files", false}, lines);
    std::ofstream(folder / "report.html", std::ios::binary) << ReportPage(lines);
    std::ofstream(folder / "style.css", std::ios::binary) << StyleSheet();
    const TPythonResult result = RunPython(std::string(BrowserStart) + LayoutCheck, {folder.Path().string()});
    if (result.Output.starts_with("SKIP"))
        GTEST_SKIP() << result.Output;
    std::istringstream layout(result.Output);
    std::string word;
    double least = 0;
    // Starting values that fail both checks, so output without a readable layout line fails.
    double beyond = 1e9;
    layout >> word >> least >> beyond;
    ASSERT_EQ(word, "LAYOUT") << result.Output;
    // The smallest text must be at least 10 px, and no element may reach past the frame's right
    // edge.
    EXPECT_GE(least, 10) << result.Output;
    EXPECT_LE(beyond, 0) << "the page runs past the frame's right edge: " << result.Output;
}

} // namespace
} // namespace qfo::test
