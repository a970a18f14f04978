/*
 * Implements the prompter and shell on Qt. Each question becomes a modal message box parented to
 * the active window, and the clicked button is mapped to the caller's answer type. The file
 * dialogs convert the caption|pattern filter form into Qt's ";;" form through QtFileFilter. URLs
 * open in the desktop's handler only for the web and mail schemes.
 */
#include "ui/DesktopServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <vector>

namespace qfo {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const std::string& text,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), Text(text), buttons,
                    QApplication::activeWindow());
    // Plain text format keeps markup in the message from being interpreted.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void TDesktopPrompter::ShowMessage(const std::string& text) {
    Ask(QMessageBox::Information, text, QMessageBox::Ok);
}

void TDesktopPrompter::ShowWarning(const std::string& text) {
    Ask(QMessageBox::Warning, text, QMessageBox::Ok);
}

void TDesktopPrompter::ShowError(const std::string& text) {
    Ask(QMessageBox::Critical, text, QMessageBox::Ok);
}

bool TDesktopPrompter::AskYesNo(const std::string& text) {
    return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TYesNoCancel TDesktopPrompter::AskYesNoCancel(const std::string& text) {
    switch (Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TYesNoCancel::Yes;
    case QMessageBox::No:
        return TYesNoCancel::No;
    default:
        // Any result other than Yes or No, such as closing the box, counts as Cancel.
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
    default:
        // Any other result, including closing the box, counts as No.
        return TRetryAnswer::No;
    }
}

int TDesktopPrompter::ChooseOpenMode(bool& dontAskAgain) {
    QMessageBox box(QMessageBox::Question, "Open project", "Please choose an action", QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setInformativeText(
        "If you turn this window off, in the future press and hold [Shift] key while opening "
        "project to see it again.");
    // These ids go back to the caller and identify the chosen command.
    const std::pair<int, const char*> commands[] = {{100, "Download if needed and analyze (default)"},
                                                    {101, "Skip download"},
                                                    {102, "Open for editing first"}};
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const auto& [id, caption] : commands)
        buttons.emplace_back(box.addButton(caption, QMessageBox::AcceptRole), id);
    // The first command is the default, so Enter picks it.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    auto* verification = new QCheckBox("Don't ask me again", &box);
    verification->setChecked(dontAskAgain);
    box.setCheckBox(verification);
    box.exec();
    // The check box is read back even when the user cancels.
    dontAskAgain = verification->isChecked();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button)
            return id;
    // Returns 0 when Cancel or the close button ends the box without a command being chosen.
    return 0;
}

std::string TDesktopPrompter::OpenFileName(const std::string& title, const std::string& filter) {
    // An empty string means the dialog was cancelled.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Text(title), QString(),
                                        Text(QtFileFilter(filter)))
        .toStdString();
}

std::string TDesktopPrompter::SaveFileName(const std::string& title, const std::string& filter,
                                           const std::string& defaultExtension, const std::string& initial) {
    QFileDialog dialog(QApplication::activeWindow(), Text(title), Text(initial), Text(QtFileFilter(filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Text(defaultExtension));
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty string means the dialog was rejected or no file was selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

void TDesktopShell::OpenUrl(const std::string& url) {
    const QUrl address(Text(url));
    // URLs with any other scheme, such as local files, are ignored.
    if (address.scheme() == "http" || address.scheme() == "https" || address.scheme() == "mailto")
        QDesktopServices::openUrl(address);
}

void TDesktopShell::OpenFolder(const std::string& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Text(folder)));
}

std::string QtFileFilter(const std::string& filter) {
    // Pairs of caption and pattern; the caption already names the pattern.
    std::string result;
    std::size_t start = 0;
    bool caption = true;
    // Segments alternate caption and pattern, and only the captions are kept. For example, "Text
    // (*.txt)|*.txt|All (*.*)|*.*" gives "Text (*.txt);;All (*.*)". The <= bound lets a final
    // segment with no bar after it be read; an empty filter yields an empty result.
    while (start <= filter.size()) {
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
