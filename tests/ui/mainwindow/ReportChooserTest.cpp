/*
 * Checks that the report chooser opens with the given node current without calling back, and that
 * picking another node calls back once with its index and then has the chooser delete itself.
 */
#include "ui/mainwindow/ReportChooser.h"

#include "ui/TestApplication.h"

#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Walks the items at every depth and returns the first whose user-role data equals index, or null
// when none matches.
QTreeWidgetItem* ItemOf(QTreeWidget* tree, int index) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == index)
            return *it;
    return nullptr;
}

TEST(ReportChooserTest, OpensOnTheCurrentNodeAndHandsOnAnotherChoice) {
    TestApplication();
    std::vector<int> chosen;
    // A QPointer, because the chooser is expected to delete itself after a choice; the pointer
    // then reads null instead of dangling.
    QPointer<TReportChooser> chooser = new TReportChooser(
        ReportTreeEntries(nullptr, 13), [&](int index) { chosen.push_back(index); }, nullptr);
    chooser->show();
    QTreeWidget* tree = chooser->Tree();
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toInt(), 13);
    EXPECT_TRUE(chosen.empty());
    // Every node of the tree is there, expanded below its group.
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Traffic");
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());

    tree->setCurrentItem(ItemOf(tree, 40));
    EXPECT_EQ(chosen, std::vector<int>{40});
    // Deferred deletes run only when events of that type are sent, so they are flushed before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chooser.isNull());
}

} // namespace
} // namespace qfo::test
