// The sample project's logs as the program reads them: unpacked by the reader thread, parsed line by line.
#include "loading/LogFileLines.h"
#include "loading/reading/FileReader.h"
#include "platform/FixedFormats.h"
#include "support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace qfo {
namespace {

using ::testing::IsEmpty;

// The lines of one archive entry.
struct TPart {
    std::string EntryName;
    std::vector<std::string> Lines;
};

// Reads an archive through the program's file reader into one text per entry. A buffer flagged
// NewPart starts the next entry, and the text gathered so far is split into lines for the entry
// before it.
std::vector<TPart> ReadParts(const std::string& archive, std::string& errors) {
    test::TTempFolder temp;
    TFileReader reader({{archive, ""}}, temp.Path());
    std::vector<TPart> parts;
    std::string text;
    const auto finishPart = [&] {
        // Text that arrives before any part has begun has no entry to go to and is dropped.
        if (!parts.empty())
            parts.back().Lines = test::SplitLogLines(text);
        text.clear();
    };
    while (const TSingleBuffer* buffer = reader.AcquireFilledBuffer()) {
        if (buffer->NewPart) {
            finishPart();
            // The temporary name is the entry's name followed by "-" and a number.
            const std::string name = std::filesystem::path(buffer->PartName).filename().string();
            // The last '-' ends the entry name; a name without '-' is kept whole, since rfind then
            // gives npos.
            parts.push_back({name.substr(0, name.rfind('-')), {}});
        }
        text.append(buffer->Data.get(), buffer->Length);
    }
    finishPart();
    // Errors are read only once every buffer has been taken.
    errors = reader.GetErrors();
    return parts;
}

TLogParserOptions ProgramOptions() {
    TLogParserOptions options;
    options.IndexFile = "index.html";
    options.ReadFixedDate = [](std::string_view text, TDateTime& value) {
        return TryFixedStrToDate(text, value);
    };
    options.ReadFixedTime = [](std::string_view text, TDateTime& value) {
        return TryFixedStrToTime(text, value);
    };
    return options;
}

TEST(ShippedSampleLogs, EveryLineOfEveryDayParses) {
    std::string errors;
    const std::vector<TPart> parts = ReadParts(QFO_SOURCE_DATA "/Example/vara_log.zip", errors);
    EXPECT_EQ(errors, "");
    ASSERT_EQ(parts.size(), 31u);
    std::size_t hits = 0;
    for (int day = 1; day <= 31; ++day) {
        const TPart& part = parts[day - 1];
        // Day 5 gives "ex090505.log": the added zero keeps each day at two digits.
        const std::string expectedName =
            "ex0905" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".log";
        ASSERT_EQ(part.EntryName, expectedName);
        TDateTime dayStart = 0;
        ASSERT_TRUE(TryEncodeDate(2009, 5, day, dayStart));
        TLogLineParser parser(ProgramOptions());
        std::size_t parsed = 0;
        std::vector<std::size_t> outsideTheDay;
        const auto problems = test::FeedLog(parser, part.Lines, [&](std::size_t lineNumber) {
            ++parsed;
            // The whole part of a date-time value is its day, so flooring a hit's time gives the
            // midnight TryEncodeDate made only when the hit falls on that day.
            if (std::floor(parser.LogData.Time) != dayStart)
                outsideTheDay.push_back(lineNumber);
        });
        EXPECT_EQ(parser.Format, TLogLineParser::FormatW3C) << part.EntryName;
        EXPECT_GT(parsed, 100u) << part.EntryName;
        // gtest builds the streamed message only when the check fails, so front() is reached only
        // when the list holds a problem.
        EXPECT_TRUE(problems.empty())
            << part.EntryName << ":" << problems.front().LineNumber << ": " << problems.front().Reason;
        EXPECT_THAT(outsideTheDay, IsEmpty()) << part.EntryName;
        hits += parsed;
    }
    ::testing::Test::RecordProperty("hits", static_cast<int>(hits));
}

} // namespace
} // namespace qfo
