#pragma once

#include "model/Wildcards.h"
#include "reports/ParameterSubFrame.h"
#include "reports/SessionView.h"

#include <string>

namespace qfo {

class TCityItem;
class TDomainItem;
class TCountryItem;
class TOperatingSystemItem;
class TRegionItem;
class TResolutionItem;
class TUserAgentItem;
class TUserItem;

// The "Visitor" page: client address and host name, cookie ID, place, operating system, browser, screen
// resolution, raw user agent, user and session bandwidth. It also applies the session view, which keeps it
// in the filter chain under every view but "All Sessions" even when it restricts nothing itself.
class TVisitorParameter final : public TParameterSubFrame {
public:
    // The text of a list that restricts nothing; an empty text is a list with no item chosen.
    static constexpr std::string_view AllItems = " All";

    std::string ClassName() const override { return "TVisitorParameter"; }
    std::string Caption() const override { return "Visitor"; }

    void LoadFrom(const TParamList& list) override;
    void SaveTo(TParamList& list) override;
    bool TestSession(TSessionItem& session) override;
    bool TestHit(const TLogItem& hit) override;
    bool IsDefault() const override;
    bool CanSkip() const override;
    void CacheSettings() override;

    // Every entry of an address list, after one leading "-", is an address pattern or holds "*".
    static bool IsValidIPList(std::string_view text);

    // The page's values, as its controls show them. Lists hold the text of the chosen model item.
    std::string IP;
    std::string Host;
    std::string CookieID;
    std::string Country{AllItems};
    std::string Region{AllItems};
    std::string City{AllItems};
    std::string OperatingSystem{AllItems};
    std::string Browser{AllItems};
    std::string Resolution{AllItems};
    std::string RawUserAgent;
    std::string User{AllItems};
    std::string BandwidthSign = ">=";
    std::string Bandwidth = "0"; // KB

private:
    bool TestView(TSessionItem& session) const;
    // The address, host name and place steps.
    bool TestClient(const TDomainItem* client) const;
    // Every step but the raw user agent's.
    bool TestVisitor(TSessionItem& session) const;

    // Prepared by CacheSettings.
    TSessionView view_ = TSessionView::All;
    bool isDefault_ = true;
    bool useIP_ = false;
    TWildcardFilter ip_;
    TWildcardFilter host_;
    TWildcardFilter rawUserAgent_;
    TWildcardFilter cookieID_;
    bool useHost_ = false;
    bool useRawUserAgent_ = false;
    bool useCookieID_ = false;
    bool usesClient_ = false; // spares the other tests a visit to the client
    const TCountryItem* country_ = nullptr;
    const TRegionItem* region_ = nullptr;
    const TCityItem* city_ = nullptr;
    const TOperatingSystemItem* operatingSystem_ = nullptr;
    const TUserAgentItem* browser_ = nullptr;
    const TUserItem* user_ = nullptr;
    const TResolutionItem* resolution_ = nullptr;
    double bandwidth_ = 0;
    bool atMost_ = false;
};

} // namespace qfo
