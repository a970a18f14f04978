#include "ui/output/ReportPrinter.h"

#include "support/RunPython.h"
#include "ui/WindowFixture.h"
#include "ui/output/PrintForm.h"

#include <QPrinter>
#include <QSpinBox>

namespace qfo::test {
namespace {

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

std::vector<std::string> PageTexts(const std::string& pdf) {
    const TPythonResult result = RunPython(PdfPages, {pdf});
    std::vector<std::string> pages;
    std::istringstream lines(result.Output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("PAGE "))
            pages.push_back(line);
    if (result.Output.starts_with("SKIP"))
        pages.push_back(result.Output);
    return pages;
}

TEST(ReportPrinterTest, LongListsBreakPagesUnderRepeatedHeadingsAndStopAtTheRowLimit) {
    TestApplication();
    TTempFolder folder;
    const std::string pdf = folder / "list.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        PrintReport(printer, TLongList(),
                    {"Report: Long list", "Quarry Fen Orbit, 2026", 8, 100, false, true});
    }
    const std::vector<std::string> pages = PageTexts(pdf);
    ASSERT_FALSE(pages.empty());
    if (pages[0].starts_with("SKIP"))
        GTEST_SKIP() << pages[0];
    ASSERT_GE(pages.size(), 2U);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::string& text = pages[page];
        EXPECT_NE(text.find("Report: Long list"), std::string::npos) << text;
        EXPECT_NE(text.find("Caption Amount"), std::string::npos) << text;
        EXPECT_NE(text.find("Quarry Fen Orbit, 2026 " + std::to_string(page + 1)), std::string::npos) << text;
    }
    const std::string& last = pages.back();
    EXPECT_NE(last.find("item99x 693"), std::string::npos) << last;
    for (const std::string& text : pages)
        EXPECT_EQ(text.find("item100x"), std::string::npos);
}

class PrintFormTest : public TWindowFixture {};

TEST_F(PrintFormTest, PrintsTheReportOnShowToAPdfFile) {
    CreateWindow();
    window->OpenProjectFile(WriteProject(SmallLog()));
    ASSERT_TRUE(CurrentModel);
    window->SelectReport(8, false, false);
    TPrintForm form(*window, *services_);
    const std::string pdf = home / "pages.pdf";
    form.Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Printer().setOutputFileName(QString::fromStdString(pdf));
    form.FontSize()->setValue(10);
    ASSERT_TRUE(form.Print());
    const std::vector<std::string> pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1U);
    if (pages[0].starts_with("SKIP"))
        GTEST_SKIP() << pages[0];
    EXPECT_NE(pages[0].find("Report: Pages"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("/page0.html"), std::string::npos) << pages[0];
}

} // namespace
} // namespace qfo::test
