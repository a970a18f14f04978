/*
 * Tests the goal list: naming and lookup, its binary goal file and the project that shares its
 * goals, the reading of damaged files, and the evaluation that sets each session's goal flags. The
 * file tests write and read real files in a temporary folder and check the header byte by byte.
 * The evaluation tests build a time-out session set and a client session set over the same hits.
 * They check that each set gets its own flags and that progress steps follow the number of
 * sessions in both sets.
 */
#include "reports/Goals.h"

#include "loading/RecordingServices.h"
#include "loading/building/GoalEvaluation.h"
#include "model/QFOFile.h"
#include "reports/GoalFile.h"
#include "support/ModelFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

using test::ReadFile;
using test::TTempFolder;
using test::WriteFile;

// Global goals go to the goal file and the others to the project, as the round trip below shows.
std::unique_ptr<TGoalItem> Goal(std::string name, std::string definition, bool global) {
    auto goal = std::make_unique<TGoalItem>(std::move(name), std::move(definition));
    goal->IsGlobal = global;
    return goal;
}

// "name|definition|g" for each goal, g marking the global ones.
std::string Listed(const TGoalList& goals) {
    std::string text;
    for (int i = 0; i < goals.Count(); ++i)
        text += goals.GetItem(i)->Name + "|" + goals.GetItem(i)->Definition +
                (goals.GetItem(i)->IsGlobal ? "|g " : "| ");
    return text;
}

TEST(GoalList, NamesAndLookups) {
    TGoalList goals;
    // GetNewGoalName gives the lowest free "GoalN". An empty list gives Goal1, and with Goal1 and
    // Goal3 taken it gives Goal2.
    EXPECT_EQ(goals.GetNewGoalName(), "Goal1");
    goals.Add(Goal("Goal1", "", false));
    goals.Add(Goal("Goal3", "", true));
    EXPECT_EQ(goals.GetNewGoalName(), "Goal2");
    EXPECT_EQ(goals.FindByName("Goal3"), goals.GetItem(1));
    // Names compare case-sensitively.
    EXPECT_EQ(goals.FindByName("goal3"), nullptr);
    EXPECT_EQ(goals.CountGlobal(), 1);
    TGoalList copy;
    copy.Add(Goal("old", "", false));
    // Assign replaces the copy's goals, so "old" is gone.
    copy.Assign(goals);
    EXPECT_EQ(Listed(copy), "Goal1|| Goal3||g ");
}

TEST(GoalList, GoalsFileAndProjectRoundTrip) {
    TTempFolder folder;
    const std::string file = folder / "goal.dat";
    TQFOFile project;
    TGoalList goals;
    goals.Add(Goal("Global order", "VISITEDFILE=/order.htm\r\nSAMEHIT=1", true));
    goals.Add(Goal("Project signup", "VISITEDFILE=/signup.htm\r\nMETHOD=POST", false));
    goals.Add(Goal("Global empty", "", true));
    // The file gets the two global goals, and the project gets the signup goal.
    goals.Save(file, &project);

    const std::string bytes = ReadFile(file);
    // The header is 44 bytes. Byte 0 holds 26, bytes 1 to 31 the title padded with zeros, and
    // bytes 32 to 39 the version as a double in the machine's byte order. Bytes 40 to 43 hold the
    // goal count, lowest byte first, so byte 40 is 2 for the two global goals.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes[0], 26);
    EXPECT_EQ(bytes.substr(1, 31), std::string("Quarry Fen Orbit Goal File") + std::string(5, '\0'));
    double version = 0;
    std::memcpy(&version, bytes.data() + 32, 8);
    EXPECT_EQ(version, 1.0);
    EXPECT_EQ(bytes[40], 2);

    TGoalList read;
    // A stale goal in the list shows that Load clears the list first.
    read.Add(Goal("stale", "", false));
    EXPECT_EQ(read.Load(file, &project), "");
    // Project goals come first.
    EXPECT_EQ(Listed(read), "Project signup|VISITEDFILE=/signup.htm\r\nMETHOD=POST| "
                            "Global order|VISITEDFILE=/order.htm\r\nSAMEHIT=1|g Global empty||g ");
    // Saving what was read gives the same bytes, so a load followed by a save keeps both order and
    // content.
    read.Save(file, &project);
    EXPECT_EQ(ReadFile(file), bytes);

    // No global goals still rewrites the file, with a count of 0.
    TGoalList none;
    // Saving with no project still writes the header and a zero count.
    none.Save(file, nullptr);
    EXPECT_EQ(ReadFile(file).size(), 44u);
    // A missing file gives no warning and leaves the list empty, dropping the goals it held.
    EXPECT_EQ(read.Load(folder / "missing.dat", nullptr), "");
    EXPECT_EQ(read.Count(), 0);
}

TEST(GoalList, ADamagedFileKeepsTheGoalsBeforeTheDamage) {
    std::vector<std::unique_ptr<TGoalItem>> source;
    source.push_back(Goal("one", "A=1", true));
    source.push_back(Goal("two", "B=2", true));
    const std::string whole = GoalFileBytes({source[0].get(), source[1].get()});
    std::string hugeCount = whole;
    // 0x7f in the top byte of the count makes the count larger than the bytes can hold.
    hugeCount[43] = 0x7f;
    std::string negativeLength = whole;
    // The offset walks past the 44-byte header and the first goal's two texts, each a 4-byte
    // length followed by three characters, to the top byte of the second name's length. Setting
    // 0x80 there makes that length negative.
    negativeLength[44 + 4 + 3 + 4 + 3 + 3] = '\x80'; // the second name's length
    struct Case {
        const char* what;
        std::string bytes;
        int goals;
        std::uintmax_t sparseSize = 0; // grown to this without using the disk
    };
    // The first case grows the file to 64 MiB plus one byte, so nothing is read. A file cut two
    // bytes short keeps goal one. The huge count still yields both goals before the bytes run out.
    // The negative length stops after goal one. A file cut to 30 bytes, inside the header, yields
    // none.
    const Case cases[] = {
        {"larger than the size limit", whole, 0, (std::uintmax_t{64} << 20) + 1},
        {"truncated in the second goal", whole.substr(0, whole.size() - 2), 1},
        {"a count far beyond the bytes", hugeCount, 2},
        {"a negative length", negativeLength, 1},
        {"shorter than the header", whole.substr(0, 30), 0},
    };
    TTempFolder folder;
    for (const Case& c : cases) {
        const std::string file = folder / "goal.dat";
        WriteFile(file, c.bytes);
        if (c.sparseSize > 0) {
            std::filesystem::resize_file(file, c.sparseSize);
        }
        TGoalList goals;
        const std::string warning = goals.Load(file, nullptr);
        // Every warning names the file.
        EXPECT_NE(warning.find(file), std::string::npos) << c.what << ": " << warning;
        EXPECT_EQ(goals.Count(), c.goals) << c.what;
        if (c.goals > 0) {
            EXPECT_EQ(Listed(goals).substr(0, 10), "one|A=1|g ") << c.what;
        }
    }
    std::vector<std::unique_ptr<TGoalItem>> read;
    EXPECT_TRUE(ReadGoalFile("", read)) << "an empty file holds no goals";
}

TEST(GoalList, AFailedSaveKeepsTheOldFileAndTheProject) {
    TTempFolder folder;
    const std::string taken = folder / "goal.dat";
    // A directory at the file's path makes the write fail.
    std::filesystem::create_directory(taken);
    TQFOFile project;
    project.AddGoal("kept", "A=1");
    TGoalList goals;
    goals.Add(Goal("new", "B=2", false));
    // Save throws, and the project still holds only "kept", so a failed file write leaves the
    // project unchanged.
    EXPECT_THROW(goals.Save(taken, &project), std::runtime_error);
    ASSERT_EQ(project.GetNumberOfGoals(), 1);
    EXPECT_EQ(project.GetGoal(0).Name, "kept");
}

std::string Flags(const TSessionItem& session) {
    std::string flags;
    // One character per goal, in goal order: 1 where the goal is met.
    for (std::uint32_t i = 0; i < session.GoalFlags.size(); ++i)
        flags += session.GoalFlags[i] ? '1' : '0';
    return flags;
}

// One client's visit as the time-out set cuts it in two (a: /a.htm at 0 s and 30 s; b: /b.htm at 100 s and
// 120 s) and as the client set keeps it whole (120 s).
class GoalEvaluationTest : public test::ModelFixture {
protected:
    GoalEvaluationTest() {
        a_ = Session({{0, "/a.htm"}, {30, "/a.htm"}}, nullptr, 40000);
        // The start counts in days, so adding 100.0 / 86400 places b_ 100 s after a_.
        b_ = Session({{0, "/b.htm"}, {20, "/b.htm"}}, nullptr, 40000 + 100.0 / 86400);
        FinishSessions();
        auto clientSet = std::make_unique<TSessionList>();
        // whole_ copies a_ into the client set and then takes b_'s hits, each pointed back at
        // whole_. One visit now spans 0 s to 120 s.
        whole_ = TSessionItem::CreateFrom(*a_, *clientSet);
        for (TLogItem* hit : b_->Hits) {
            whole_->Hits.Add(hit);
            hit->ClientSession = whole_;
        }
        model().ClientSessions = std::move(clientSet);
        // "long" needs 60 to 180 s spent, "b" needs a visit of /b.htm, and "any", with an empty
        // definition, is met by every session.
        goals_.Add(Goal("long", "TIMESPENTFROM=60\r\nTIMESPENTTO=180", false));
        goals_.Add(Goal("b", "VISITEDFILE=/b.htm", true));
        goals_.Add(Goal("any", "", false));
    }
    // goals_ goes away with the fixture, so the model's pointer to it is cleared and no goal list
    // stays installed for later tests.
    ~GoalEvaluationTest() override {
        model().Goals = nullptr;
        InstallGoalEvaluation(nullptr);
    }

    TGoalList goals_;
    TSessionItem* a_;
    TSessionItem* b_;
    TSessionItem* whole_;
};

TEST_F(GoalEvaluationTest, EachSetHasItsOwnFlags) {
    InstallGoalEvaluation(&goals_);
    EvaluateGoals(model()); // as a load ends
    EXPECT_EQ(model().Goals, &goals_);
    // a_ spans 30 s and never visits /b.htm, so only "any" holds: 001. b_ spans 20 s and visits
    // /b.htm: 011. whole_ spans 120 s and visits /b.htm: 111.
    EXPECT_EQ(Flags(*a_), "001");
    EXPECT_EQ(Flags(*b_), "011");
    EXPECT_EQ(Flags(*whole_), "111");
    EXPECT_EQ(model().Sessions, model().TimedSessions.get()) << "the current set stays";

    // Showing the client set shows its flags, and an edit of the goals evaluates both sets again.
    model().Sessions = model().ClientSessions.get();
    goals_.Delete(0);
    test::TRecordingSink progress;
    // The progress maximum is the session count divided by 2000, rounded down. Two timed sessions
    // plus one client session give 3 / 2000 = 0, with a single step at running number 0.
    goals_.EvaluateGoals(model(), &progress);
    EXPECT_EQ(Flags(*whole_), "11");
    EXPECT_EQ(Flags(*a_), "01");
    EXPECT_EQ(model().Sessions, model().ClientSessions.get());
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"begin Checking goals... max=0", "step", "end"}));
    for (int i = 0; i < goals_.Count(); ++i)
        EXPECT_EQ(goals_.GetItem(i)->TestPage, nullptr) << "test pages live for one evaluation";
}

class GoalProgressTest : public test::ModelFixture {};

TEST_F(GoalProgressTest, StepsOncePerTwoThousandSessionsOfBothSets) {
    for (int i = 0; i < 4500; ++i)
        Session({{}}, nullptr, 40000 + i);
    FinishSessions();
    auto clientSet = std::make_unique<TSessionList>();
    for (int i = 0; i < 3000; ++i)
        TSessionItem::CreateFrom(*model().TimedSessions->GetItem(i), *clientSet);
    model().ClientSessions = std::move(clientSet);
    TGoalList goals;
    goals.Add(Goal("any", "", false));
    test::TRecordingSink progress;
    goals.EvaluateGoals(model(), &progress);
    // Steps at the running numbers 0, 2000, 4000 (first set) and 6000 (second set).
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"begin Checking goals... max=3", "step", "step",
                                                        "step", "step", "end"}));
    // The last client session carries a flag, so the second set is evaluated to its end.
    EXPECT_EQ(Flags(*model().ClientSessions->GetItem(2999)), "1");
}

} // namespace
} // namespace qfo
