/*
 * Test doubles for report frames. TCountingReport counts the cells the list asks for and records
 * the furthest row asked, so tests can see how much the list reads. It also offers chart entries
 * and a selection filter built from the row. TFramesWindow lays out a report panel and a parameter
 * panel on one host widget and registers the report under "Counting". It shows reports through a
 * real report manager, whose frames are real list frames whose drill-down hooks are recorded.
 */
#pragma once

#include "reports/ReportFakes.h"
#include "reports/ReportManager.h"
#include "ui/ScriptedServices.h"
#include "ui/TestApplication.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/frames/ReportRowsModel.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace qfo::test {

// A fake report that counts the cells the list asks for, offers chart entries and filters by its rows.
class TCountingReport final : public TFakeReport {
public:
    using TFakeReport::TFakeReport;
    // The frame is told the result changed only when a frame is attached; before that
    // GetReportFrame gives null and nothing happens.
    void UpdateResult() override {
        TFakeReport::UpdateResult();
        if (TReportView* frame = GetReportFrame())
            frame->ResultChanged();
    }
    std::string CellText(int row, int column) const override {
        // The counters are mutable because CellText is const.
        ++CellsAsked;
        LastRowAsked = std::max(LastRowAsked, row);
        return TFakeReport::CellText(row, column);
    }
    std::vector<TChartEntry> ChartEntries() const override {
        std::vector<TChartEntry> entries;
        // At most 40 entries. Row r gets the value 100 - r and keeps its index, so row 3 gives
        // {"row 3", 97, 3}.
        for (int row = 0; row < std::min(RowCount(), 40); ++row)
            entries.push_back({"row " + std::to_string(row), 100.0 - row, row});
        return entries;
    }
    void AddSelectionFilter(int row, TParamList& params) const override {
        // The value is quoted: row 2 sets SELECTED to "row 2" with its quotes.
        params.SetValue("SELECTED", "\"row " + std::to_string(row) + "\"");
    }
    mutable int CellsAsked = 0;
    // Stays -1 until some cell is asked for.
    mutable int LastRowAsked = -1;
};

// The main window as frames see it: a report panel and a parameter panel on one widget, frames made by
// the real list frame, drill-downs recorded.
class TFramesWindow final : public TFakeWindow {
public:
    TFramesWindow() {
        Host.resize(900, 500);
        auto* layout = new QHBoxLayout(&Host);
        ReportPanel = new QWidget(&Host);
        ParameterPanel = new QWidget(&Host);
        ReportPanel->setLayout(new QVBoxLayout);
        ParameterPanel->setLayout(new QVBoxLayout);
        // The report panel gets three parts of the width and the parameter panel one.
        layout->addWidget(ReportPanel, 3);
        layout->addWidget(ParameterPanel, 1);
        Registry.Register("Counting",
                          [](TReportManager& manager) { return std::make_unique<TCountingReport>(manager); });
        TabRegistry = &Registry;
        // Built last because the manager takes the window and the registry, which must be set up
        // first.
        Manager = std::make_unique<TReportManager>(*this, Registry, CurrentModel.get());
    }
    // The manager and its frames are reset first because their hooks use Opened, MiddleClicked and
    // Prompter. Opened and Prompter are declared after Manager, so without this they would be
    // destroyed before the manager.
    ~TFramesWindow() override { Manager.reset(); }

    std::unique_ptr<TReportView> CreateReportView(std::string_view, TReport& report) override {
        TReportFrameHooks hooks;
        // Drill-downs are not performed. The index asked for is recorded in Opened, and a new-tab
        // request only sets MiddleClicked.
        hooks.OpenReport = [this](int index) { Opened.push_back(index); };
        hooks.NewTabOnce = [this] { MiddleClicked = true; };
        hooks.Prompter = [this]() -> TUserPrompter& { return Prompter; };
        return std::make_unique<TReportListFrame>(report, "TCountingFrame", ReportPanel, ParameterPanel,
                                                  hooks);
    }

    // Shows a report of the rows and returns it with its frame.
    TCountingReport& Show(int rows) {
        // The report type picks the registered factory, and ROWS sets how many rows the report
        // has.
        TParamList list = List("REPORTTYPE=Counting\nREPORTINDEX=7\nROWS=" + std::to_string(rows));
        Manager->ShowReport(list);
        Host.show();
        // Events are processed so that the frame is laid out and shown before the test reads it.
        QApplication::processEvents();
        // The active report is the one just shown, made by the Counting factory, which is what the
        // static_cast relies on.
        return static_cast<TCountingReport&>(*Manager->GetActiveReport());
    }
    TReportListFrame& Frame() {
        // The cast assumes the active report's frame came from CreateReportView above.
        return static_cast<TReportListFrame&>(*Manager->GetActiveReport()->GetReportFrame());
    }

    QWidget Host;
    QWidget* ReportPanel;
    QWidget* ParameterPanel;
    TReportRegistry Registry;
    std::unique_ptr<TReportManager> Manager;
    std::vector<int> Opened;
    test::TScriptedPrompter Prompter;
};

} // namespace qfo::test
