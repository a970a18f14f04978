#pragma once

#include <QDialog>
#include <memory>
#include <string>

class QPushButton;

namespace Ui {
class ErrorWindow;
}

namespace qfo {

// One error that reached the event loop, and what the user added to it.
struct TErrorReport {
    std::string Message;
    // The details: the error, where it was caught and the backtrace.
    std::string Text;
    // Filled when the user chose to send.
    std::string EMail;
    std::string Steps;
    bool AttachScreenshot = false;
};

// The address and notes given with the last report sent in this run, offered again with the next error.
struct TErrorReportMemory {
    std::string ReportEMail;
    std::string ReportSteps;
};

// "Quarry Fen Orbit Error": the error, its details, the user's notes and address, and the choice to send.
class TfrmErrorWindow final : public QDialog {
    Q_OBJECT
public:
    // `canSend` is false when no report address is set: the report can then only be copied.
    TfrmErrorWindow(const TErrorReport& report, const TErrorReportMemory& memory, bool canSend,
                    QWidget* parent = nullptr);
    ~TfrmErrorWindow() override;

    static bool IsPlausibleEMail(const QString& text);
    void ToggleDetails();
    // The report with the user's notes, address and screenshot choice.
    TErrorReport Report() const;

private:
    void UpdateSendButton();

    std::unique_ptr<Ui::ErrorWindow> ui_;
    TErrorReport report_;
    bool canSend_;
    QPushButton* sendButton_;
};

} // namespace qfo
