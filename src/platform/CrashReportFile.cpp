/*
 * On a fatal signal or std::terminate, writes a plain-text report (what happened, the process id
 * and this thread's backtrace) to a file named in advance, then ends the program through the
 * default action. InstallCrashHandlers must run first: it stores the path in a fixed buffer, warms
 * up backtrace and installs the handlers on an alternate stack. The report writers format with
 * write and fixed buffers instead of building strings. CurrentBacktrace separately returns the
 * backtrace as text.
 */
#include "platform/CrashReportFile.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace qfo {

namespace {

// SIGABRT is included so that an abort also leaves a report.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Set once before any handler can run; the handlers only read them.
char reportPath[4096];
char alternateStack[64 * 1024];

// A failed or empty write stops silently, since inside a handler nothing else can report it.
void WriteText(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Formats without allocating, filling digits from the end. Example: -42 gives rest 42, then '2',
// '4' and '-', which reads "-42". Negating in unsigned keeps LONG_MIN from overflowing.
void WriteNumber(int fd, long value) {
    char digits[24];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    const bool negative = value < 0;
    unsigned long rest =
        negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    WriteText(fd, digits + at);
}

// Writes the report: a title, what happened and the backtrace of this thread.
void WriteReport(const char* what, int signal) {
    // Each report replaces the previous one and is readable only by its owner.
    const int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    WriteText(fd, "Quarry Fen Orbit crash report\n");
    WriteText(fd, what);
    if (signal != 0) {
        WriteText(fd, " (signal ");
        WriteNumber(fd, signal);
        WriteText(fd, ")");
    }
    WriteText(fd, "\nProcess ");
    WriteNumber(fd, static_cast<long>(getpid()));
    WriteText(fd, "\n\nBacktrace:\n");
    void* frames[64];
    // At most 64 frames are recorded.
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "Segmentation fault";
    case SIGBUS:
        return "Bus error";
    case SIGILL:
        return "Illegal instruction";
    case SIGFPE:
        return "Arithmetic fault";
    default:
        return "Aborted";
    }
}

void OnFatalSignal(int signal) {
    WriteReport(SignalName(signal), signal);
    // The default action ends the program with the signal, so the exit status tells what happened.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void OnTerminate() {
    std::string what = "Terminated";
    // An exception is current only when terminate came from an uncaught throw; otherwise the
    // report says "Terminated".
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what = std::string("Unhandled exception: ") + error.what();
        } catch (...) {
            what = "Unhandled exception of an unknown type";
        }
    }
    WriteReport(what.c_str(), 0);
    // Restoring the default first keeps the abort below from entering OnFatalSignal and
    // overwriting this report.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void InstallCrashHandlers(const std::string& reportFile) {
    // A path longer than 4095 bytes is cut short; the buffer always ends in a null.
    const std::size_t length = std::min(reportFile.size(), sizeof reportPath - 1);
    std::memcpy(reportPath, reportFile.data(), length);
    reportPath[length] = '\0';
    // The first call loads the unwinder, which must not happen inside a signal handler.
    void* frame[1];
    backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    // A stack overflow leaves the thread's own stack no room for the handler; this 64 KiB stack,
    // selected by SA_ONSTACK, serves the calling thread only.
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // SA_RESETHAND restores the default on entry, so a fault inside the handler ends the program
    // instead of recursing.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

std::string CurrentBacktrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols returns one malloc'd block, released with free; when it returns null, the
    // text stays empty.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::string text;
    for (int i = 0; symbols && i < count; ++i)
        text += std::string(symbols.get()[i]) + "\n";
    return text;
}

} // namespace qfo
