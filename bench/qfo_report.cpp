// The report driver of the benchmarks: loads log files (or the logs of one ".qfo" project) as qfo-load does
// and prints the report of one report-tree node as "Copy All" copies it, without a line cap, then a line
// "status=" with the report's status text.
#include "BenchWindow.h"
#include "DriverLoad.h"
#include "model/QuarryModel.h"
#include "reports/AllReports.h"
#include "reports/Goals.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"
#include "reports/ReportRegistry.h"
#include "reports/ReportTree.h"
#include "reports/SessionView.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qfo;

constexpr const char* Usage =
    "usage: qfo-report [--node N] [--param KEY=VALUE]... [--sessions timeout|ip]\n"
    "                  [--view all|human|spiders|js] LOG|PROJECT...\n"
    "Loads the logs (or the logs of one .qfo project) and prints the report of report-tree node N\n"
    "(default 0, the overview) with the node's parameters and the given ones on top, as \"Copy All\"\n"
    "copies it, then a line status=<the report's status text>.\n";

struct TArguments {
    int Node = 0;
    std::vector<std::pair<std::string, std::string>> Params;
    bool ClientSessions = false;
    TSessionView View = TSessionView::All;
    std::vector<std::string> Inputs;
    bool Help = false;
};

// The arguments, or nothing with the reason in error.
std::optional<TArguments> ParseArguments(int argc, char** argv, std::string& error) {
    TArguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            arguments.Help = true;
        } else if (arg == "--node" || arg == "--param" || arg == "--sessions" || arg == "--view") {
            if (!hasValue) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string value = argv[++i];
            if (arg == "--node") {
                char* end = nullptr;
                const long node = std::strtol(value.c_str(), &end, 10);
                const TReportNode* found =
                    *end == '\0' && !value.empty() ? FindReportNode(static_cast<int>(node)) : nullptr;
                if (!found || !found->OpensReport()) {
                    error = "--node " + value + " names no report node";
                    return std::nullopt;
                }
                arguments.Node = found->Index;
            } else if (arg == "--param") {
                const std::size_t equals = value.find('=');
                if (equals == std::string::npos || equals == 0) {
                    error = "--param " + value + " is not KEY=VALUE";
                    return std::nullopt;
                }
                arguments.Params.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            } else if (arg == "--sessions") {
                if (value != "timeout" && value != "ip") {
                    error = "--sessions takes timeout or ip, not " + value;
                    return std::nullopt;
                }
                arguments.ClientSessions = value == "ip";
            } else {
                static const std::pair<const char*, TSessionView> Views[] = {
                    {"all", TSessionView::All},
                    {"human", TSessionView::Human},
                    {"spiders", TSessionView::Spiders},
                    {"js", TSessionView::JavaScript}};
                bool known = false;
                for (const auto& [name, view] : Views)
                    if (value == name) {
                        arguments.View = view;
                        known = true;
                    }
                if (!known) {
                    error = "--view takes all, human, spiders or js, not " + value;
                    return std::nullopt;
                }
            }
        } else if (arg.starts_with("--")) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            arguments.Inputs.push_back(arg);
        }
    }
    if (arguments.Inputs.empty() && !arguments.Help) {
        error = "no log file or project given";
        return std::nullopt;
    }
    return arguments;
}

int Run(const TArguments& arguments) {
    const std::string dataDir = (std::filesystem::temp_directory_path() / "qfo-report-data").string();
    if (!bench::PrepareDriverData(dataDir)) {
        std::cerr << "qfo-report: cannot install the reference data into " << dataDir << "\n";
        return 1;
    }
    for (const std::string& input : arguments.Inputs)
        if (!std::filesystem::exists(input)) {
            std::cerr << "qfo-report: " << input << " does not exist\n";
            return 1;
        }
    TQFOFile project;
    bench::LoadInputs(arguments.Inputs, {}, project);
    TQuarryModel& model = *CurrentModel;

    TGoalList goals;
    goals.Load("", &project);
    goals.EvaluateGoals(model);
    model.Goals = &goals;
    if (arguments.ClientSessions)
        model.Sessions = model.ClientSessions.get();
    SetSessionView(arguments.View);

    TReportRegistry registry;
    RegisterAllReports(registry);
    bench::TBenchWindow window(registry);
    TReportManager manager(window, registry);
    TParamList params = ReportNodeParams(arguments.Node);
    for (const auto& [key, value] : arguments.Params)
        params.SetValue(key, value);
    manager.ShowReport(params);
    const TReport* report = manager.GetActiveReport();
    if (!report) {
        std::cerr << "qfo-report: no report of type \"" << params.Value("REPORTTYPE") << "\" is built in\n";
        return 1;
    }
    std::cout << report->ClipboardText(INT_MAX) << "status=" << report->StatusText() << "\n";
    std::cout.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<TArguments> arguments = ParseArguments(argc, argv, error);
    if (!arguments) {
        std::cerr << "qfo-report: " << error << "\n" << Usage;
        return 2;
    }
    if (arguments->Help) {
        std::cout << Usage;
        return 0;
    }
    try {
        const int code = Run(*arguments);
        // Taking the model apart would only lengthen the run.
        std::_Exit(code);
    } catch (const std::exception& failure) {
        std::cerr << "qfo-report: " << failure.what() << "\n";
        return 1;
    }
}
