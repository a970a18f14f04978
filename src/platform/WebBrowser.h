#pragma once

#include <string>

namespace qfo {

// Opens web addresses in the user's default browser. The user interface installs its own; tests install one
// that records. Without one, "xdg-open" runs with the address as its only argument (never through a shell).
class TWebBrowser {
public:
    virtual ~TWebBrowser() = default;
    virtual void Open(const std::string& url) = 0;
};

TWebBrowser& WebBrowser();
// Installs a browser (not owned); nullptr restores the default one.
void SetWebBrowser(TWebBrowser* browser);

} // namespace qfo
