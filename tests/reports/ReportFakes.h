/*
 * Provides test doubles for the report manager tests. TFakeWindow builds a TRecordingView for each
 * report, which logs selection, scrolling, sorting and updates into the window's shared Log, each
 * line prefixed by the report type. It also records shown reports, freed reports and action
 * updates, and holds switches the tests set by hand. TFakeReport takes its row count and failure
 * from its parameters, counts its computations, and tells the window its description when freed.
 * TTestPage is a parameter page that rewrites its value. FakeRegistry registers fake reports under
 * any type names, and NewReportTab needs TabRegistry to be set before it is called.
 */
#pragma once

#include "loading/RecordingServices.h"
#include "model/QuarryModel.h"
#include "reports/ParameterFrame.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportView.h"
#include "reports/ReportWindow.h"

#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qfo::test {

class TFakeWindow;

// A list frame that keeps its selection and writes what it is told into the window's log.
class TRecordingView final : public TReportView {
public:
    // The view keeps a reference to the log it writes to, so that log must outlive the view.
    TRecordingView(std::vector<std::string>& log, std::string name, bool isList)
        : log_(log)
        , name_(std::move(name))
        , isList_(isList) {}

    void SignIn() override { Log("sign in"); }
    void Hide() override { Log("hide"); }
    void SetHeader(const TReportHeader& header) override { Header = header; }
    void ResultChanged() override {}
    void CopyToClipboard() override { Log("copy"); }
    // The window decides this at creation: every type except "Plain" gets a list.
    bool IsList() const override { return isList_; }
    int SelectedRow() const override { return Selected; }
    int TopRow() const override { return Top; }
    void SelectRow(int row) override {
        Selected = row;
        Log("select " + std::to_string(row));
    }
    void ScrollToTop(int row) override {
        Top = row;
        Log("top " + std::to_string(row));
    }
    void FocusList() override { Log("focus list"); }
    void SetSort(int column, int direction) override {
        Log("sort " + std::to_string(column) + " " + std::to_string(direction));
    }
    void BeginUpdate() override { Log("begin update"); }
    void EndUpdate() override { Log("end update"); }

    // -1 means no row is selected.
    int Selected = -1;
    int Top = 0;
    TReportHeader Header;

private:
    void Log(const std::string& text) { log_.push_back(name_ + ": " + text); }

    std::vector<std::string>& log_;
    std::string name_;
    bool isList_;
};

// The main window: tree images are the index plus 100 below 44, help texts come from a table, and every
// report of type "Plain" gets a frame without a list.
class TFakeWindow : public TReportWindow {
public:
    // The window keeps only a raw pointer in Views, while the caller owns the view. ViewOf looks
    // it up with at(), which throws for a report that has no view.
    std::unique_ptr<TReportView> CreateReportView(std::string_view reportType, TReport& report) override {
        auto view = std::make_unique<TRecordingView>(Log, std::string(reportType), reportType != "Plain");
        Views[&report] = view.get();
        return view;
    }
    int TreeImageIndex(int reportIndex) const override {
        // For example, report 5 gets image 105, and 44 or more gets -1.
        return reportIndex >= 0 && reportIndex < 44 ? reportIndex + 100 : -1;
    }
    std::string ReportHelpText(int reportIndex) const override {
        const auto found = HelpTexts.find(reportIndex);
        // An index with no entry in HelpTexts gives an empty text.
        return found == HelpTexts.end() ? "" : found->second;
    }
    bool ShowReportInfo() const override { return ShowInfo; }
    TProgressSink& Progress() override { return Sink; }
    bool ExportRunning() const override { return Exporting; }
    void ReportShown(TReport& report, int reportIndex) override {
        Log.push_back("shown " + report.GetDescription() + " " + std::to_string(reportIndex));
    }
    void UpdateActions() override { ++ActionUpdates; }
    bool CtrlHeld() const override { return Ctrl; }
    // MiddleClicked works as a one-shot flag: it stays set until the manager clears it through
    // ClearNewTabOnce.
    bool NewTabOnce() const override { return MiddleClicked; }
    void ClearNewTabOnce() override { MiddleClicked = false; }
    TReportManager& NewReportTab() override {
        // Each new tab gets a manager built on this window and the registry in TabRegistry, which
        // is dereferenced here. The window keeps the tab alive in Tabs.
        Tabs.push_back(std::make_unique<TReportManager>(*this, *TabRegistry, CurrentModel.get()));
        return *Tabs.back();
    }

    TRecordingView& ViewOf(TReport* report) { return *Views.at(report); }

    std::vector<std::string> Log;
    // The descriptions of the reports freed.
    std::vector<std::string> Freed;
    std::map<int, std::string> HelpTexts;
    std::map<const TReport*, TRecordingView*> Views;
    TRecordingSink Sink;
    bool ShowInfo = true;
    bool Exporting = false;
    bool Ctrl = false;
    bool MiddleClicked = false;
    int ActionUpdates = 0;
    const TReportRegistry* TabRegistry = nullptr;
    std::vector<std::unique_ptr<TReportManager>> Tabs;
};

// A page with one key, TESTVALUE, which it writes back upper-cased: a page that normalises what it shows.
class TTestPage final : public TParameterSubFrame {
public:
    std::string ClassName() const override { return "TTestParameter"; }
    std::string Caption() const override { return "Test"; }
    void LoadFrom(const TParamList& list) override {
        TParameterSubFrame::LoadFrom(list);
        Value = list.Value("TESTVALUE");
    }
    // Value is upper-cased in place before it is written. After a save, the page itself holds the
    // normalised text and TESTVALUE holds it too.
    void SaveTo(TParamList& list) override {
        for (char& c : Value)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        list.SetValue("TESTVALUE", Value);
        TParameterSubFrame::SaveTo(list);
    }
    std::string Value;
};

// A report of ROWS rows ("row 0", "row 1" ... and their numbers) that counts its computations and fails
// while FAIL is "1". With SINGLE set it holds exactly one session, the one the test gave.
class TFakeReport : public TReport {
public:
    explicit TFakeReport(TReportManager& manager, TSessionItem* single = nullptr)
        : TReport(manager)
        , single_(single) {
        auto pages = std::make_unique<TParameterFrame>();
        pages->AddPage(std::make_unique<TTestPage>());
        SignInParameterFrame(std::move(pages));
    }
    // The window is cast to TFakeWindow, so a fake report must only be created under a
    // TFakeWindow.
    ~TFakeReport() override { static_cast<TFakeWindow&>(window_).Freed.push_back(GetDescription()); }

    // Computations is counted before the FAIL check, so a failing run counts too. The row count is
    // read through ComputeAside, and sorting is applied to the result.
    void UpdateResult() override {
        TReport::UpdateResult();
        ++Computations;
        BeginProgress(1, 1);
        if (Params.Value("FAIL") == "1")
            throw std::runtime_error("computation failed");
        // Counted aside, as the program's reports count.
        ComputeAside([this] { rows_ = Params.IntValue("ROWS", 0); });
        ApplySort();
        EndProgress();
    }
    int RowCount() const override { return rows_; }
    int ColumnCount() const override { return 2; }
    std::string ColumnCaption(int column) const override { return column == 0 ? "Name" : "Number"; }
    std::string CellText(int row, int column) const override {
        return column == 0 ? "row " + std::to_string(row) : std::to_string(row);
    }
    // The given session is reported only while the parameters hold the key SINGLE.
    TSessionItem* SingleSession() const override { return Params.Has("SINGLE") ? single_ : nullptr; }

    int Computations = 0;

private:
    TSessionItem* single_;
    int rows_ = 0;
};

// A registry of fake reports under the given type names.
inline TReportRegistry FakeRegistry(std::initializer_list<const char*> types,
                                    TSessionItem* single = nullptr) {
    TReportRegistry registry;
    for (const char* type : types)
        registry.Register(type, [single](TReportManager& manager) {
            return std::make_unique<TFakeReport>(manager, single);
        });
    return registry;
}

// A short name for building a parameter list from its text form.
inline TParamList List(std::string_view text) {
    return TParamList::FromText(text);
}

} // namespace qfo::test
