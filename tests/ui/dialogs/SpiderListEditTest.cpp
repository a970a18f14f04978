/*
 * Checks that saving an edited spider user-agent list through the data file editor dialog changes
 * the robot verdict of a session that is already in the loaded model. The fixture points the data
 * folder at a temporary home, so the test writes its own SpiderList.dat before it builds and
 * decides the sessions.
 */
#include "support/ModelFixture.h"
#include "ui/DialogFixture.h"
#include "ui/dialogs/DataFileEditorDialog.h"

#include <QPushButton>
#include <QTableWidget>
#include <fstream>

namespace qfo::test {
namespace {

// The loaded model's spider verdicts follow an edited spider list without a restart.
class SpiderListEditTest : public ModelFixture {
protected:
    static void SetUpTestSuite() { TestApplication(); }

    TTempFolder home;
    ScopedEnvironment dataDir{"QFO_DATA_DIR", home.Folder()};
    TScriptedPrompter prompter;
    TRecordingShell shell;
    TFakeClock clock;
    TAppServices services{nullptr, prompter, shell, clock};
};

TEST_F(SpiderListEditTest, SessionsOfANewlyListedAgentBecomeRobots) {
    std::ofstream(home / "SpiderList.dat") << "googlebot\n";
    TSessionItem* session =
        Session({{0}, {5, "/a.htm"}}, nullptr, 40000, "QuietCrawler/2.0 (+https://q.example)");
    FinishSessions();
    model().DecideRobotStates();
    ASSERT_FALSE(session->IsRobot(model()));
    // Registered before EditDataFile at the end opens the dialog: it adds a lower-case row that
    // matches the session's agent prefix and clicks Button1, after which EditDataFile is expected
    // to return true.
    WhenDialogShows([](QDialog& dialog) {
        auto& grid = Child<QTableWidget>(dialog, "Grid");
        grid.setRowCount(2);
        grid.setItem(1, 0, new QTableWidgetItem("quietcrawler/"));
        Child<QPushButton>(dialog, "Button1").click();
    });
    const TDataFileUse& agents = DataFileUses()[4];
    ASSERT_EQ(agents.Caption, "Spider User Agents");
    ASSERT_TRUE(EditDataFile(nullptr, agents, services));
    EXPECT_TRUE(session->IsRobot(model()));
}

} // namespace
} // namespace qfo::test
