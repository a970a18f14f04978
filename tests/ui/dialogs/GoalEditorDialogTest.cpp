#include "ui/dialogs/GoalEditorDialog.h"

#include "reports/ParamList.h"
#include "ui/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace qfo::test {
namespace {

class GoalEditorDialogTest : public TDialogFixture {
protected:
    void AddGoal(const std::string& name, const std::string& file = {}) {
        TParamList definition;
        definition.SetValue("VISITEDFILE", file);
        goals.Add(std::make_unique<TGoalItem>(name, definition.Text()));
    }
    bool Run(const std::function<void(QDialog&)>& act, const char* button = "Button1",
             bool* stayed = nullptr) {
        WhenDialogShows([act, button, stayed](QDialog& dialog) {
            act(dialog);
            Child<QPushButton>(dialog, button).click();
            if (stayed)
                *stayed = dialog.isVisible();
        });
        return ShowGoalEditor(nullptr, goals, services);
    }
    static void Click(QDialog& dialog, const char* name) { Child<QToolButton>(dialog, name).click(); }
    static QComboBox& Goals(QDialog& dialog) { return Child<QComboBox>(dialog, "cbGoals"); }
    // The file wildcards of the embedded page, typed and confirmed.
    static void TypeFiles(QDialog& dialog, const QString& text) {
        auto& files = Child<QComboBox>(dialog, "ComboBox1");
        files.setEditText(text);
        emit files.lineEdit()->editingFinished();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < goals.Count(); ++i)
            names.push_back(goals.GetItem(i)->Name);
        return names;
    }

    TGoalList goals;
};

TEST_F(GoalEditorDialogTest, WithoutGoalsOnlyNewGoalIsEnabled) {
    Run(
        [](QDialog& dialog) {
            EXPECT_TRUE(Child<QToolButton>(dialog, "SpeedButton1").isEnabled());
            for (const char* name : {"SpeedButton2", "SpeedButton3", "SpeedButton4"})
                EXPECT_FALSE(Child<QToolButton>(dialog, name).isEnabled()) << name;
            EXPECT_FALSE(Child<QCheckBox>(dialog, "CheckBox1").isEnabled());
            EXPECT_FALSE(Child<QComboBox>(dialog, "ComboBox1").isEnabled());
            EXPECT_EQ(Child<QComboBox>(dialog, "ComboBox1").currentText(), "");
        },
        "Button2");
}

TEST_F(GoalEditorDialogTest, NewGoalsAreNumberedDefinedAndHandedBackOnOk) {
    AddGoal("Goal1");
    EXPECT_TRUE(Run([](QDialog& dialog) {
        Click(dialog, "SpeedButton1");
        Click(dialog, "SpeedButton1");
        EXPECT_EQ(Goals(dialog).currentText(), "Goal3");
        TypeFiles(dialog, "/checkout/done.html");
        Child<QCheckBox>(dialog, "CheckBox1").click();
        Goals(dialog).setEditText("Bought");
        Click(dialog, "SpeedButton3"); // up above Goal2
    }));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Goal1", "Bought", "Goal2"}));
    const TGoalItem& bought = *goals.GetItem(1);
    EXPECT_TRUE(bought.IsGlobal);
    EXPECT_EQ(TParamList::FromText(bought.Definition).Value("VISITEDFILE"), "/checkout/done.html");
    EXPECT_FALSE(goals.GetItem(2)->IsGlobal);
}

TEST_F(GoalEditorDialogTest, TheDefinitionPageHasNoGoalLinksAndListsNoFiles) {
    AddGoal("Goal1", "*.html");
    Run([](QDialog& dialog) {
        // A goal's page neither makes goals nor narrows a file report's list.
        for (const char* name : {"Label6", "Label7", "Label8", "ComboBox10"})
            EXPECT_EQ(dialog.findChild<QWidget*>(name), nullptr) << name;
        EXPECT_TRUE(Child<QComboBox>(dialog, "ComboBox4").isVisible()); // the page's last row, "Path"
    });
}

TEST_F(GoalEditorDialogTest, DeletingMovesTheSelectionAndCancelKeepsTheOldGoals) {
    AddGoal("A");
    AddGoal("B");
    AddGoal("C");
    prompter.YesNo = {true, true, true, true};
    EXPECT_FALSE(Run(
        [](QDialog& dialog) {
            Goals(dialog).setCurrentIndex(2);
            emit Goals(dialog).activated(2);
            Click(dialog, "SpeedButton2");
            EXPECT_EQ(Goals(dialog).currentText(), "B");
            Goals(dialog).setEditText("Renamed");
            Click(dialog, "SpeedButton2");
            Click(dialog, "SpeedButton2");
            EXPECT_EQ(Goals(dialog).count(), 0);
            EXPECT_EQ(Goals(dialog).currentText(), "");
        },
        "Button2"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(GoalEditorDialogTest, AGoalWithAnUnclosedBracketIsRefused) {
    AddGoal("Broken", "/shop/[a");
    bool stayed = false;
    EXPECT_FALSE(Run([](QDialog&) {}, "Button1", &stayed));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_NE(prompter.Messages[0].find("Broken"), std::string::npos);
}

} // namespace
} // namespace qfo::test
