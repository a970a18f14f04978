/*
 * Checks find on the Sessions list of a main window built with its real report frames. Ctrl+F
 * opens the frame's search edit, F3 moves to the next matching row and Shift+F3 back, and Ctrl+C
 * copies either the selected search text or the report, depending on which widget has focus.
 */
#include "reports/ReportIndex.h"
#include "ui/WindowFixture.h"
#include "ui/frames/ReportFrames.h"
#include "ui/frames/ReportListFrame.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>

namespace qfo::test {
namespace {

// The window with its real report frames.
class WindowFindTest : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        window = CreateMainWindow(*services_);
        window->show();
        window->OpenProjectFile(WriteProject(SmallLog()));
        window->SelectReport(SessionsReportIndex, false, false);
        frame = dynamic_cast<TReportListFrame*>(ShownReport()->GetReportFrame());
        ASSERT_NE(frame, nullptr);
        // Lets the list finish its posted work before a test drives it.
        QApplication::processEvents();
    }
    int SelectedRow() const { return frame->SelectedRow(); }

    TReportListFrame* frame = nullptr;
};

TEST_F(WindowFindTest, FindAndItsKeysSearchTheListOnShow) {
    EXPECT_TRUE(window->Action(TMainAction::Find)->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    auto* edit = frame->findChild<QLineEdit*>("SearchEdit");
    ASSERT_TRUE(edit->isVisible());
    edit->setText("10.0.0.5");
    QTest::keyClick(window.get(), Qt::Key_F3);
    ASSERT_GE(SelectedRow(), 0);
    EXPECT_EQ(ShownReport()->CellText(SelectedRow(), 1), "10.0.0.5");
    const int first = SelectedRow();
    // The shorter text matches more than one address, so F3 moves past the first match and
    // Shift+F3 returns to it.
    edit->setText("10.0.0.");
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_NE(SelectedRow(), first);
    QTest::keyClick(window.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRow(), first);
}

TEST_F(WindowFindTest, CtrlCCopiesTheSelectedSearchTextOrTheReport) {
    window->Action(TMainAction::Find)->trigger();
    auto* edit = frame->findChild<QLineEdit*>("SearchEdit");
    edit->setText("10.0.0.5 and more");
    edit->setSelection(0, 8);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10.0.0.5");

    // With the list focused, Ctrl+C copies the report, matching what ClipboardText(1000) produces
    // for it.
    frame->List()->setFocus();
    QTest::keyClick(frame->List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), ShownReport()->ClipboardText(1000));
}

} // namespace
} // namespace qfo::test
