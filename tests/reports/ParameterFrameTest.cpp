/*
 * Tests parameter frames, which are ordered lists of filter pages that decide which sessions and
 * hits a report sees, together with the setting pages they hold. Pages left at their default are
 * never asked. The others are asked in order, and the first rejection stops the rest. LoadParams
 * reads a list into the pages, opening those that restrict and setting their locks. SaveParams
 * writes them back, leaving unrelated keys in place, and SaveLockedPages writes only the locked
 * pages. Further tests check the session view that the visitor page applies, the page order of
 * each standard frame, and that every key of each frame reads back unchanged.
 */
#include "model/Resolution.h"
#include "model/User.h"
#include "reports/DateParameter.h"
#include "reports/GroupByParameter.h"
#include "reports/ParameterFrames.h"
#include "reports/PathParameter.h"
#include "reports/SessionView.h"
#include "reports/VisitorParameter.h"
#include "support/LocaleScope.h"
#include "support/ModelFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace qfo {
namespace {

// A page that passes the sessions a rule lets through and writes down each test it is asked.
class TRecordingPage final : public TParameterSubFrame {
public:
    // The log is held by reference, so the fixture's log_ must outlive each page added to a frame.
    TRecordingPage(char name, bool isDefault, std::function<bool(int)> passes, std::string& log)
        : name_(name)
        , isDefault_(isDefault)
        , passes_(std::move(passes))
        , log_(log) {}

    std::string ClassName() const override { return std::string("TRecording") + name_; }
    std::string Caption() const override { return std::string(1, name_); }
    bool IsDefault() const override { return isDefault_; }
    // Sessions and hits are numbered by the whole part of their day, so the fixture's four
    // sessions test as 1 to 4.
    bool TestSession(TSessionItem& session) override { return Test(static_cast<int>(session.StartTime)); }
    bool TestHit(const TLogItem& hit) override { return Test(static_cast<int>(hit.Time)); }

private:
    // Appends the page letter and the number, for example "A2 ", before giving the rule's answer.
    bool Test(int number) {
        log_ += name_ + std::to_string(number) + " ";
        return passes_(number);
    }

    char name_;
    bool isDefault_;
    std::function<bool(int)> passes_;
    std::string& log_;
};

// Sessions numbered 1 to 4 by their start day, one hit each at the same day.
class ParameterFrameTest : public test::ModelFixture {
protected:
    // Each session gets one hit with default fields, and its start day is 1 to 4.
    ParameterFrameTest() {
        for (int day = 1; day <= 4; ++day)
            Session({{}}, nullptr, day);
        FinishSessions();
    }
    // The session view is shared state set by SetSessionView; putting it back to All stops one
    // test's view leaking into the next.
    ~ParameterFrameTest() override { SetSessionView(TSessionView::All); }

    // Joins the whole days in order, so sessions on days 1, 2 and 4 give "124".
    static std::string Days(const std::vector<TSessionItem*>& sessions) {
        std::string days;
        for (const TSessionItem* session : sessions)
            days += std::to_string(static_cast<int>(session->StartTime));
        return days;
    }
    static std::string Days(const std::vector<TLogItem*>& hits) {
        std::string days;
        for (const TLogItem* hit : hits)
            days += std::to_string(static_cast<int>(hit->Time));
        return days;
    }

    std::string log_;
};

// Tracing the last case: day 1 is rejected by A; day 2 passes A and B; day 3 is rejected by A; day
// 4 passes A but B rejects it, so only "2" is left. When both pages are at their default, nothing
// is logged.
TEST_F(ParameterFrameTest, PagesTestInOrderUntilOneRejectsAndDefaultPagesAreSkipped) {
    struct Case {
        bool aDefault;
        bool bDefault;
        const char* passing;
        const char* log;
    };
    const auto even = [](int n) { return n % 2 == 0; };
    const auto notFour = [](int n) { return n != 4; };
    const Case cases[] = {
        {true, true, "1234", ""},
        {false, true, "24", "A1 A2 A3 A4 "},
        {true, false, "123", "B1 B2 B3 B4 "},
        {false, false, "2", "A1 A2 B2 A3 A4 B4 "},
    };
    for (const Case& c : cases) {
        TParameterFrame frame;
        frame.SetModel(&model());
        frame.AddPage(std::make_unique<TRecordingPage>('A', c.aDefault, even, log_));
        frame.AddPage(std::make_unique<TRecordingPage>('B', c.bDefault, notFour, log_));
        log_.clear();
        EXPECT_EQ(Days(frame.FilterModelSessions()), c.passing);
        EXPECT_EQ(log_, c.log);
        log_.clear();
        EXPECT_EQ(Days(frame.FilterModelHits()), c.passing);
        EXPECT_EQ(log_, c.log);
    }
    // The sessions are given directly, so no model is set. An empty list asks no page and passes
    // nothing.
    TParameterFrame frame;
    frame.AddPage(std::make_unique<TRecordingPage>('A', false, even, log_));
    EXPECT_EQ(Days(frame.FilterSessions(std::vector<TSessionItem*>{})), "");
}

// Only the day-3 session is a robot. The Human view keeps 1, 2 and 4, the Spiders view keeps 3,
// and All keeps everything.
TEST_F(ParameterFrameTest, TheVisitorPageAppliesEveryViewButAllSessions) {
    for (TSessionItem* session : *model().Sessions)
        session->RobotState = session->StartTime == 3 ? RobotYes : RobotHuman;
    auto frame = MakeStandardParameterFrame();
    frame->SetModel(&model());
    // An empty list leaves every page at its default, so only the session view can restrict.
    const TParamList defaults;
    frame->LoadParams(defaults);
    struct Case {
        TSessionView view;
        const char* passing;
    };
    const Case cases[] = {
        {TSessionView::All, "1234"},
        {TSessionView::Human, "124"},
        {TSessionView::Spiders, "3"},
    };
    // After the view changes, SaveParams runs before filtering, just as it does when a computation
    // starts.
    for (const Case& c : cases) {
        SetSessionView(c.view);
        TParamList list;
        frame->SaveParams(list); // as each computation starts
        EXPECT_EQ(Days(frame->FilterModelSessions()), c.passing) << static_cast<int>(c.view);
    }
}

TEST_F(ParameterFrameTest, FramesHoldTheirPagesInOrder) {
    const auto captions = [](const TParameterFrame& frame) {
        std::string text;
        for (const auto& page : frame.Pages())
            text += page->Caption() + "|";
        return text;
    };
    // The trend frame and the path frame each put their own page in front of the four standard
    // pages.
    EXPECT_EQ(captions(*MakeStandardParameterFrame()), "Date|File|Referrer|Visitor|");
    EXPECT_EQ(captions(*MakeTrendParameterFrame()), "Trend Parameters|Date|File|Referrer|Visitor|");
    EXPECT_EQ(captions(*MakePathParameterFrame()), "Path|Date|File|Referrer|Visitor|");
}

TEST_F(ParameterFrameTest, LoadingOpensThePagesThatRestrictAndLocksTravelInTheList) {
    auto frame = MakeTrendParameterFrame();
    // The REFERER key opens the Referrer page, and the trend page is always open. The lock key
    // locks the Date page, which is Pages()[1].
    frame->LoadParams(TParamList::FromText("REFERER=*google*\nTDATEPARAMETERLOCK=1"));
    std::string opened;
    for (const auto& page : frame->Pages())
        opened += page->Opened ? page->Caption() + "|" : "";
    EXPECT_EQ(opened, "Trend Parameters|Referrer|");
    EXPECT_TRUE(frame->Pages()[1]->Locked);

    TParamList locked;
    frame->SaveLockedPages(locked);
    // The locked Date page is written with its defaults: all dates, hours 0 to 24.
    EXPECT_EQ(locked.Text(), "TDATEPARAMETERLOCK=1\r\nDATEFILTERTYPE=all\r\nFROMHOUR=0\r\nTOHOUR=24");
    // Loading a list without the lock key clears the lock. SaveParams then removes a lock key that
    // the list already held.
    frame->LoadParams(TParamList::FromText("REFERER=*google*"));
    EXPECT_FALSE(frame->Pages()[1]->Locked);
    TParamList saved = TParamList::FromText("TDATEPARAMETERLOCK=1");
    frame->SaveParams(saved);
    EXPECT_FALSE(saved.Has("TDATEPARAMETERLOCK"));
}

TEST_F(ParameterFrameTest, EveryKeyReadsBackUnchanged) {
    TLocaleScope locale;
    // Adds the names the visitor page's OS, agent, user and resolution keys refer to, so those
    // values are found in the model.
    model().OperatingSystems->FindOrAddKey("Linux");
    model().Browsers->FindOrAddKey("Firefox");
    model().Users->FindOrAddKey("alice");
    model().Resolutions->FindOrAddKey("1024x768");
    // Every page is locked, so SaveLockedPages must also write the whole text. The expected order
    // is the page order, then each page's own key order.
    const std::string standard =
        "TDATEPARAMETERLOCK=1\r\nDATEFILTERTYPE=range\r\nBEGINDATE=2 01 1900\r\nENDDATE=3 01 1900\r\n"
        "FROMHOUR=9\r\nTOHOUR=17\r\nDAYOFWEEK=2\r\nMONTHOFYEAR=1\r\n"
        "TSTEMPARAMETERLOCK=1\r\nSAMEHIT=1\r\nVISITEDFILE=*.htm -/admin/*\r\nSHOWONLYFILES=*.zip\r\n"
        "VISITEDQUERY=id=*\r\nVISITEDQUERYPART=id=5\r\nVISITEDSTATUS=404\r\nMETHOD=POST\r\n"
        "TIMESPENTFROM=60\r\nTIMESPENTTO=180\r\nFILEBANDWIDTHSIGN=<=\r\nFILEBANDWIDTH=12.5\r\n"
        "PATH=/index.htm,*\r\n"
        "TREFERERPARAMETERLOCK=1\r\nREFERER=*google*\r\nREFERERGROUP=*example*\r\nSEARCHPHRASE=cheap*\r\n"
        "SEARCHWORD=shoes\r\nREFLOGICAL=OR\r\n"
        "TVISITORPARAMETERLOCK=1\r\nVISITORIP=192.0.2.*\r\nVISITORHOST=*.example.com\r\nVISITORID=abc*\r\n"
        "VISITORCOUNTRY= All\r\nVISITORREGION= All\r\nVISITORCITY= All\r\nVISITOROS=Linux\r\n"
        "VISITORAGENT=Firefox\r\nVISITORRESOLUTION=1024x768\r\nVISITORRAWUSERAGENT=*bot*\r\n"
        "VISITORUSER=alice\r\nVISITORBANDWIDTHSIGN=<=\r\nVISITORBANDWIDTH=2.5";
    const std::string trend = "TGROUPBYPARAMETERLOCK=1\r\nVALUETYPE=Averages\r\nGROUPBY=Month of year\r\n"
                              "MOVINGAVERAGECOUNT=7\r\n" +
                              standard;
    const std::string path = "TPATHPARAMETERLOCK=1\r\nPATHINDEX=2\r\nPATHCOUNT=3\r\n" + standard;
    struct Case {
        std::unique_ptr<TParameterFrame> frame;
        std::string text;
    };
    Case cases[] = {
        {MakeStandardParameterFrame(), standard},
        {MakeTrendParameterFrame(), trend},
        {MakePathParameterFrame(), path},
    };
    for (Case& c : cases) {
        c.frame->SetModel(&model());
        c.frame->LoadParams(TParamList::FromText(c.text));
        TParamList saved;
        c.frame->SaveParams(saved);
        EXPECT_EQ(saved.Text(), c.text);
        TParamList locked;
        c.frame->SaveLockedPages(locked);
        EXPECT_EQ(locked.Text(), c.text);
        // Keys of no page stay as they were.
        TParamList report = TParamList::FromText("REPORTTYPE=Files\r\nNOSUCHKEY=kept\r\n" + c.text);
        c.frame->SaveParams(report);
        EXPECT_EQ(report.Text(), "REPORTTYPE=Files\r\nNOSUCHKEY=kept\r\n" + c.text);
    }
}

TEST(SettingPages, BadOrMissingValuesTakeTheirDefaults) {
    TGroupByParameter groupBy;
    // VALUE=Bps turns the value type off. "totals" reads back as "Totals", and the unknown
    // grouping "Fortnight" becomes "Default".
    groupBy.LoadFrom(TParamList::FromText("VALUE=Bps\nVALUETYPE=totals\nGROUPBY=Fortnight"));
    EXPECT_FALSE(groupBy.ValueTypeEnabled);
    EXPECT_EQ(groupBy.ValueType, "Totals");
    EXPECT_EQ(groupBy.GroupBy, "Default");
    TParamList saved;
    groupBy.SaveTo(saved);
    // With no MOVINGAVERAGECOUNT given, 10 is written. The page still counts as default and stays
    // open.
    EXPECT_EQ(saved.Value("MOVINGAVERAGECOUNT"), "10");
    EXPECT_TRUE(groupBy.IsDefault());
    EXPECT_TRUE(groupBy.AlwaysOpen);

    struct Case {
        const char* params;
        int index;
        int count;
    };
    // A PATHINDEX beyond the choices, or one that is not a number, reads as 0, while PATHCOUNT=5
    // is kept. The count is only enabled when the index is not 0.
    const Case cases[] = {
        {"", 0, 0},
        {"PATHINDEX=1\nPATHCOUNT=1", 1, 1},
        {"PATHINDEX=x\nPATHCOUNT=y", 0, 0},
        {"PATHINDEX=7\nPATHCOUNT=5", 0, 5},
    };
    for (const Case& c : cases) {
        TPathParameter path;
        path.LoadFrom(TParamList::FromText(c.params));
        EXPECT_EQ(path.PathIndex, c.index) << c.params;
        EXPECT_EQ(path.PathCount, c.count) << c.params;
        EXPECT_EQ(path.PathCountEnabled(), c.index != 0) << c.params;
    }
}

} // namespace
} // namespace qfo
