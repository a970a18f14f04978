// Writes a combined log of the requested number of lines for the load benchmarks: the lines of a real
// combined log, repeated with every copy's client addresses and dates shifted, so that clients, sessions
// and the time span grow as in a long log. With --sparse-visits, the lines come from visitors who come back
// rarely instead (see sparse_visit_log.h). The usage text below tells the arguments.
#include "DriverCommandLine.h"
#include "model/IPAddress.h"
#include "platform/DateTime.h"
#include "sparse_visit_log.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const qfo::bench::TDriverSyntax Syntax{
    "qfo-gen-bench-log",
    "usage: qfo-gen-bench-log [--sparse-visits] OUTPUT LINES [SOURCE]\n"
    "Writes a combined log of LINES lines to OUTPUT: the lines of the combined log SOURCE (by default the\n"
    "real log kept with the tests) over and over, each copy with its client addresses moved by 7919 and its\n"
    "dates by 4 days.\n"
    "\n"
    "  --sparse-visits   the lines come from 50,000 visitors who rarely come back and three busy robots\n"
    "  -h, --help        prints this text\n"
    "\n"
    "Exits with 1 when SOURCE cannot be read or holds no line or OUTPUT cannot be written, 2 on a wrong\n"
    "command line.\n",
    {{"--sparse-visits", false}},
    2,
    3};

constexpr std::uint32_t AddressStep = 7919; // a prime, so copies do not fall onto each other's clients
constexpr int DaysPerCopy = 4;              // the span of the source log
constexpr std::array<std::string_view, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int MonthNumber(std::string_view name) {
    for (std::size_t i = 0; i < Months.size(); ++i)
        if (Months[i] == name)
            return static_cast<int>(i) + 1;
    return 0;
}

// The line with its address moved by `shift` and its date by `days`; unchanged where it has neither.
std::string Shifted(const std::string& line, std::uint32_t shift, int days) {
    std::string out = line;
    const std::size_t blank = out.find(' ');
    qfo::TIPAddress address;
    if (blank != std::string::npos && qfo::StrToIPv4(std::string_view(out).substr(0, blank), address)) {
        address.SetIPv4(address.Low32() + shift);
        out.replace(0, blank, qfo::IPToStr(address));
    }
    // [17/May/2015:10:05:03 +0000]
    const std::size_t bracket = out.find('[');
    if (bracket == std::string::npos || bracket + 12 > out.size())
        return out;
    const int day = std::atoi(out.c_str() + bracket + 1);
    const int month = MonthNumber(std::string_view(out).substr(bracket + 4, 3));
    const int year = std::atoi(out.c_str() + bracket + 8);
    qfo::TDateTime date = 0;
    if (month == 0 || !qfo::TryEncodeDate(year, month, day, date))
        return out;
    const qfo::DateParts moved = qfo::DecodeDate(date + days);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%s/%04d", moved.day, Months[moved.month - 1].data(), moved.year);
    out.replace(bracket + 1, 11, text);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    using namespace qfo::bench;
    const TDriverCommandLine commandLine = ReadDriverCommandLine(Syntax, argc, argv);
    if (const auto exitCode = AnswerHelpOrMistake(Syntax, commandLine))
        return *exitCode;
    const bool sparse = commandLine.Has("--sparse-visits");
    const std::string& output = commandLine.Arguments[0];
    const auto count = ReadWholeNumber(commandLine.Arguments[1], 0);
    if (!count)
        return UsageMistake(Syntax, "LINES is a whole number, not \"" + commandLine.Arguments[1] + "\"");
    const long long wanted = *count;
    const std::string source = commandLine.Arguments.size() > 2 ? commandLine.Arguments[2] : QFO_REAL_LOG;
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return DriverFailure(Syntax.Program, "cannot read " + source);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    if (lines.empty())
        return DriverFailure(Syntax.Program, "no lines in " + source);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out)
        return DriverFailure(Syntax.Program, "cannot write " + output);
    long long written = sparse ? wanted : 0;
    if (sparse)
        qfo::WriteSparseVisitLog(lines, wanted, out);
    for (std::uint32_t copy = 0; written < wanted; ++copy) {
        for (const std::string& line : lines) {
            if (written == wanted)
                break;
            out << Shifted(line, copy * AddressStep, static_cast<int>(copy) * DaysPerCopy) << '\n';
            ++written;
        }
    }
    out.close();
    if (!out)
        return DriverFailure(Syntax.Program, "cannot write " + output);
    return 0;
}
