#pragma once

#include "platform/Errors.h"
#include "platform/UpdateChecker.h"
#include "ui/mainwindow/QuarryMain.h"
#include "ui/services/AppServices.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qfo::test {

// Answers from a script (then the safe answer) and records what was shown and asked.
class TScriptedPrompter final : public TUserPrompter {
public:
    void ShowMessage(const std::string& text) override { Record(text); }
    void ShowWarning(const std::string& text) override { Record(text); }
    void ShowError(const std::string& text) override { Record(text); }
    bool AskYesNo(const std::string& text) override {
        Questions.push_back(text);
        return Next(YesNo, false);
    }
    TYesNoCancel AskYesNoCancel(const std::string& text) override {
        Questions.push_back(text);
        return Next(YesNoCancel, TYesNoCancel::Cancel);
    }
    TRetryAnswer AskRetry(const std::string& text) override {
        Questions.push_back(text);
        return TRetryAnswer::No;
    }
    std::optional<TOpenMode> ChooseOpenMode(bool& dontAskAgain) override {
        OpenModeAsked.push_back(dontAskAgain);
        return Next(OpenModes, std::optional(TOpenMode::Analyse));
    }
    TPageTaggingAnswer AskPageTagging(bool& dontWarnAgain) override {
        Questions.push_back("Page tagging not detected");
        dontWarnAgain = Next(YesNo, false);
        return TPageTaggingAnswer::NotNow;
    }
    std::string OpenFileName(const std::string&, const std::string&) override { return Next(FileNames, {}); }
    std::string SaveFileName(const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
        return Next(FileNames, {});
    }
    std::vector<std::string> OpenFileNames(const std::string&, const std::string&,
                                           const std::string& initial) override {
        OpenedAt.push_back(initial);
        return Next(FileLists, {});
    }
    std::string SelectFolder(const std::string&, const std::string&) override { return Next(FileNames, {}); }
    bool AskOkCancel(const std::string& text) override {
        Questions.push_back(text);
        return Next(YesNo, false);
    }
    bool ChooseColor(std::int32_t& color) override {
        if (Colors.empty())
            return false;
        color = Next(Colors, 0);
        return true;
    }
    // The next scripted text, or a cancel when the script is done.
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
        Questions.push_back(caption + ": " + prompt + " [" + value + "]");
        if (Inputs.empty())
            return false;
        value = Next(Inputs, {});
        return true;
    }
    TGlobalFiltersAnswer AskGlobalFiltersWarning(bool& dontTellAgain) override {
        Questions.push_back("Global filters warning");
        dontTellAgain = Next(YesNo, false);
        return Next(TaskResults, TGlobalFiltersAnswer::Cancel);
    }

    std::vector<std::string> Messages;
    // The thread each message was shown on, beside Messages.
    std::vector<std::thread::id> MessageThreads;
    std::vector<std::string> Questions;
    std::vector<bool> OpenModeAsked;
    std::deque<bool> YesNo;
    std::deque<TYesNoCancel> YesNoCancel;
    std::deque<std::optional<TOpenMode>> OpenModes;
    std::deque<std::string> FileNames;
    std::deque<std::vector<std::string>> FileLists;
    std::deque<std::int32_t> Colors;
    std::deque<TGlobalFiltersAnswer> TaskResults;
    std::deque<std::string> Inputs;
    // Where each multiple-file dialog started.
    std::vector<std::string> OpenedAt;
    // Runs when a question is asked, before it is answered (a test may act in the middle of a load).
    std::function<void()> OnQuestion;

private:
    void Record(const std::string& text) {
        Messages.push_back(text);
        MessageThreads.push_back(std::this_thread::get_id());
    }
    template <class T>
    T Next(std::deque<T>& script, T otherwise) {
        if (OnQuestion)
            OnQuestion();
        if (script.empty())
            return otherwise;
        T answer = std::move(script.front());
        script.pop_front();
        return answer;
    }
};

class TRecordingShell final : public TShell {
public:
    void OpenUrl(const std::string& url) override { Opened.push_back(url); }
    void OpenFolder(const std::string& folder) override { Opened.push_back(folder); }
    void OpenFile(const std::string& fileName) override { Opened.push_back(fileName); }
    bool OpenInTextEditor(const std::string& file) override {
        Opened.push_back(file);
        return EditorStarts;
    }
    std::string TextEditorProgram() const override { return "scripted-editor"; }
    bool EditorStarts = true;
    std::vector<std::string> Opened;
};

// Offers a scripted update page and installer without any network. Its calls run on a worker of the task
// pool: the test sets it up before the check starts and reads what it recorded after the dialog has its
// answer.
class TScriptedUpdateChecker final : public TUpdateChecker {
public:
    TUpdateInfo ReadInfo(const std::string& address, const TTransferProgress& progress) override {
        Address = address;
        PageAsked = true;
        // A page that answers late, whatever the progress says.
        while (HoldPage)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        progress(0, 0);
        if (PageError)
            throw std::runtime_error(*PageError);
        return Offer;
    }
    std::filesystem::path Download(const TUpdateInfo& info, const std::filesystem::path& folder,
                                   const TTransferProgress& progress) override {
        std::pair<std::int64_t, std::int64_t> last{0, 0};
        for (const auto& step : Steps) {
            last = step;
            if (progress(step.first, step.second))
                return Stopped();
        }
        while (Hold) {
            if (progress(last.first, last.second))
                return Stopped();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (DownloadError)
            throw std::runtime_error(*DownloadError);
        const std::filesystem::path target = UpdateFileTarget(info, folder);
        std::filesystem::create_directories(folder);
        std::ofstream(target) << "installer";
        return target;
    }

    // What the page offers, or the failure of reading it, and whether the answer waits until released.
    TUpdateInfo Offer;
    std::atomic<bool> HoldPage = false;
    std::optional<std::string> PageError;
    // The received and expected bytes the download reports, then whether it stays open until released.
    std::vector<std::pair<std::int64_t, std::int64_t>> Steps;
    std::atomic<bool> Hold = false;
    std::optional<std::string> DownloadError;
    // What was asked.
    std::string Address;
    std::atomic<bool> PageAsked = false;
    std::atomic<bool> Cancelled = false;

private:
    std::filesystem::path Stopped() {
        Cancelled = true;
        throw EAbort();
    }
};

} // namespace qfo::test
