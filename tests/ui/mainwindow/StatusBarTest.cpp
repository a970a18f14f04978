/*
 * Drives the main window's status bar through its progress calls and through status-tip events,
 * finding each widget by object name. While a progress runs, the bar, its caption and the image
 * show, the priority and stop buttons show as asked, and the plain text label is hidden. Ending
 * the progress restores the label with empty text. The priority menu's actions relabel the
 * priority button and store the choice in the registry values.
 */
#include "model/RegistryCenter.h"
#include "ui/WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <QToolButton>

namespace qfo::test {
namespace {

class StatusBarTest : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        CreateWindow();
    }
    // Dereferences the result of findChild directly, so the named child is assumed to exist.
    template <class T>
    T& Item(const char* name) const {
        return *window->findChild<T*>(name);
    }
    // Sends a status-tip event straight to the window, the same kind of event Qt sends when the
    // pointer rests on an action with a status tip.
    void Hint(const QString& text) {
        QStatusTipEvent tip(text);
        QApplication::sendEvent(window.get(), &tip);
    }
};

TEST_F(StatusBarTest, AProgressShowsItsItemsAndHidesThePlainText) {
    const struct {
        bool priority;
        bool stop;
    } cases[] = {{false, false}, {true, true}, {true, false}};
    TProgress& progress = window->LoadProgress();
    for (const auto& c : cases) {
        progress.BeginProgress(200, 1, TProgressAnimation::BarChart, "Generating report...", c.priority,
                               c.stop);
        EXPECT_TRUE(Item<QProgressBar>("Progress").isVisible());
        EXPECT_EQ(Item<QProgressBar>("Progress").format().toStdString(), "Generating report...");
        EXPECT_EQ(Item<QToolButton>("ProgressPriority").isVisible(), c.priority);
        EXPECT_EQ(Item<QToolButton>("ProgressStopItem").isVisible(), c.stop);
        EXPECT_TRUE(Item<QLabel>("ProgressImageItem").isVisible());
        EXPECT_FALSE(Item<QLabel>("StatusSimpleText").isVisible());
        progress.ReportProgress("", 50);
        // The bar takes its latest position with the next events.
        QApplication::processEvents();
        EXPECT_EQ(Item<QProgressBar>("Progress").value(), 50);
        // A hint never hides the progress.
        Hint("Open project file");
        EXPECT_FALSE(Item<QLabel>("StatusSimpleText").isVisible());
        progress.EndProgress();
        EXPECT_FALSE(Item<QProgressBar>("Progress").isVisible());
        EXPECT_FALSE(Item<QToolButton>("ProgressStopItem").isVisible());
        EXPECT_TRUE(Item<QLabel>("StatusSimpleText").isVisible());
        EXPECT_EQ(Item<QLabel>("StatusSimpleText").text().toStdString(), "");
    }
}

TEST_F(StatusBarTest, HintsShowInThePlainText) {
    Hint("Open project file");
    EXPECT_EQ(Item<QLabel>("StatusSimpleText").text().toStdString(), "Open project file");
}

TEST_F(StatusBarTest, ThePriorityMenuShowsAndStoresTheChoice) {
    window->LoadProgress().BeginLoadProgress(100, 1);
    auto& priority = Item<QToolButton>("ProgressPriority");
    EXPECT_EQ(priority.text().toStdString(), "Priority: Normal");
    const struct {
        const char* item;
        const char* caption;
        int stored;
    } cases[] = {{"PriorityLow", "Priority: Low", 2}, {"PriorityNormal", "Priority: Normal", 1}};
    for (const auto& c : cases) {
        window->findChild<QAction*>(c.item)->trigger();
        EXPECT_EQ(priority.text().toStdString(), c.caption);
        EXPECT_TRUE(window->findChild<QAction*>(c.item)->isChecked());
        EXPECT_EQ(VarToInt(GetRegistryCenter().Values().GetValue("Priority")), c.stored);
    }
    window->LoadProgress().EndProgress();
}

} // namespace
} // namespace qfo::test
