#include "ui/services/CrashReporter.h"

#include "loading/fetching/StartManager.h"
#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "model/UrlHelpers.h"
#include "platform/CrashReportFile.h"
#include "platform/DateTime.h"
#include "platform/FixedFormats.h"
#include "ui/services/AppServices.h"
#include "ui/widgets/QtText.h"

#include <QBuffer>
#include <QPixmap>
#include <QWidget>
#include <cxxabi.h>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <typeinfo>

namespace qfo {

namespace {

constexpr const char* PerformanceArticle = "https://www.marrowby.example/performance/";

// Demangles the type name. A null type gives "unknown", and a failed demangle falls back to the
// raw name.
std::string TypeName(const std::type_info* type) {
    if (!type)
        return "unknown";
    int status = 0;
    // __cxa_demangle allocates the buffer with malloc, so free releases it when name goes out of
    // scope.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type->name();
}

std::string ScreenshotBase64(QWidget* window) {
    if (!window)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    window->grab().save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

} // namespace

TCrashReporter::TCrashReporter(TUserPrompter& prompter, TShell& shell, TShowWindow showWindow, TSend send)
    : prompter_(prompter)
    , shell_(shell)
    , showWindow_(std::move(showWindow))
    , send_(std::move(send)) {}

void TCrashReporter::HandleCurrentException(QWidget* window) noexcept {
    try {
        try {
            // Rethrowing the exception in flight lets the catch clauses below sort it. bad_alloc
            // comes first because it derives from std::exception and would otherwise be caught as
            // a generic error.
            throw;
        } catch (const std::bad_alloc&) {
            ShowOutOfMemory();
        } catch (const std::exception& error) {
            Report(error.what(), TypeName(&typeid(error)), window);
        } catch (...) {
            // A non-standard exception carries no message, so only its type, read from the
            // runtime, goes into the report.
            Report({}, TypeName(abi::__cxa_current_exception_type()), window);
        }
    } catch (const std::exception& failure) {
        // The handler itself failed: the error is told plainly, and the program goes on.
        std::cerr << "error while reporting an error: " << failure.what() << "\n";
        try {
            prompter_.ShowError(failure.what());
        } catch (...) {
        }
    } catch (...) {
        std::cerr << "error while reporting an error\n";
    }
}

void TCrashReporter::ShowOutOfMemory() {
    if (prompter_.AskYesNo(OutOfMemoryMessage))
        shell_.OpenUrl(WebPageAddress(PerformanceArticle, "outofmem"));
}

void TCrashReporter::Report(const std::string& message, const std::string& kind, QWidget* window) {
    TErrorReport report;
    report.Message = message;
    report.Text = "Error: " + (message.empty() ? std::string("<Unknown>") : message) + "\nType: " + kind +
                  "\nTime: " + FixedDateTimeToStr(Now()) + "\n\nCaught in the event loop at:\n" +
                  CurrentBacktrace();
    const std::string url = VarToStr(GetRegistryCenter().Values().GetValue("CrashReportURL"));
    const bool canSend = url.rfind("https://", 0) == 0;
    const std::optional<TErrorReport> chosen = showWindow_(report, memory_, canSend);
    if (!chosen || !canSend)
        return;
    // These are remembered for the next report, which passes memory_ back to the window.
    memory_.ReportEMail = chosen->EMail;
    memory_.ReportSteps = chosen->Steps;
    TFormFields fields = {{"summary", chosen->Message},
                          {"description", chosen->Text},
                          {"steps_to_reproduce", memory_.ReportEMail + "\r" + memory_.ReportSteps}};
    if (chosen->AttachScreenshot)
        fields.emplace_back("screenshot", ScreenshotBase64(window));
    try {
        // Only std::exception failures of the sender are shown here. Anything else propagates to
        // the outer handlers in HandleCurrentException.
        send_(url, fields);
    } catch (const std::exception& error) {
        prompter_.ShowError(std::string("The error report could not be sent: ") + error.what());
    }
}

TCrashReporter::TShowWindow ModalErrorWindow(QWidget* parent) {
    return [parent](const TErrorReport& report, const TErrorReportMemory& memory,
                    bool canSend) -> std::optional<TErrorReport> {
        TfrmErrorWindow window(report, memory, canSend, parent);
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.Report();
    };
}

TCrashReporter::TSend PostingSender() {
    return [](const std::string& url, const TFormFields& fields) {
        PostCrashReport(url, fields, NetworkOptionsFromRegistry());
    };
}

} // namespace qfo
