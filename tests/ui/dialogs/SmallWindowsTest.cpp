#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/ParamList.h"
#include "ui/WindowFixture.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/mainwindow/DebugParam.h"
#include "ui/mainwindow/TutorialBalloon.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace qfo::test {
namespace {

TEST(ProgramVersionTest, VersionLineLeavesOutAZeroReleaseAndBuild) {
    struct Case {
        TProgramVersion version;
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {{3, 5, 0, 738}, "version 3.5 (build 738)", "3.5.0.738"},
        {{3, 5, 2, 0}, "version 3.5.2", "3.5.2.0"},
        {{1, 0, 0, 0}, "version 1.0", "1.0.0.0"},
        {{2, 1, 4, 9}, "version 2.1.4 (build 9)", "2.1.4.9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionLine(c.version), c.line);
        EXPECT_EQ(GetVersionText(c.version), c.text);
    }
}

class SmallWindowsTest : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        CreateWindow();
    }
    ~SmallWindowsTest() override { CloseTutorial(); }

    static QString ShownText() { return OpenTutorial()->findChild<QLabel*>("HTMLabel1")->text(); }
    static QPushButton& NextButton() { return *OpenTutorial()->findChild<QPushButton*>("NextButton"); }
    static bool Setting(const char* name) { return VarToBool(GetRegistryCenter().Values().GetValue(name)); }
};

TEST_F(SmallWindowsTest, AboutWindowShowsTheVersionWhenThereIsOneAndOpensTheMakersPage) {
    auto* about = new TAboutWindow(window.get(), shell, TProgramVersion{3, 5, 0, 738, true});
    about->show();
    EXPECT_EQ(about->findChild<QLabel*>("VersionLine")->text(), "version 3.5 (build 738)");
    EXPECT_TRUE(about->findChild<QLabel*>("Prerelease")->isVisible());
    QTest::mouseClick(about->findChild<QLabel*>("Notice"), Qt::LeftButton);
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_NE(shell.Opened[0].find("s=about"), std::string::npos);
    QPointer<TAboutWindow> closing = about;
    QTest::mouseClick(about->findChild<QLabel*>("ProductName"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());

    TAboutWindow released(window.get(), shell, TProgramVersion{3, 5, 0, 0, false});
    released.setAttribute(Qt::WA_DeleteOnClose, false);
    released.show();
    EXPECT_FALSE(released.findChild<QLabel*>("Prerelease")->isVisible());
    TAboutWindow unknown(window.get(), shell, std::nullopt);
    unknown.setAttribute(Qt::WA_DeleteOnClose, false);
    unknown.show();
    EXPECT_FALSE(unknown.findChild<QLabel*>("VersionLine")->isVisible());
    EXPECT_FALSE(unknown.findChild<QLabel*>("Prerelease")->isVisible());
    QTest::keyClick(&unknown, Qt::Key_Escape);
    EXPECT_FALSE(unknown.isVisible());
}

TEST_F(SmallWindowsTest, TutorialStepsAndTheSettingTheyLeave) {
    GetRegistryCenter().Values().SetValue("TutStart", true);
    QWidget* tree = window->findChild<QWidget*>("TreeView1");
    ShowTutorial({{"first", tree, 0, 0, 2, false, false}, {"second", nullptr, 0, 0, 1, false, true}},
                 "Getting Started", "TutStart");
    ASSERT_TRUE(OpenTutorial());
    EXPECT_EQ(ShownText(), "first");
    EXPECT_EQ(NextButton().text(), "Next");
    EXPECT_FALSE(OpenTutorial()->findChild<QCheckBox*>("DontShowCheckBox")->isChecked());
    // A step whose control is missing keeps the text on screen but takes its own buttons.
    NextButton().click();
    EXPECT_EQ(ShownText(), "first");
    EXPECT_EQ(NextButton().text(), "Close");
    OpenTutorial()->findChild<QCheckBox*>("DontShowCheckBox")->setChecked(true);
    NextButton().click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(OpenTutorial());
    EXPECT_FALSE(Setting("TutStart"));

    // "Reset All Tutorials" brings it back; a new tutorial closes the open one, which writes its setting.
    window->findChild<QAction*>("AResetTutorials")->trigger();
    EXPECT_TRUE(Setting("TutStart"));
    ShowTutorial({{"one step", tree, 0, 0, 0, false, false}}, "", "TutStart");
    EXPECT_EQ(NextButton().text(), "Close");
    OpenTutorial()->findChild<QCheckBox*>("DontShowCheckBox")->setChecked(true);
    ShowTutorial({{"project", tree, 0, 0, 4, false, false}}, "Getting Started", "TutProject");
    EXPECT_FALSE(Setting("TutStart"));
    EXPECT_EQ(ShownText(), "project");
}

TEST_F(SmallWindowsTest, ParameterWindowCopiesTheListAndTheDebugActionTogglesIt) {
    TDebugParam params;
    auto& editor = *params.findChild<QTableWidget*>("ValueListEditor1");
    EXPECT_EQ(editor.rowCount(), 0);
    const TParamList list = TParamList::FromText("REPORTTYPE=Pages\nTOP=10\n");
    params.ShowParams(&list);
    params.ShowParams(nullptr);
    ASSERT_EQ(editor.rowCount(), 2);
    EXPECT_EQ(editor.item(1, 0)->text(), "TOP");
    EXPECT_EQ(editor.item(1, 1)->text(), "10");

    auto* shown = [&params] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "DebugParam" && w != &params)
                return w;
        return static_cast<QWidget*>(nullptr);
    }();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isVisible());
    window->findChild<QAction*>("ADebugParamsWindow")->trigger();
    EXPECT_TRUE(shown->isVisible());
    window->findChild<QAction*>("ADebugParamsWindow")->trigger();
    EXPECT_FALSE(shown->isVisible());
}

} // namespace
} // namespace qfo::test
