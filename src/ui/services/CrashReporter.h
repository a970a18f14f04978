#pragma once

#include "platform/CrashReportPost.h"
#include "ui/dialogs/ErrorWindow.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace qfo {

class TShell;
class TUserPrompter;

inline constexpr const char* OutOfMemoryMessage =
    "Current memory usage exceeds the amount allowed by operating system. You might need to restart "
    "application.\r\rIn the future, please try to reduce amount of analyzed data. Do you want to read an "
    "article "
    "that explains how to do this?";

// Decides what happens to an error that reached the event loop: running out of memory gets its own message,
// every other error the error window. A report leaves the computer only when the user chose to send it and
// an https address for reports is set.
class TCrashReporter {
public:
    // Shows the error window; the report with the user's additions when "Send Error Report" was chosen.
    using TShowWindow = std::function<std::optional<TErrorReport>(const TErrorReport&,
                                                                  const TErrorReportMemory&, bool canSend)>;
    using TSend = std::function<void(const std::string& url, const TFormFields& fields)>;

    TCrashReporter(TUserPrompter& prompter, TShell& shell, TShowWindow showWindow, TSend send);

    // Call inside a catch block: handles the exception in flight. Never throws.
    void HandleCurrentException(QWidget* window) noexcept;
    const TErrorReportMemory& Memory() const { return memory_; }

private:
    void ShowOutOfMemory();
    void Report(const std::string& message, const std::string& kind, QWidget* window);

    TUserPrompter& prompter_;
    TShell& shell_;
    TShowWindow showWindow_;
    TSend send_;
    TErrorReportMemory memory_;
};

// The error window, modal over the parent.
TCrashReporter::TShowWindow ModalErrorWindow(QWidget* parent);
// Posts the report over HTTPS with the program's network settings.
TCrashReporter::TSend PostingSender();

} // namespace qfo
