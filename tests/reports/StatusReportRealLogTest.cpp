/*
 * Parses a real Apache log line by line, builds a model from the parsed hits, then runs the status
 * report over CurrentModel and checks the hit count of each status. The builder lives in its own
 * block and is finished before the report manager is made over CurrentModel.get(). At the end the
 * test resets CurrentModel and empties StatusNameList, both shared across tests, so later tests
 * start from nothing.
 */
#include "ReportFakes.h"
#include "loading/LogFileLines.h"
#include "loading/building/BuilderFromLogFile.h"
#include "loading/parsing/LogLineParser.h"
#include "model/IntIDList.h"
#include "model/QuarryModel.h"
#include "reports/StatusReport.h"

#include <gtest/gtest.h>
#include <map>

namespace qfo {
namespace {

// The status report over a real Apache log of 10,000 lines counts each status as often as the log holds
// it (counted apart from this program).
TEST(StatusReportOnARealLog, CountsEveryStatusOfTheLog) {
    const auto lines = test::ReadLogLines(test::RealLogPath("elastic/apache_logs"));
    // The line count guards that the expected file was read before any figure is checked.
    ASSERT_EQ(lines.size(), 10000u);
    TLogLineParser parser(TLogParserOptions{});
    parser.Format = TLogLineParser::FormatApache;
    {
        TBuilderFromLogFile builder(TLogParserOptions{}, nullptr, nullptr,
                                    QFO_SOURCE_DATA "/SearchEngines.dat");
        // Lines that do not parse are skipped rather than counted.
        for (const std::string& line : lines)
            if (parser.ParseLine(line) == TParseResult::Parsed)
                builder.AddParsedHit(parser.LogData);
        builder.Finish();
    }
    test::TFakeWindow window;
    TReportRegistry registry;
    TReportManager manager(window, registry, CurrentModel.get());
    TStatusReport report(manager);
    // Parameter lines are separated by CR LF; SORT=2 with SORTDIR=-1 sorts by the count column,
    // highest first.
    report.SetParams(test::List("SORT=2\r\nSORTDIR=-1"), false);

    // A map keyed by status code compares the counts without regard to row order, which is checked
    // on its own below.
    std::map<std::string, std::string> counts;
    for (int row = 0; row < report.RowCount(); ++row)
        counts[report.CellText(row, 0)] = report.CellText(row, 2);
    EXPECT_EQ(counts, (std::map<std::string, std::string>{{"200", "9126"},
                                                          {"304", "445"},
                                                          {"404", "213"},
                                                          {"301", "164"},
                                                          {"206", "45"},
                                                          {"500", "3"},
                                                          {"416", "2"},
                                                          {"403", "2"}}));
    EXPECT_EQ(report.CellText(0, 0), "200");
    // The eight counts add up to 9126+445+213+164+45+3+2+2 = 10000, so every line of the log
    // parsed and was counted under a status.
    EXPECT_EQ(report.StatusText(), "Items: 8    Hits: 10000");
    // Shared state is reset so no later test sees this model or the names the report may have
    // added to the list.
    CurrentModel.reset();
    StatusNameList.LoadFromLines({});
}

} // namespace
} // namespace qfo
