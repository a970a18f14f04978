/*
 * Hands a mail to the desktop's mail program through xdg-email. MailClientArguments turns the
 * recipient lines and other fields into xdg-email options. SendEMail checks the attachments, finds
 * and starts xdg-email with those arguments, and turns failures into EMailError. MailErrorText
 * gives texts for numeric mail error codes, one of which SendEMail uses for a missing attachment.
 */
#include "platform/MailClient.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <utility>

namespace qfo {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// What xdg-email's exit code means.
std::string ExitCodeText(int code) {
    // Codes 1 to 4 get a meaning; any other code is shown as a bare number.
    const char* meaning = code == 1   ? "a wrong command line"
                          : code == 2 ? "a file to attach was not found"
                          : code == 3 ? "no mail program is set up on this desktop"
                          : code == 4 ? "the mail program could not open the mail"
                                      : nullptr;
    std::string text = "xdg-email ended with exit code " + std::to_string(code);
    return meaning ? text + " (" + meaning + ")." : text + ".";
}

} // namespace

std::vector<std::string> MailClientArguments(const TMail& mail) {
    // --utf8 comes first, telling xdg-email that the texts are UTF-8.
    std::vector<std::string> arguments{"--utf8"};
    std::vector<std::string> main;
    for (const std::string& line : mail.Recipients) {
        // BCC: is tested before CC:, and the prefix is cut off without trimming, so "cc: a@b"
        // passes " a@b".
        if (StartsWithNoCase(line, "BCC:"))
            arguments.insert(arguments.end(), {"--bcc", line.substr(4)});
        else if (StartsWithNoCase(line, "CC:"))
            arguments.insert(arguments.end(), {"--cc", line.substr(3)});
        else
            main.push_back(line);
    }
    arguments.insert(arguments.end(), {"--subject", mail.Subject, "--body", mail.Body});
    for (const std::string& file : mail.Attachments)
        arguments.insert(arguments.end(), {"--attach", file});
    // Plain recipients go last, after every option, where xdg-email takes its addresses.
    arguments.insert(arguments.end(), main.begin(), main.end());
    return arguments;
}

std::string MailErrorText(int code) {
    static const std::array<std::pair<int, const char*>, 25> texts{{
        {1, "User cancelled request"},
        {2, "General MAPI failure"},
        {3, "Logon failure"},
        {4, "Disk full"},
        {5, "Insufficient memory"},
        {6, "Access denied"},
        {8, "Too many sessions"},
        {9, "Too many files open"},
        {10, "Too many recipients"},
        {11, "Attachment not found"},
        {12, "Failed to open attachment"},
        {13, "Failed to write attachment"},
        {14, "Unknown recipient"},
        {15, "Invalid recipient type"},
        {16, "No messages"},
        {17, "Invalid message"},
        {18, "Text too large."},
        {19, "Invalid session"},
        {20, "Type not supported"},
        {21, "Ambiguous recipient"},
        {22, "Message in use"},
        {23, "Network failure"},
        {24, "Invalid edit fields"},
        {25, "Invalid recipients"},
        {26, "Not supported"},
    }};
    // Linear search over the 25 entries; codes such as 0 and 7 fall through to the unknown text.
    for (const auto& [number, text] : texts)
        if (number == code)
            return text;
    return "Unknown Error Code: " + std::to_string(code);
}

void SendEMail(const TMail& mail, int handOverMs) {
    // Every attachment is checked before anything starts. A path that is missing or not a regular
    // file fails with the attachment-not-found text and the path, and the error_code keeps
    // is_regular_file from throwing.
    for (const std::string& file : mail.Attachments)
        if (std::error_code error; !std::filesystem::is_regular_file(file, error))
            throw EMailError(MailErrorText(MailAttachmentNotFound) + ": " + file);
    // Looked up on the PATH; an empty result means xdg-email is not installed.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        throw EMailError("Cannot start the mail client: xdg-email was not found (it comes with xdg-utils).");
    QStringList arguments;
    for (const std::string& argument : MailClientArguments(mail))
        arguments << QString::fromStdString(argument);
    QProcess process;
    // Nothing of the mail program that xdg-email may start stays tied to this process.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw EMailError("Cannot start the mail client: " + process.errorString().toStdString());
    // If xdg-email has not ended within handOverMs, the mail is taken as handed over and no error
    // is raised.
    if (!process.waitForFinished(handOverMs))
        return;
    // A crash is checked first, since the exit code means nothing after one.
    if (process.exitStatus() != QProcess::NormalExit)
        throw EMailError("The mail client failed: xdg-email crashed.");
    if (const int code = process.exitCode(); code != 0)
        throw EMailError("The mail client failed: " + ExitCodeText(code));
}

} // namespace qfo
