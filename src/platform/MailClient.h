#pragma once

#include <string>
#include <vector>

namespace qfo {

// A prepared mail for the user's mail client, which opens it in its compose window.
struct TMail {
    std::string Subject;
    std::string Body;
    // One a line; a line starting with "CC:" or "BCC:" (any letter case) is a copy or blind-copy recipient.
    std::vector<std::string> Recipients;
    // Full paths of the files to attach.
    std::vector<std::string> Attachments;
};

// The arguments of xdg-email for the mail, in order: the options, then the main recipients.
std::vector<std::string> MailClientArguments(const TMail& mail);

// The mail client's result codes and their texts.
inline constexpr int MailSent = 0;
inline constexpr int MailUserAbort = 1;
inline constexpr int MailFailure = 2;
inline constexpr int MailAttachmentNotFound = 11;
std::string MailErrorText(int code);

// Hands the mail to xdg-email (found on PATH, run with an argument list, never through a shell) and waits
// for it: MailSent, MailAttachmentNotFound when a file to attach is missing, MailUserAbort when no mail
// client could be started, MailFailure when it failed.
int SendMail(const TMail& mail);

} // namespace qfo
