/*
 * Builds the option lists for the visitor page's drop-down lists from the model's item lists. Each
 * public function gathers item names through Names, which drops empty names, and then passes them
 * to WithAll, which sorts them ignoring case and puts " All" in front. Regions and cities are
 * narrowed to the country that FindCountry resolves; without a model or a known country the list
 * holds only " All". Resolutions keep the model's unknown item out of the sort and place it right
 * after " All".
 */
#include "reports/VisitorChoices.h"

#include "model/CsUserAgent.h"
#include "model/LocationList.h"
#include "model/QuarryModel.h"
#include "model/Resolution.h"
#include "model/TextCompare.h"
#include "model/User.h"
#include "reports/VisitorParameter.h"

#include <algorithm>

namespace qfo {
namespace {

using TNames = std::vector<std::string>;

// " All" first, the names after it in alphabetical order.
TNames WithAll(TNames names) {
    // The list is sorted first and " All" is inserted afterwards, so its leading space never
    // decides where it lands.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    names.insert(names.begin(), std::string(TVisitorParameter::AllItems));
    return names;
}

template <class Item, class List, class Name>
TNames Names(const List* list, Name name) {
    // A null list yields no names, and empty names are skipped. This lets the filtering lambdas
    // below exclude an item by returning an empty text.
    TNames names;
    if (list)
        for (auto* item : *list)
            if (const auto text = name(static_cast<const Item&>(*item)); !text.empty())
                names.emplace_back(text);
    return names;
}

template <class Item, class List>
TNames Texts(const TQuarryModel* model, std::unique_ptr<List> TQuarryModel::*member) {
    // A null model still gives a list holding only " All".
    if (!model)
        return WithAll({});
    return WithAll(Names<Item>((model->*member).get(), [](const Item& item) { return item.Text; }));
}

} // namespace

const TCountryItem* FindCountry(const TQuarryModel* model, std::string_view name) {
    // Empty names and " All" resolve to no country. That keeps the region and city lists at only "
    // All" and turns off the place tests in TVisitorParameter.
    if (!model || !model->Countries || name.empty() || name == TVisitorParameter::AllItems)
        return nullptr;
    for (auto* item : *model->Countries)
        if (SameText(static_cast<const TCountryItem&>(*item).GetName(), name))
            return static_cast<const TCountryItem*>(item);
    return nullptr;
}

TNames CountryChoices(const TQuarryModel* model) {
    if (!model)
        return WithAll({});
    return WithAll(
        Names<TCountryItem>(model->Countries.get(), [](const TCountryItem& item) { return item.GetName(); }));
}

TNames RegionChoices(const TQuarryModel* model, std::string_view country) {
    const TCountryItem* chosen = FindCountry(model, country);
    if (!chosen)
        return WithAll({});
    return WithAll(Names<TRegionItem>(model->Regions.get(), [&](const TRegionItem& item) {
        // A region belongs to the country whose code equals the first two characters of the
        // region's code; regions of other countries get an empty name and are dropped.
        return item.Code.substr(0, 2) == chosen->Code ? item.GetDisplayName() : std::string();
    }));
}

TNames CityChoices(const TQuarryModel* model, std::string_view country) {
    const TCountryItem* chosen = FindCountry(model, country);
    if (!chosen)
        return WithAll({});
    return WithAll(Names<TCityItem>(model->Cities.get(), [&](const TCityItem& item) {
        return item.GetCountryCode() == chosen->Code ? item.GetDisplayName() : std::string();
    }));
}

TNames OperatingSystemChoices(const TQuarryModel* model) {
    return Texts<TOperatingSystemItem>(model, &TQuarryModel::OperatingSystems);
}

TNames BrowserChoices(const TQuarryModel* model) {
    return Texts<TUserAgentItem>(model, &TQuarryModel::Browsers);
}

TNames UserChoices(const TQuarryModel* model) {
    return Texts<TUserItem>(model, &TQuarryModel::Users);
}

TNames ResolutionChoices(const TQuarryModel* model) {
    if (!model)
        return WithAll({});
    // The unknown item returns an empty view so that Names drops it from the sort. It is then
    // inserted at index 1, directly after " All". With no unknown item, nothing is dropped or
    // inserted.
    const TResolutionItem* unknown = model->UnknownResolution;
    TNames names = WithAll(Names<TResolutionItem>(model->Resolutions.get(), [&](const TResolutionItem& item) {
        return &item == unknown ? std::string_view() : item.Text;
    }));
    if (unknown)
        names.insert(names.begin() + 1, std::string(unknown->Text));
    return names;
}

} // namespace qfo
