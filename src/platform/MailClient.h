#pragma once

#include <stdexcept>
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
inline constexpr int MailAttachmentNotFound = 11;
std::string MailErrorText(int code);

// A mail that did not reach the mail client; the text says why, in words for the user.
class EMailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands the mail to xdg-email (found on PATH, run with an argument list, never through a shell) and waits
// for it. Raises EMailError when a file to attach is missing, when xdg-email is missing or cannot be
// started, and when it fails (its exit status says why). xdg-email that still runs after handOverMs waits for
// a mail program that it started, which has the mail by then: the mail counts as handed over, and xdg-email
// is ended while the mail program runs on.
void SendEMail(const TMail& mail, int handOverMs = 10000);

} // namespace qfo
