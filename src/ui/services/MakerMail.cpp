#include "ui/services/MakerMail.h"

#include "platform/MailClient.h"
#include "ui/services/AppServices.h"
#include "ui/services/MakerPages.h"

#include <QApplication>
#include <QClipboard>

namespace qfo {

namespace {

// The wait cursor for the life of the object.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A mail body as a "mailto:" link carries it: every CR LF written as "%0D%0A".
std::string LinkBody(const std::string& body) {
    std::string text;
    for (std::size_t at = 0; at < body.size(); ++at) {
        if (body.compare(at, 2, "\r\n") == 0) {
            text += "%0D%0A";
            ++at;
        } else {
            text += body[at];
        }
    }
    return text;
}

// The mail of "Recommend to a Friend": the product's name and address for the user to send on.
std::string RecommendationBody() {
    return std::string("I have found an interactive web log analyzer.\r\nQuarry Fen Orbit\r\n") +
           ProductSite + "?fr\r\n";
}

} // namespace

void RecommendToFriend(TAppServices& services) {
    const TWaitCursor wait;
    const std::string body = RecommendationBody();
    try {
        SendEMail({"Quarry Fen Orbit", body, {}, {}});
    } catch (const std::exception&) {
        services.Shell.OpenUrl("mailto:?subject=QuarryFenOrbit&body=" + LinkBody(body));
    }
}

void SendParseProblems(const std::string& body, TAppServices& services) {
    try {
        SendEMail({"QFO parsing problems", body, {SupportMail}, {}});
    } catch (const std::exception&) {
        services.Prompter.ShowError(
            "Error while sending e-mail. Content copied to clipboard - please paste it to message body.");
        QGuiApplication::clipboard()->setText(QString::fromStdString(body));
        services.Shell.OpenUrl(std::string("mailto:") + SupportMail + "?subject=QFO%20parsing%20problems");
    }
}

} // namespace qfo
