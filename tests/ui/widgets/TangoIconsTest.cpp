/*
 * Checks that icons come from the program's bundled resources when no icon theme can be found:
 * every report node, stored bookmark image indexes, repeated lookups of one name and every toolbar
 * command. The fixture clears Qt's theme and fallback search paths and names a theme that does not
 * exist, so any picture found must be bundled. It puts the saved values back after each test.
 * HasMenuAndToolbarSizes is the shared check that an icon offers both the 16 and 22 pixel square
 * sizes.
 */
#include "ui/widgets/TangoIcons.h"

#include "reports/ReportTree.h"
#include "ui/TestApplication.h"
#include "ui/mainwindow/MainActions.h"
#include "ui/mainwindow/ReportTreeIcons.h"

#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>
#include <string>

namespace qfo::test {
namespace {

// A machine without any icon theme: what shows comes from the program's own resources.
class TangoIconsTest : public ::testing::Test {
protected:
    // Calls TestApplication once, before the suite's first test and ahead of any QIcon use in the
    // tests.
    static void SetUpTestSuite() { TestApplication(); }
    // Saves Qt's process-wide icon settings before overwriting them, so the destructor can put
    // them back for any later suite in the same process.
    TangoIconsTest()
        : themeName_(QIcon::themeName())
        , searchPaths_(QIcon::themeSearchPaths())
        , fallbackPaths_(QIcon::fallbackSearchPaths()) {
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName("no-such-theme");
    }
    ~TangoIconsTest() override {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setFallbackSearchPaths(fallbackPaths_);
        QIcon::setThemeName(themeName_);
    }

    // availableSizes lists the sizes the icon was given; a null icon, or an icon with only one of
    // the two sizes, fails.
    static bool HasMenuAndToolbarSizes(const QIcon& icon) {
        const QList<QSize> sizes = icon.availableSizes();
        return sizes.contains(QSize(16, 16)) && sizes.contains(QSize(22, 22));
    }

private:
    QString themeName_;
    QStringList searchPaths_;
    QStringList fallbackPaths_;
};

TEST_F(TangoIconsTest, EveryReportNodeShowsABundledPicture) {
    // ReportTreeIcon maps a node's image index to its icon, and each node's icon must offer both
    // sizes.
    for (const TReportNode& node : ReportNodes()) {
        SCOPED_TRACE(node.Caption);
        EXPECT_TRUE(HasMenuAndToolbarSizes(ReportTreeIcon(node.Image)));
    }
}

TEST_F(TangoIconsTest, StoredImageIndexesOutsideTheTreeStillShow) {
    // Bookmarks keep the image index they were saved with; -1 is a node without a picture.
    const struct {
        int index;
        bool shown;
    } cases[] = {{-1, false}, {27, true}, {38, true}, {1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Indexes 27, 38 and 1000 are all expected to give a picture; only -1 must give a null
        // icon.
        EXPECT_EQ(!ReportTreeIcon(c.index).isNull(), c.shown);
    }
    // An unknown name gives a null icon rather than some placeholder picture.
    EXPECT_TRUE(BundledIcon("no-such-icon").isNull());
}

TEST_F(TangoIconsTest, AnIconAskedForAgainShowsItsOwnPicture) {
    // Icons are read once: a second ask must give the picture of its own name, not another's.
    const auto picture = [](std::string_view name) { return BundledIcon(name).pixmap(16, 16).toImage(); };
    const struct {
        std::string_view first;
        std::string_view second;
        bool same;
    } cases[] = {{"folder", "folder", true},
                 {"folder", "go-next", false},
                 {"go-next", "folder", false},
                 {"go-next", "go-next", true},
                 {"no-such-icon", "folder", false}};
    // The unknown name renders as a null image, which differs from the folder picture, so that
    // case expects false.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + std::string(c.second));
        const QImage first = picture(c.first);
        EXPECT_EQ(picture(c.second) == first, c.same);
        // Asking for the first name again after the second must still give the first picture,
        // which catches a cached entry overwritten by the later ask.
        EXPECT_EQ(picture(c.first), first);
    }
}

TEST_F(TangoIconsTest, EveryToolbarCommandHasABundledPicture) {
    // Linear search of MainActionIconTable; an action without an entry gives an empty view, which
    // the checks below treat as having no picture.
    const auto iconOf = [](TMainAction action) -> std::string_view {
        for (const TActionIcon& icon : MainActionIconTable())
            if (icon.Action == action)
                return icon.Icon;
        return {};
    };
    // Every table entry's name must resolve through ThemedIcon to both sizes even though no theme
    // is installed.
    for (const TActionIcon& icon : MainActionIconTable()) {
        SCOPED_TRACE(MainActionInfo(icon.Action).Name);
        EXPECT_TRUE(HasMenuAndToolbarSizes(ThemedIcon(icon.Icon)));
    }
    for (const TMenuEntry& item : MainToolbarTable()) {
        // The theme drop-down has no picture; the session switches show the picture of the choice in force.
        if (item.Kind != TMenuEntry::Command || item.Action == TMainAction::SwitchSessionBase ||
            item.Action == TMainAction::SwitchSessionType)
            continue;
        SCOPED_TRACE(MainActionInfo(item.Action).Name);
        EXPECT_FALSE(iconOf(item.Action).empty());
    }
    // The session switches show the picture of the choice in force, so each of these six choices
    // needs its own table entry.
    for (TMainAction choice :
         {TMainAction::BasedOnSessions, TMainAction::BasedOnVisitors, TMainAction::ViewAll,
          TMainAction::ViewHuman, TMainAction::ViewSpiders, TMainAction::ViewJavaScript})
        EXPECT_FALSE(iconOf(choice).empty()) << MainActionInfo(choice).Name;
}

} // namespace
} // namespace qfo::test
