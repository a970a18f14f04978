/*
 * Tests the bounded list of parse problems and the recorder that fills it while a log is read.
 * TParseErrorList keeps problems in the order added, within limits on their count and bytes. It
 * counts every problem in TotalCount and writes its kept ones as "reason ::: line" rows, each
 * ended by a carriage return. TParseProblemRecorder adds problems to that list and asks its view,
 * once per load, whether to cancel: this happens when more than 100 have failed and they make at
 * least 5 % of the lines read. A Yes sets the progress's cancel request and shows the list.
 */
#include "loading/parsing/ParseErrorList.h"
#include "loading/parsing/ParseProblemRecorder.h"
#include "loading/progress/Progress.h"
#include "platform/Errors.h"
#include "support/FakeClock.h"
#include "support/QuietDisplay.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

TEST(ParseErrorList, KeepsOrderAndWritesOneLinePerProblem) {
    TParseErrorList list;
    EXPECT_EQ(list.GetText(), "");
    // ParseProblemsMailBody puts three carriage returns before the list's text, so an empty list
    // still gives "\r\r\r".
    EXPECT_EQ(ParseProblemsMailBody(list), "\r\r\r");
    // AddError returns the kept entry. That entry keeps its address as more are added, which the
    // address comparison with GetItem(0) below relies on.
    const TParseError* first = list.AddError("Bad date", "2009-13-01 00:00:00 GET /");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Reason, "Bad date");
    list.AddError("Unknown field", "a ::: b");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(&list.GetItem(0), first);
    EXPECT_EQ(list.GetItem(1).Line, "a ::: b");
    // Reading past Count throws EListError instead of giving an empty entry.
    EXPECT_THROW(list.GetItem(2), EListError);
    EXPECT_EQ(list.GetText(), "Bad date ::: 2009-13-01 00:00:00 GET /\rUnknown field ::: a ::: b\r");
    EXPECT_EQ(ParseProblemsMailBody(list),
              "\r\r\rBad date ::: 2009-13-01 00:00:00 GET /\rUnknown field ::: a ::: b\r");
}

TEST(ParseErrorList, KeepsTheFirstProblemsAndCountsAll) {
    TParseErrorList list;
    // Three more than MaxKept. Each add past the limit returns nullptr but still counts toward
    // TotalCount.
    const std::size_t added = TParseErrorList::MaxKept + 3;
    for (std::size_t i = 0; i < added; ++i) {
        const TParseError* error = list.AddError("r", std::to_string(i));
        EXPECT_EQ(error != nullptr, i < TParseErrorList::MaxKept) << i;
    }
    EXPECT_EQ(list.Count(), TParseErrorList::MaxKept);
    EXPECT_EQ(list.TotalCount(), static_cast<std::int64_t>(added));
    EXPECT_EQ(list.GetItem(TParseErrorList::MaxKept - 1).Line, std::to_string(TParseErrorList::MaxKept - 1));
    EXPECT_THROW(list.GetItem(TParseErrorList::MaxKept), EListError);
    const std::string text = list.GetText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(TParseErrorList::MaxKept) + 1);
    // The last kept line is "99999", so MaxKept is 100000 here. The problems that were dropped are
    // reported in one closing line, which is the extra '\r' counted above.
    EXPECT_TRUE(text.ends_with("r ::: 99999\r... and 3 more problems that were not kept\r"));

    // Clear resets both counts, so adding works again after the limit was reached.
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.TotalCount(), 0);
    EXPECT_NE(list.AddError("r", "again"), nullptr);

    // A line three times the limit is cut to exactly MaxKeptLineBytes.
    const std::string huge(TParseErrorList::MaxKeptLineBytes * 3, 'x');
    EXPECT_EQ(list.AddError("r", huge)->Line.size(), TParseErrorList::MaxKeptLineBytes);
}

// A binary file or a broken log can fail on many long lines: what is kept stays small and readable, and
// the list says how many more there were.
TEST(ParseErrorList, KeepsBoundedTextHoweverLongAndManyTheLinesAre) {
    // A 64 KiB line with no blank and no line end.
    const std::string garbage(64 * 1024, '\x7f');
    // One single-byte letter followed by 600 two-byte characters. The byte limit then falls inside
    // a character, so the kept line ends one byte earlier.
    const std::string accented = "a" + [] {
        std::string text;
        for (int i = 0; i < 600; ++i)
            text += "\xc3\xa9";
        return text;
    }();
    struct Case {
        const char* name;
        std::string_view line;
        std::size_t lines;
        // Bytes each kept line must hold after cutting.
        std::size_t keptLineBytes;
        // Whether every added problem is kept.
        bool allKept;
    };
    const Case cases[] = {
        {"short lines are all kept", "1.2.3.4 - - [bad date] \"GET /\" 200 5", 1000, 36, true},
        {"a long line keeps its first kilobyte", garbage, 3, TParseErrorList::MaxKeptLineBytes, true},
        {"no cut inside a character", accented, 1, TParseErrorList::MaxKeptLineBytes - 1, true},
        {"30,000 garbage lines of 64 KB", garbage, 30'000, TParseErrorList::MaxKeptLineBytes, false},
    };
    for (const Case& c : cases) {
        TParseErrorList list;
        for (std::size_t i = 0; i < c.lines; ++i)
            list.AddError(std::string(400, 'r'), c.line);
        EXPECT_EQ(list.TotalCount(), static_cast<std::int64_t>(c.lines)) << c.name;
        std::size_t keptText = 0;
        for (std::size_t i = 0; i < list.Count(); ++i) {
            keptText += list.GetItem(i).Reason.size() + list.GetItem(i).Line.size();
            EXPECT_EQ(list.GetItem(i).Line.size(), c.keptLineBytes) << c.name;
            EXPECT_EQ(list.GetItem(i).Reason.size(), TParseErrorList::MaxKeptReasonBytes) << c.name;
        }
        // Kept reasons and lines together stay within MaxKeptTextBytes. With 30,000 cut lines of a
        // kilobyte, this budget, not MaxKept, is what stops keeping.
        EXPECT_LE(keptText, TParseErrorList::MaxKeptTextBytes) << c.name;
        EXPECT_EQ(list.Count() == c.lines, c.allKept) << c.name;
        // However the budget runs out, at least the first 5000 problems are kept, or all of them
        // if there are fewer.
        EXPECT_GE(list.Count(), std::min<std::size_t>(c.lines, 5000)) << c.name;
        // NotKeptCount is exactly the problems counted but not kept.
        EXPECT_EQ(list.NotKeptCount(), static_cast<std::int64_t>(c.lines - list.Count())) << c.name;
        EXPECT_EQ(list.GetText().ends_with(" more problems that were not kept\r"), !c.allKept) << c.name;
    }
    // Once the text is spent, a short problem is counted but not kept either: the kept ones stay the first.
    TParseErrorList full;
    // Long lines are added until the first one is refused.
    while (full.NotKeptCount() == 0)
        full.AddError("r", garbage);
    const std::size_t kept = full.Count();
    // After the budget refuses one problem, even a short one is refused. The kept entries
    // therefore stay the earliest problems, with no gap.
    EXPECT_EQ(full.AddError("r", "short"), nullptr);
    EXPECT_EQ(full.Count(), kept);
    EXPECT_EQ(full.NotKeptCount(), 2);
    full.Clear();
    EXPECT_NE(full.AddError("r", "short"), nullptr);
}

// A view that records each question and answers with a fixed value. It also records the total
// count each time the list is shown.
class TAnsweringView final : public TParseProblemsView {
public:
    explicit TAnsweringView(bool answer)
        : Answer(answer) {}
    bool AskToCancelReading(const std::string& text) override {
        Questions.push_back(text);
        return Answer;
    }
    void ShowParseProblems(const TParseErrorList& list) override { Shown.push_back(list.TotalCount()); }

    bool Answer;
    std::vector<std::string> Questions;
    std::vector<std::int64_t> Shown; // problems counted when the list was shown
};

// Builds the exact question the recorder passes to the view from its counts part, such as "101 out
// of 2020 (5%)".
std::string Question(const char* counts) {
    return std::string("So far, Quarry Fen Orbit couldn't parse ") + counts +
           " lines.\r\n\r\nDo you want to cancel reading and see details? Click \"No\" to continue parsing "
           "anyway (you can choose Tools | Parsing Problems later).";
}

TEST(ParseQuestion, AskedOnceWhenManyLinesFail) {
    struct Case {
        const char* name;
        std::int64_t linesRead;
        int problems;
        bool answer;
        const char* expectedCounts; // empty: no question
        bool expectCancel;
    };
    // Percentages are failed lines over lines read, rounded half up. For example, 101/808 is 12.5
    // %, shown as 13 %, and 101/200 is 50.5 %, shown as 51 %. When LinesRead is 0, the failed
    // lines stand as the lines read.
    const Case cases[] = {
        {"exactly 5 % asks", 2020, 101, false, "101 out of 2020 (5%)", false},
        {"just below 5 % does not", 2021, 101, false, "", false},
        {"100 problems never ask", 100, 100, true, "", false},
        {"the question comes at the 101st problem", 150, 120, false, "101 out of 150 (67%)", false},
        {"Yes stops the load", 1000, 101, true, "101 out of 1000 (10%)", true},
        {"Yes is asked once too", 200, 150, true, "101 out of 200 (51%)", true},
        {"half a percent rounds up", 808, 101, false, "101 out of 808 (13%)", false},
        {"uncounted lines count as the failed ones", 0, 101, false, "101 out of 101 (100%)", false},
    };
    for (const Case& c : cases) {
        test::TFakeClock clock;
        test::TQuietDisplay display;
        TProgress progress(display, ConsolePrompter(), clock);
        TAnsweringView view(c.answer);
        TParseProblemRecorder recorder(progress, view);
        // LinesRead is set once beforehand, so every problem is measured against the same count of
        // lines read.
        recorder.LinesRead = c.linesRead;
        for (int i = 0; i < c.problems; ++i)
            recorder.AddParseProblem("line " + std::to_string(i), "reason");

        // An empty expected count means no question.
        const bool asked = *c.expectedCounts != '\0';
        EXPECT_EQ(view.Questions,
                  asked ? std::vector<std::string>{Question(c.expectedCounts)} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(recorder.ParseQuestionAsked, asked) << c.name;
        EXPECT_EQ(progress.CancelRequested(), c.expectCancel) << c.name;
        // A Yes shows the list once, when it holds 101 problems; a No shows nothing.
        EXPECT_EQ(view.Shown, c.expectCancel ? std::vector<std::int64_t>{101} : std::vector<std::int64_t>{})
            << c.name;
        // Problems after the question, and after a cancel, are still counted.
        EXPECT_EQ(recorder.ParseProblems.TotalCount(), c.problems) << c.name;
    }
}

TEST(ParseQuestion, ComesAgainAfterTheNextOpening) {
    test::TFakeClock clock;
    test::TQuietDisplay display;
    TProgress progress(display, ConsolePrompter(), clock);
    TAnsweringView view(false);
    TParseProblemRecorder recorder(progress, view);
    for (int load = 0; load < 2; ++load) {
        // ClearParseProblems starts a new load, so the question can come again: two loads give two
        // questions.
        recorder.ClearParseProblems();
        recorder.LinesRead = 0;
        for (int i = 0; i < 300; ++i) {
            // Lines read grow with the problems, so the share is 100 % and the question comes at
            // the 101st problem of each load.
            ++recorder.LinesRead;
            recorder.AddParseProblem("x", "y");
        }
        EXPECT_EQ(recorder.ParseProblems.Count(), 300u);
    }
    EXPECT_EQ(view.Questions.size(), 2u);
}

TEST(ParseProblemsAction, CaptionShowsTheCount) {
    // Zero gives the caption without a count; nonzero counts follow a colon with no thousands
    // separator.
    EXPECT_EQ(ParseProblemsActionCaption(0), "&Parsing problems");
    EXPECT_EQ(ParseProblemsActionCaption(1), "&Parsing problems: 1");
    EXPECT_EQ(ParseProblemsActionCaption(250'000), "&Parsing problems: 250000");
}

} // namespace
} // namespace qfo
