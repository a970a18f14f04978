#pragma once

#include "reports/ParameterSubFrame.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace qfo {

class TRefererItem;

// The "Referrer" page: referrer, referrer group, search phrase and search word filters joined by AND or
// OR. They are compiled once per computation into the set of the model's referrers they allow, so that
// each test is a lookup.
class TRefererParameter final : public TParameterSubFrame {
public:
    using TRefererSet = std::unordered_set<const TRefererItem*>;

    std::string ClassName() const override { return "TRefererParameter"; }
    std::string Caption() const override { return "Referrer"; }

    void LoadFrom(const TParamList& list) override;
    void SaveTo(TParamList& list) override;
    bool TestSession(TSessionItem& session) override;
    bool TestHit(const TLogItem& hit) override;
    bool IsDefault() const override;
    // Builds the allowed set from the page's values.
    void CacheSettings() override;

    // The allowed referrers; nil when the page restricts nothing.
    const TRefererSet* AllowedReferers() const { return allowed_.get(); }

    // The page's values, as its controls show them. Referrer and group exclude each other in the page, as do
    // phrase and word; stored lists may hold both.
    std::string Referer;
    std::string RefererGroup;
    std::string SearchPhrase;
    std::string SearchWord;
    bool OrLogic = false; // "OR"; "AND" otherwise

private:
    std::unique_ptr<TRefererSet> allowed_;
};

} // namespace qfo
