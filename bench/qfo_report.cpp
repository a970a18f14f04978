// The report driver of the benchmarks: loads log files (or the logs of one ".qfo" project) as qfo-load does
// and prints the report of one report-tree node as "Copy All" copies it, without a line cap, then a line
// "status=" with the report's status text.
#include "BenchWindow.h"
#include "DriverCommandLine.h"
#include "DriverLoad.h"
#include "model/QuarryModel.h"
#include "platform/HugePageHeap.h"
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

// Every option here takes a value. The closing 1 matches the usage line, which asks for at least
// one LOG or PROJECT.
const bench::TDriverSyntax Syntax{
    "qfo-report",
    "usage: qfo-report [--node N] [--param KEY=VALUE]... [--sessions timeout|ip]\n"
    "                  [--view all|human|spiders|js] LOG|PROJECT...\n"
    "Loads the logs (or the logs of one .qfo project) and prints the report of report-tree node N\n"
    "(default 0, the overview) with the node's parameters and the given ones on top, as \"Copy All\"\n"
    "copies it, then a line status=<the report's status text>. The error stream gets each message of the\n"
    "reading and the lines parse_problems=<count> and read_errors=<the number of those messages>.\n"
    "\n"
    "A log that cannot be read, wholly or in part, leaves the rest of the model and the report is printed\n"
    "with exit code 0. Exits with 1 when there is no model (an input does not exist, the project, the\n"
    "reference data or the temporary folder cannot be used), 2 on a wrong command line.\n",
    {{"--node", true}, {"--param", true}, {"--sessions", true}, {"--view", true}},
    1};

// Node 0 is the overview. ClientSessions stays false for "--sessions timeout" and when the option
// is absent, so the model's sessions are left as loaded.
struct TArguments {
    int Node = 0;
    std::vector<std::pair<std::string, std::string>> Params;
    bool ClientSessions = false;
    TSessionView View = TSessionView::All;
    std::vector<std::string> Inputs;
};

// The arguments of a command line without mistakes, or nothing with the reason in error.
std::optional<TArguments> ArgumentsOf(const bench::TDriverCommandLine& line, std::string& error) {
    TArguments arguments;
    if (const std::string* value = line.Value("--node")) {
        // The check against INT_MAX comes before the cast, so "--node 3000000000" is refused as
        // naming no node rather than being narrowed to some other index. A node that exists but
        // opens no report is refused the same way.
        const auto node = bench::ReadWholeNumber(*value, 0);
        const TReportNode* found =
            node && *node <= INT_MAX ? FindReportNode(static_cast<int>(*node)) : nullptr;
        if (!found || !found->OpensReport()) {
            error = "--node " + *value + " names no report node";
            return std::nullopt;
        }
        arguments.Node = found->Index;
    }
    // All values of a repeated --param are kept in order. Each is split at its first '=', so
    // "A=b=c" gives key A with value "b=c", and "A=" gives an empty value, but "=x" is refused for
    // its empty key.
    if (const auto params = line.Values.find("--param"); params != line.Values.end())
        for (const std::string& value : params->second) {
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = "--param " + value + " is not KEY=VALUE";
                return std::nullopt;
            }
            arguments.Params.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        }
    if (const std::string* value = line.Value("--sessions")) {
        if (*value != "timeout" && *value != "ip") {
            error = "--sessions takes timeout or ip, not " + *value;
            return std::nullopt;
        }
        // Only "ip" selects the client sessions. Any other value has already been rejected above.
        arguments.ClientSessions = *value == "ip";
    }
    if (const std::string* value = line.Value("--view")) {
        static const std::pair<const char*, TSessionView> Views[] = {{"all", TSessionView::All},
                                                                     {"human", TSessionView::Human},
                                                                     {"spiders", TSessionView::Spiders},
                                                                     {"js", TSessionView::JavaScript}};
        bool known = false;
        // The names are distinct, so at most one entry matches and the loop needs no break.
        for (const auto& [name, view] : Views)
            if (*value == name) {
                arguments.View = view;
                known = true;
            }
        if (!known) {
            error = "--view takes all, human, spiders or js, not " + *value;
            return std::nullopt;
        }
    }
    arguments.Inputs = line.Arguments;
    return arguments;
}

int Run(const TArguments& arguments) {
    // The data folder is always this one under the temporary folder, since there is no --data-dir
    // option.
    const std::string dataDir = (bench::DriverTemporaryFolder() / "qfo-report-data").string();
    bench::TDriverMessages messages(Syntax.Program);
    if (!bench::PrepareDriverData(dataDir, messages) || messages.Warnings > 0)
        return bench::DriverFailure(Syntax.Program,
                                    "cannot install or read the reference data in " + dataDir);
    // Inputs are checked before the load, so a missing path gives exit code 1 instead of a model
    // built from the remaining inputs.
    for (const std::string& input : arguments.Inputs)
        if (!std::filesystem::exists(input))
            return bench::DriverFailure(Syntax.Program, input + " does not exist");
    TQFOFile project;
    const bench::TDriverLoadResult loaded = bench::LoadInputs(arguments.Inputs, {}, project, messages);
    // The counts go to the error stream, leaving the output stream to hold only the report and its
    // status line.
    std::cerr << Syntax.Program << ": parse_problems=" << loaded.ParseProblems << "\n"
              << Syntax.Program << ": read_errors=" << messages.Warnings << "\n";
    TQuarryModel& model = *CurrentModel;

    TGoalList goals;
    goals.Load("", &project);
    goals.EvaluateGoals(model);
    model.Goals = &goals;
    // Swapping in the client sessions makes the session reports work on sessions of the
    // ClientSessions list instead of the loaded default.
    if (arguments.ClientSessions)
        model.Sessions = model.ClientSessions.get();
    SetSessionView(arguments.View);

    TReportRegistry registry;
    RegisterAllReports(registry);
    bench::TBenchWindow window(registry);
    TReportManager manager(window, registry, &model);
    // The node's own parameters come first, and then each --param pair is set on top of them.
    TParamList params = ReportNodeParams(arguments.Node);
    for (const auto& [key, value] : arguments.Params)
        params.SetValue(key, value);
    manager.ShowReport(params);
    const TReport* report = manager.GetActiveReport();
    // There is no active report when the registry has no report for the REPORTTYPE the parameters
    // ask for.
    if (!report) {
        std::cerr << "qfo-report: no report of type \"" << params.Value("REPORTTYPE") << "\" is built in\n";
        return 1;
    }
    // INT_MAX as the cap removes the line limit that "Copy All" would otherwise apply.
    std::cout << report->ClipboardText(INT_MAX) << "status=" << report->StatusText() << "\n";
    // The flush is needed because main ends the process with std::_Exit, which skips the flushing
    // of the output streams.
    std::cout.flush();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qfo::RestartWithLargeHeap(argv);
    const bench::TDriverCommandLine line = bench::ReadDriverCommandLine(Syntax, argc, argv);
    if (const auto exitCode = bench::AnswerHelpOrMistake(Syntax, line))
        return *exitCode;
    std::string error;
    const std::optional<TArguments> arguments = ArgumentsOf(line, error);
    if (!arguments)
        return bench::UsageMistake(Syntax, error);
    try {
        // std::_Exit skips every destructor, including those of the loaded model, so the run ends
        // as soon as the report is printed.
        const int code = Run(*arguments);
        // Taking the model apart would only lengthen the run.
        std::_Exit(code);
    } catch (const std::exception& failure) {
        // An exception thrown anywhere in Run is reported through DriverFailure with the program
        // name instead of ending the process uncaught.
        return bench::DriverFailure(Syntax.Program, failure.what());
    }
}
