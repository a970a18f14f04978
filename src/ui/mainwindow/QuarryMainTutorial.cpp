// The "Getting Started" tutorial: the balloons that lead a new user from the first report to a session.
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "reports/Report.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/mainwindow/ReportTreePanel.h"
#include "ui/mainwindow/TutorialBalloon.h"

#include <QTreeWidget>

namespace qfo {
namespace {

constexpr std::uint32_t NoStep = ~std::uint32_t{0};

// The step that a shown report leads to: nodes first..last of the tree, with a non-empty key when one is
// named, once the step before has been shown.
struct TStepRule {
    int first, last;
    const char* key;
    std::uint32_t before, step;
};

constexpr TStepRule StepRules[] = {
    {0, 0, nullptr, 0, 1},         // Overview
    {7, 14, nullptr, 1, 2},        // a report of files or queries
    {40, 40, "VISITEDFILE", 2, 3}, // the sessions of a file
    {41, 41, "SESSIONTIME", 3, 4}, // the hits of a session
};

std::uint32_t NextStep(int node, const TParamList& params, std::uint32_t current) {
    for (const TStepRule& rule : StepRules)
        if (node >= rule.first && node <= rule.last && current == rule.before &&
            (!rule.key || !params.Value(rule.key).empty()))
            return rule.step;
    return NoStep;
}

} // namespace

void TQuarryMain::ShowTutorialStep(std::uint32_t step) {
    QWidget* tree = treePanel_->Tree();
    QWidget* parameters = parameterPanel_;
    QWidget* reports = reportPanel_;
    // Centred on the main window, without a pointer.
    const auto centred = [this](const char* text) { return TTip{text, this, width() / 2, height() / 2, 0}; };
    std::vector<TTip> tips;
    switch (step) {
    case 0:
        tips = {centred("<b>Welcome to Quarry Fen Orbit!</b><br /><br />For quick start, drag one or few of "
                        "your log files and drop them anywhere in this area. You can do that right "
                        "now.<br /><br />Alternatively, you can click <b>Load Sample Data</b> option to view "
                        "imaginary stats.")};
        break;
    case 1:
        tips = {{"Select reports you wish to view here...", tree, 0, 80, 2},
                {"...and adjust live filters (parameters) here.", parameters, 0, 80, 1},
                {"<b>Try it now.</b> Select <b>Pages</b> report.", tree, 0, 150, 2}};
        break;
    case 2:
        tips = {{"You can see list of website pages here. <b>Click one of the items</b> in the list to drill "
                 "deeper into statistics.",
                 reports, 200, 100, 1}};
        break;
    case 3:
        tips = {centred("Now you see the list of all sessions that visited selected file."),
                {"Note that parameters were automatically changed for you. You can adjust them manually too.",
                 parameters, 0, 120, 1},
                {"Now <b>click one of the sessions</b>", reports, 200, 100, 1}};
        break;
    case 4:
        tips = {
            centred("Here you can see all details available on selected individual session.<br /><br />The "
                    "principle described here can be applied for pretty much any report in Quarry Fen "
                    "Orbit. Try it out and please don't hesitate to contact us if you have any troubles.")};
        break;
    default:
        return;
    }
    // The user moves on by doing what the last tip asks, so it waits without a Next button; the closing
    // tip of the last step is the exception.
    if (step < 4) {
        tips.back().HideNext = true;
        tips.back().NoTimer = true;
    }
    tutorialStep_ = step;
    ShowTutorial(std::move(tips), "Getting Started", "TutStart");
}

void TQuarryMain::AdvanceTutorial(const TReport& report) {
    if (!VarToBool(GetRegistryCenter().Values().GetValue("TutStart")))
        return;
    const std::uint32_t step = NextStep(SelectedNodeIndex(), report.Params, tutorialStep_);
    if (step != NoStep)
        ShowTutorialStep(step);
}

} // namespace qfo
