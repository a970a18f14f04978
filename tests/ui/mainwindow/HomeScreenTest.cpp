/*
 * Checks the home screen and the splash by building each widget on its own and reading its
 * children back by object name. TRecordingHost stands in for the window: its command callback logs
 * every (command, path) pair, so menu items can be checked without a main window, and Entries
 * gathers the numbered recent labels. The splash steps must run in order: the click that ends the
 * wait comes only after the splash is shown, and the close request after that.
 */
#include "ui/mainwindow/HomeScreen.h"

#include "ui/TestApplication.h"
#include "ui/mainwindow/Splash.h"
#include "ui/widgets/TangoIcons.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

struct TRecordingHost {
    std::vector<std::pair<int, std::string>> Commands;
    // The command callback captures this, so the recording host must outlive any screen built from
    // its host; the two other callbacks always answer true and do nothing.
    THomeScreenHost Host() {
        return {
            [this](int command, const std::string& fileName) { Commands.emplace_back(command, fileName); },
            [](const std::string&) { return true; }, [](const std::string&) {}};
    }
};

// Reads Recent1, Recent2, ... and stops at the first number with no label, so the count follows
// the numbering, hidden labels included.
std::vector<std::string> Entries(const THomeScreen& screen) {
    std::vector<std::string> entries;
    for (int i = 1; const QLabel* label = screen.findChild<QLabel*>(QString("Recent%1").arg(i)); ++i)
        entries.push_back(label->text().toStdString());
    return entries;
}

TEST(HomeScreenTest, RecentEntriesAreNumberedInListOrderAboveTheShiftHint) {
    TestApplication();
    TRecordingHost host;
    THomeScreen screen(host.Host(), nullptr);
    std::vector<std::string> recent;
    for (int i = 1; i <= 9; ++i)
        recent.push_back("/projects/site " + std::to_string(i) + ".qfo");
    screen.FillRecent(recent, false);
    std::vector<std::string> expected;
    // Captions are the 1-based position, " - " and the file name without its folder:
    // "/projects/site 3.qfo" becomes "3 - site 3.qfo", and the full path goes to the tooltip.
    for (int i = 1; i <= 9; ++i)
        expected.push_back(std::to_string(i) + " - site " + std::to_string(i) + ".qfo");
    EXPECT_EQ(Entries(screen), expected);
    EXPECT_EQ(screen.findChild<QLabel*>("Recent3")->toolTip().toStdString(), "/projects/site 3.qfo");
    ASSERT_NE(screen.findChild<QLabel*>("ShiftHint"), nullptr);

    // With the open choices always shown the hint goes, and an empty list leaves only the padding.
    screen.FillRecent({}, true);
    EXPECT_TRUE(Entries(screen).empty());
    EXPECT_EQ(screen.findChild<QLabel*>("ShiftHint"), nullptr);
    EXPECT_EQ(screen.RecentHeight(), 10);
}

TEST(HomeScreenTest, TheEntryMenuRunsItsCommandWithTheEntrysPath) {
    TestApplication();
    TRecordingHost host;
    THomeScreen screen(host.Host(), nullptr);
    screen.FillRecent({"/a/one.qfo", "/b/two.qfo"}, true);
    const struct {
        const char* Item;
        int Command;
    } cases[] = {{"&Open", HomeOpenRecent},
                 {"&Skip Download", HomeSkipDownload},
                 {"Open for &Editing", HomeOpenForEditing}};
    // Each item is found by its caption, ampersand included, and triggered; the last recorded
    // command must be that item's, with the path of the entry at index 1, "/b/two.qfo".
    for (const auto& c : cases) {
        for (QAction* action : screen.RecentMenu(1)->actions())
            if (action->text() == c.Item)
                action->trigger();
        ASSERT_FALSE(host.Commands.empty()) << c.Item;
        EXPECT_EQ(host.Commands.back(), (std::pair<int, std::string>{c.Command, "/b/two.qfo"}));
    }
}

TEST(HomeScreenTest, EveryLinkShowsItsBundledPicture) {
    TestApplication();
    TRecordingHost host;
    THomeScreen screen(host.Host(), nullptr);
    const struct {
        const char* label;
        const char* icon;
        int size;
    } cases[] = {
        {"TitleIcon", "go-home", 22},
        {"HomeIcon0", "document-open", 32},
        {"HomeIcon2", "document-new", 32},
        {"HomeIcon5", "package-x-generic", 32},
        {"HomeIcon6", "dialog-information", 32},
        {"HomeIcon7", "internet-web-browser", 32},
        {"HomeIcon8", "help-browser", 32},
    };
    // Each picture is compared pixel by pixel with the bundled icon drawn at the same size: 22 for
    // the title and 32 for the links.
    for (const auto& c : cases) {
        const auto* label = screen.findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr) << c.label;
        const QImage shown = label->pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(c.size, c.size)) << c.label;
        EXPECT_EQ(shown, BundledIcon(c.icon).pixmap(c.size, c.size).toImage()) << c.label;
    }
}

TEST(HomeScreenTest, TheSplashStepsItsBarAndAClickEndsItsWait) {
    TestApplication();
    TSplash splash;
    EXPECT_EQ(splash.size(), QSize(580, 400));
    splash.Step("Loading countries...");
    splash.Step("Loading browsers...");
    // The bar advances by one per Step, so two steps give 2, and the label shows the latest step's
    // text.
    EXPECT_EQ(splash.findChild<QProgressBar*>()->value(), 2);
    EXPECT_EQ(splash.findChild<QLabel*>("lblProgesss")->text(), "Loading browsers...");
    EXPECT_TRUE(splash.Waiting());
    splash.show();
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_FALSE(splash.Waiting());
    splash.CloseWhenShownLongEnough();
    EXPECT_FALSE(splash.isVisible());
}

} // namespace
} // namespace qfo::test
