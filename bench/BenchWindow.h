/*
 * Report plumbing for runs with no screen. TSilentProgress accepts every progress call and ignores
 * it, never reports a cancel request, and sends prompts to the console prompter. TBenchWindow
 * hands out that sink, makes no report views, and owns one TReportManager for each tab it is asked
 * to open. Each manager is bound to the registry and to CurrentModel as it is when the tab opens.
 */
#pragma once

// A main window without a screen for computing reports in benchmarks and drivers: no frames, no progress.

#include "loading/progress/ProgressSink.h"
#include "model/QuarryModel.h"
#include "model/Wildcards.h"
#include "reports/ReportManager.h"
#include "reports/ReportView.h"
#include "reports/ReportWindow.h"

#include <memory>
#include <vector>

namespace qfo::bench {

class TSilentProgress final : public TProgressSink {
public:
    void BeginProgress(std::int64_t, std::int64_t, TProgressAnimation, std::string_view, bool,
                       bool) override {}
    bool ReportProgress(std::string_view, std::int64_t) override { return false; }
    void StepProgress(std::string_view) override {}
    // Without a window, what the reports have to say goes to standard error.
    void EndProgress() override { TellInvalidMasks(ConsolePrompter()); }
    std::int64_t SecondsSinceBegin() const override { return 0; }
    void SetStatusText(std::string_view) override {}
    void ProcessEvents() override {}
    bool CancelRequested() const override { return false; }
    void RequestCancel() override {}
    TPrompter& Prompter() override { return ConsolePrompter(); }
};

class TBenchWindow final : public TReportWindow {
public:
    explicit TBenchWindow(const TReportRegistry& registry)
        : registry_(registry) {}

    // Returns no view, so reports are only computed and never shown.
    std::unique_ptr<TReportView> CreateReportView(std::string_view, TReport&) override { return nullptr; }
    int TreeImageIndex(int) const override { return -1; }
    std::string ReportHelpText(int) const override { return {}; }
    bool ShowReportInfo() const override { return false; }
    TProgressSink& Progress() override { return progress_; }
    bool ExportRunning() const override { return false; }
    TReportManager& NewReportTab() override {
        // The managers stay owned by tabs_ for the window's life, so references returned for
        // earlier tabs stay valid as more tabs are added.
        tabs_.push_back(std::make_unique<TReportManager>(*this, registry_, CurrentModel.get()));
        return *tabs_.back();
    }

private:
    // Held by reference: the registry has to outlive the window and every tab it opened.
    const TReportRegistry& registry_;
    TSilentProgress progress_;
    std::vector<std::unique_ptr<TReportManager>> tabs_;
};

} // namespace qfo::bench
