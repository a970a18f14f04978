/*
 * Exercises the report printer. FitColumnWidths is checked alone; PrintReport then prints
 * synthetic row sources onto A4 portrait pages into PDF files, which Python scripts read back
 * through poppler's tools as text per page or as word boxes. Where the tools are missing, the
 * scripts print SKIP and the tests skip. A last test drives the print dialog with the report
 * selected in a window.
 */
#include "ui/output/ReportPrinter.h"

#include "support/RunPython.h"
#include "ui/WindowFixture.h"
#include "ui/output/PrintForm.h"

#include <QPrinter>
#include <QSpinBox>

namespace qfo::test {
namespace {

// In the third case the total is 600 against 400, so 200 too many; the first 300 loses 205 and
// becomes 95, the total of 395 fits, and the equally wide 290 is never touched.
TEST(FitColumnWidthsTest, TheWidestColumnShrinksRoundByRound) {
    const struct {
        std::vector<int> widths;
        int available;
        std::vector<int> fitted;
    } cases[] = {
        {{100, 50}, 200, {100, 50}},
        {{300, 100}, 300, {195, 100}},        // one round: 400 - 300 + 5
        {{300, 290, 10}, 400, {95, 290, 10}}, // the first of the widest alone shrinks
        {{300, 290}, 100, {80, 80}},          // the minimum stops the shrinking
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitColumnWidths(c.widths, c.available, 80), c.fitted) << c.available;
}

// Many rows of two columns, whose texts name their row.
class TLongList final : public TReportRows {
public:
    int RowCount() const override { return 500; }
    int ColumnCount() const override { return 2; }
    std::string ColumnCaption(int column) const override { return column == 0 ? "Caption" : "Amount"; }
    std::string CellText(int row, int column) const override {
        // The trailing x ends each name, so a search for one row can never match a longer number;
        // row 99 reads item99x with amount 693.
        return column == 0 ? "item" + std::to_string(row) + "x" : std::to_string(row * 7);
    }
};

// The text of each page of a PDF file, and its page count, from poppler's tools.
constexpr const char* PdfPages = R"PY(
import shutil, subprocess, sys
if not shutil.which("pdftotext"): print("SKIP poppler-utils missing"); sys.exit(0)
info = subprocess.run(["pdfinfo", sys.argv[1]], capture_output=True, text=True).stdout
pages = int([l for l in info.splitlines() if l.startswith("Pages:")][0].split()[1])
print("PAGES", pages)
for page in range(1, pages + 1):
    text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", sys.argv[1], "-"],
                          capture_output=True, text=True).stdout
    print("PAGE", page, " ".join(text.split()))
)PY";

// Keeps only the lines of the form PAGE n text; the script's PAGES count line does not match,
// since its fifth character is S rather than a blank.
std::vector<std::string> PageTexts(const std::string& pdf) {
    const TPythonResult result = RunPython(PdfPages, {pdf});
    std::vector<std::string> pages;
    std::istringstream lines(result.Output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("PAGE "))
            pages.push_back(line);
    // Without the tools there are no PAGE lines, so the SKIP text becomes the first and only
    // entry, which callers check.
    if (result.Output.starts_with("SKIP"))
        pages.push_back(result.Output);
    return pages;
}

// Prints the report on A4 portrait pages into a PDF file.
void PrintToPdf(const std::string& pdf, const TReportRows& report, const TPrintJob& job) {
    // High resolution, so text positions in the PDF follow the layout closely.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFileName(QString::fromStdString(pdf));
    PrintReport(printer, report, job);
}

TEST(ReportPrinterTest, LongListsBreakPagesUnderRepeatedHeadingsAndStopAtTheRowLimit) {
    TestApplication();
    TTempFolder folder;
    const std::string pdf = folder / "list.pdf";
    // Going by the checks below, the job's 100 caps the rows: the last page ends at row 99 and row
    // 100 never appears.
    PrintToPdf(pdf, TLongList(), {"Report: Long list", "Quarry Fen Orbit, 2026", 8, 100, false, true});
    const std::vector<std::string> pages = PageTexts(pdf);
    ASSERT_FALSE(pages.empty());
    if (pages[0].starts_with("SKIP"))
        GTEST_SKIP() << pages[0];
    // 100 rows at this size do not fit on one page.
    ASSERT_GE(pages.size(), 2U);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::string& text = pages[page];
        EXPECT_NE(text.find("Report: Long list"), std::string::npos) << text;
        EXPECT_NE(text.find("Caption Amount"), std::string::npos) << text;
        // The script joins all words with single blanks, so the footer and the page number read as
        // one phrase.
        EXPECT_NE(text.find("Quarry Fen Orbit, 2026 " + std::to_string(page + 1)), std::string::npos) << text;
    }
    const std::string& last = pages.back();
    EXPECT_NE(last.find("item99x 693"), std::string::npos) << last;
    for (const std::string& text : pages)
        EXPECT_EQ(text.find("item100x"), std::string::npos);
}

// Ten columns of long cells, too wide for a portrait page at any column's least width, and a chart.
class TWideList final : public TReportRows {
public:
    int RowCount() const override { return 6; }
    int ColumnCount() const override { return 10; }
    std::string ColumnCaption(int column) const override { return "Head" + std::to_string(column); }
    std::string CellText(int row, int column) const override {
        return "cell" + std::to_string(row) + "x" + std::to_string(column) + std::string(60, 'w');
    }
    std::vector<TChartEntry> ChartEntries() const override {
        return {{"first", 60, 0}, {"second", 30, 1}, {"third", 10, 2}};
    }
    std::int64_t ChartTotal() const override { return 100; }
};

// Every word of a PDF file's first page with its box, in points, after the page's width.
constexpr const char* PdfWords = R"PY(
import re, shutil, subprocess, sys
if not shutil.which("pdftotext"): print("SKIP poppler-utils missing"); sys.exit(0)
html = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", sys.argv[1], "-"],
                      capture_output=True, text=True).stdout
print("WIDTH", re.search(r'<page width="([0-9.]+)"', html).group(1))
for x0, y0, x1, y1, word in re.findall(
        r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>', html):
    print("WORD", word, x0, y0, x1, y1)
)PY";

// One word's box from pdftotext in points, with Top and Bottom measured down from the page's top.
struct TWordBox {
    std::string Text;
    double Left, Top, Right, Bottom;
};

TEST(ReportPrinterTest, WideTablesStayInsideTheMarginsUnderALegibleLegend) {
    TestApplication();
    TTempFolder folder;
    const std::string pdf = folder / "wide.pdf";
    PrintToPdf(pdf, TWideList(), {"Report: Wide list", "Quarry Fen Orbit, 2026", 8, 100, false, true});
    const TPythonResult result = RunPython(PdfWords, {pdf});
    if (result.Output.starts_with("SKIP"))
        GTEST_SKIP() << result.Output;
    std::istringstream lines(result.Output);
    double width = 0;
    std::vector<TWordBox> words;
    // The output is a WIDTH token and a number, then WORD followed by text and four numbers;
    // pdftotext's words hold no blanks, so operator>> reads each field.
    for (std::string kind; lines >> kind;) {
        if (kind == "WIDTH") {
            lines >> width;
        } else {
            TWordBox word;
            lines >> word.Text >> word.Left >> word.Top >> word.Right >> word.Bottom;
            words.push_back(word);
        }
    }
    ASSERT_GT(width, 0) << result.Output;
    // The page's right margin is 20 mm wide; the frame line ends there.
    const double rightEdge = width - 20 / 25.4 * 72 + 1;
    const auto find = [&words](const std::string& prefix) {
        return std::find_if(words.begin(), words.end(),
                            [&prefix](const TWordBox& word) { return word.Text.starts_with(prefix); });
    };
    for (int column = 0; column < 10; ++column) {
        const auto caption = find("Head" + std::to_string(column));
        ASSERT_NE(caption, words.end()) << "column " << column << "\n" << result.Output;
        // A caption cut short or broken over lines would not match in full.
        EXPECT_EQ(caption->Text, "Head" + std::to_string(column)) << "the whole caption shows";
        EXPECT_LE(caption->Right, rightEdge) << caption->Text;
    }
    for (const TWordBox& word : words)
        EXPECT_LE(word.Right, rightEdge) << word.Text;

    const auto cell = find("cell0x0");
    const auto legend = find("60.00%");
    ASSERT_NE(cell, words.end());
    ASSERT_NE(legend, words.end()) << result.Output;
    // The legend's text must be at least 90 percent as tall as a cell's.
    EXPECT_GE(legend->Bottom - legend->Top, 0.9 * (cell->Bottom - cell->Top))
        << "legend text as large as the list's";
}

class PrintFormTest : public TWindowFixture {};

TEST_F(PrintFormTest, PrintsTheReportOnShowToAPdfFile) {
    CreateWindow();
    window->OpenProjectFile(WriteProject(SmallLog()));
    ASSERT_TRUE(CurrentModel);
    window->SelectReport(8, false, false);
    TPrintForm form(*window, *services_, window.get());
    const std::string pdf = home / "pages.pdf";
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Printer().setOutputFileName(QString::fromStdString(pdf));
    form.FontSize()->setValue(10);
    // Printing is done by the dialog with its own settings, here at font size 10, into the PDF set
    // on its printer.
    ASSERT_TRUE(form.Print());
    const std::vector<std::string> pages = PageTexts(pdf);
    // A skipped run also yields exactly one entry, so this holds before the skip check.
    ASSERT_EQ(pages.size(), 1U);
    if (pages[0].starts_with("SKIP"))
        GTEST_SKIP() << pages[0];
    EXPECT_NE(pages[0].find("Report: Pages"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("/page0.html"), std::string::npos) << pages[0];
}

} // namespace
} // namespace qfo::test
