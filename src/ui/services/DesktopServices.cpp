/*
 * Implements the prompter and the shell with Qt widgets and the desktop's services. Every prompt
 * first checks through OffWindowThread that it runs on the application object's thread. Off that
 * thread, messages go to the console prompter and questions give the answer of a dismissed dialog.
 * Plain boxes go through Ask, multi-command task dialogs through AskTask, and files, folders,
 * colours and text through Qt's standard dialogs over the active window. The shell opens addresses
 * and local paths with the desktop's handlers, and QtFileFilter converts the bar-separated filter
 * format for the file dialogs.
 */
#include "ui/services/DesktopServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <cassert>
#include <optional>
#include <vector>

namespace qfo {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Boxes and dialogs belong to the window's thread, and work on the pool reaches them through the progress.
// A call from another thread is a fault: debug builds stop on it; release builds show nothing there, write a
// message to standard error and give a question its safe answer.
bool OffWindowThread() {
    // Compares the calling thread with the thread the application object belongs to.
    const bool off = QThread::currentThread() != QCoreApplication::instance()->thread();
    assert(!off && "a prompt off the window's thread");
    return off;
}

// A question box; NoButton, as if closed, off the window's thread.
QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const std::string& text,
                                QMessageBox::StandardButtons buttons) {
    if (OffWindowThread())
        return QMessageBox::NoButton;
    // The box is placed over the active window, which may be null, in which case the box has no
    // parent.
    QMessageBox box(icon, QApplication::applicationDisplayName(), Text(text), buttons,
                    QApplication::activeWindow());
    // Plain text stops markup-like characters in a message from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// A message box; off the window's thread the message goes to standard error instead.
void Tell(QMessageBox::Icon icon, const std::string& text, void (TPrompter::*instead)(const std::string&)) {
    // Calls the same method of the console prompter, chosen through the member pointer, so each
    // kind of message keeps its console form.
    if (OffWindowThread())
        (ConsolePrompter().*instead)(text);
    else
        Ask(icon, text, QMessageBox::Ok);
}

} // namespace

void TDesktopPrompter::ShowMessage(const std::string& text) {
    Tell(QMessageBox::Information, text, &TPrompter::ShowMessage);
}

void TDesktopPrompter::ShowWarning(const std::string& text) {
    Tell(QMessageBox::Warning, text, &TPrompter::ShowWarning);
}

void TDesktopPrompter::ShowError(const std::string& text) {
    Tell(QMessageBox::Critical, text, &TPrompter::ShowError);
}

bool TDesktopPrompter::AskYesNo(const std::string& text) {
    return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TYesNoCancel TDesktopPrompter::AskYesNoCancel(const std::string& text) {
    // Anything but Yes or No counts as Cancel, including NoButton returned off the window's
    // thread.
    switch (Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TYesNoCancel::Yes;
    case QMessageBox::No:
        return TYesNoCancel::No;
    default:
        return TYesNoCancel::Cancel;
    }
}

TRetryAnswer TDesktopPrompter::AskRetry(const std::string& text) {
    switch (Ask(QMessageBox::Critical, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort | QMessageBox::NoToAll)) {
    case QMessageBox::Yes:
        return TRetryAnswer::Yes;
    case QMessageBox::NoToAll:
        return TRetryAnswer::NoToAll;
    case QMessageBox::Abort:
        return TRetryAnswer::Abort;
    // NoButton off the window's thread falls to No, as does any button other than Yes, NoToAll or
    // Abort.
    default:
        return TRetryAnswer::No;
    }
}

namespace {

// A task dialog: the command buttons in order with their answers, a verification box and a footer. None
// when cancelled; without a Cancel button, closing the dialog gives the last command.
template <class TAnswer>
std::optional<TAnswer> AskTask(const char* title, const char* instruction, const char* footer,
                               std::initializer_list<std::pair<TAnswer, const char*>> commands, bool cancel,
                               const char* verificationText, bool& verification) {
    // Without a Cancel button the dialog never answers with nothing. Closing it, or calling off
    // the window's thread, gives the last command, for example NotNow for the page-tagging
    // question.
    const std::optional<TAnswer> closed =
        cancel ? std::nullopt : std::optional<TAnswer>((commands.end() - 1)->first);
    if (OffWindowThread())
        return closed;
    QMessageBox box(QMessageBox::Question, title, instruction,
                    cancel ? QMessageBox::Cancel : QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(footer);
    std::vector<std::pair<QAbstractButton*, TAnswer>> buttons;
    for (const auto& [answer, caption] : commands)
        buttons.emplace_back(box.addButton(caption, QMessageBox::AcceptRole), answer);
    // The first command is the default button. commands must hold at least one entry, since
    // front() and end() - 1 rely on it.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    // The box owns the check box as its child. Its state is copied back into verification even
    // when the dialog was cancelled.
    auto* check = new QCheckBox(verificationText, &box);
    check->setChecked(verification);
    box.setCheckBox(check);
    box.exec();
    verification = check->isChecked();
    // After a cancel, the clicked button is the Cancel button, which matches no command, so closed
    // is returned.
    for (const auto& [button, answer] : buttons)
        if (box.clickedButton() == button)
            return answer;
    return closed;
}

} // namespace

std::optional<TOpenMode> TDesktopPrompter::ChooseOpenMode(bool& dontAskAgain) {
    return AskTask<TOpenMode>(
        "Open project", "Please choose an action",
        "If you turn this window off, in the future press and hold [Shift] key while opening project to "
        "see it again.",
        {{TOpenMode::Analyse, "Download if needed and analyze (default)"},
         {TOpenMode::SkipDownload, "Skip download"},
         {TOpenMode::ForEditing, "Open for editing first"}},
        true, "Don't ask me again", dontAskAgain);
}

TPageTaggingAnswer TDesktopPrompter::AskPageTagging(bool& dontWarnAgain) {
    // The dereference always finds a value, because with cancel false AskTask returns the last
    // command rather than nothing.
    return *AskTask<TPageTaggingAnswer>(
        "Page tagging not detected",
        "Quarry Fen Orbit didn't detect any page tagging information for hybrid analysis. For best "
        "results, we encourage you to see more information.",
        "If you turn this warning off, you can find the information in help file under \"Page tagging "
        "for hybrid analysis\" page.",
        {{TPageTaggingAnswer::MoreInformation, "See more information"},
         {TPageTaggingAnswer::NotNow, "Not now"}},
        false, "Don't warn me again", dontWarnAgain);
}

std::string TDesktopPrompter::OpenFileName(const std::string& title, const std::string& filter) {
    if (OffWindowThread())
        return {};
    // A cancelled dialog gives an empty string.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Text(title), QString(),
                                        Text(QtFileFilter(filter)))
        .toStdString();
}

std::string TDesktopPrompter::SaveFileName(const std::string& title, const std::string& filter,
                                           const std::string& defaultExtension, const std::string& initial) {
    if (OffWindowThread())
        return {};
    // A dialog object is used instead of the static call so that the default suffix can be set. A
    // name typed without an extension then gets defaultExtension.
    QFileDialog dialog(QApplication::activeWindow(), Text(title), Text(initial), Text(QtFileFilter(filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Text(defaultExtension));
    dialog.setFileMode(QFileDialog::AnyFile);
    // A cancelled dialog or an empty selection yields an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

std::vector<std::string> TDesktopPrompter::OpenFileNames(const std::string& title, const std::string& filter,
                                                         const std::string& initial) {
    std::vector<std::string> files;
    if (OffWindowThread())
        return files;
    for (const QString& file : QFileDialog::getOpenFileNames(QApplication::activeWindow(), Text(title),
                                                             Text(initial), Text(QtFileFilter(filter))))
        files.push_back(file.toStdString());
    return files;
}

std::string TDesktopPrompter::SelectFolder(const std::string& title, const std::string& initial) {
    if (OffWindowThread())
        return {};
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Text(title), Text(initial))
        .toStdString();
}

bool TDesktopPrompter::AskOkCancel(const std::string& text) {
    return Ask(QMessageBox::Information, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TDesktopPrompter::ChooseColor(std::int32_t& color) {
    if (OffWindowThread())
        return false;
    // Stored colours are blue-green-red.
    const QColor initial(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // An invalid colour means the dialog was cancelled, and color is left unchanged.
    if (!chosen.isValid())
        return false;
    // The colour is packed back in the same byte order, so the top byte of the result is always 0.
    color = chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
    return true;
}

bool TDesktopPrompter::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    if (OffWindowThread())
        return false;
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), Text(caption), Text(prompt),
                                               QLineEdit::Normal, Text(value), &ok);
    // value is overwritten only on OK, so a cancel keeps the caller's text.
    if (ok)
        value = text.toStdString();
    return ok;
}

TGlobalFiltersAnswer TDesktopPrompter::AskGlobalFiltersWarning(bool& dontTellAgain) {
    // A cancel, or a call off the window's thread, maps to the Cancel answer.
    return AskTask<TGlobalFiltersAnswer>(
               "Global filters warning", "Global file filters are empty",
               "Log files contain lot of unnecessary hits that often don't affect stats. To reduce memory "
               "usage and improve processing speed, it's advisable to exclude at least some of them.",
               {{TGlobalFiltersAnswer::EditFilters, "Edit global file filters to improve performance"},
                {TGlobalFiltersAnswer::LeftEmpty, "I intentionally left them empty"}},
               true, "Don't tell me again", dontTellAgain)
        .value_or(TGlobalFiltersAnswer::Cancel);
}

void TDesktopShell::OpenUrl(const std::string& url) {
    const QUrl address(Text(url));
    // Only web and mail addresses are handed to the desktop. Any other scheme is ignored without
    // notice.
    if (address.scheme() == "http" || address.scheme() == "https" || address.scheme() == "mailto")
        QDesktopServices::openUrl(address);
}

void TDesktopShell::OpenFolder(const std::string& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Text(folder)));
}

void TDesktopShell::OpenFile(const std::string& fileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Text(fileName)));
}

bool TDesktopShell::OpenInTextEditor(const std::string& file) {
    // Returns whether the desktop accepted the file for opening.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Text(file)));
}

std::string TDesktopShell::TextEditorProgram() const {
    // Qt hands local files to the desktop's opener, which starts the editor registered for text.
    return "xdg-open";
}

std::string QtFileFilter(const std::string& filter) {
    // Pairs of caption and pattern; the caption already names the pattern.
    std::string result;
    std::size_t start = 0;
    bool caption = true;
    // Walks the bar-separated fields, alternating caption and pattern, and keeps only the
    // captions, joined by ";;". Example: "Text (*.txt)|*.txt|All (*.*)|*.*" gives "Text
    // (*.txt);;All (*.*)". The loop runs while start <= size, so the field after the last bar is
    // still read.
    while (start <= filter.size()) {
        // find returns npos when no bar remains. Clamping to the size makes the last field end at
        // the end of the string, and start then moves past the size, which ends the loop. An empty
        // filter yields one empty caption, so the result is "".
        const std::size_t bar = std::min(filter.find('|', start), filter.size());
        if (caption) {
            if (!result.empty())
                result += ";;";
            result += filter.substr(start, bar - start);
        }
        caption = !caption;
        start = bar + 1;
    }
    return result;
}

} // namespace qfo
