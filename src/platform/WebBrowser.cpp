/*
 * Holds the process-wide browser that WebBrowser() returns; it starts as one that runs xdg-open
 * detached.
 */
#include "platform/WebBrowser.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qfo {
namespace {

class TXdgBrowser final : public TWebBrowser {
public:
    void Open(const std::string& url) override {
        QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(url)});
    }
};

TXdgBrowser xdgBrowser;
TWebBrowser* current = &xdgBrowser;

} // namespace

TWebBrowser& WebBrowser() {
    return *current;
}

void SetWebBrowser(TWebBrowser* browser) {
    // A null pointer restores the default, so current is never null.
    current = browser ? browser : &xdgBrowser;
}

} // namespace qfo
