#pragma once

#include "platform/SlotPool.h"

#include <string>
#include <string_view>

namespace qfo {

class TCountryList;
class TRegionList;

// A place that clients are counted under: a country, a region or a city. Codes are views: the bytes live in
// the arena of the list that made the item (or are a literal), so an item costs a few words.
class TLocationItem {
public:
    explicit TLocationItem(std::string_view code)
        : Code(code) {}
    virtual ~TLocationItem() = default;
    TLocationItem(const TLocationItem&) = delete;
    TLocationItem& operator=(const TLocationItem&) = delete;

    virtual std::string GetName() const = 0;
    virtual std::string GetDisplayName() const = 0;

    const std::string_view Code;

protected:
    // The text a subclass computes once, on first use.
    mutable std::string cachedText_;
    mutable bool cached_ = false;
};

// Countries and regions are made as new clients' cities are placed, on the loading lanes' threads: like the
// clients, they take their room from blocks of their own.
constexpr std::size_t LocationBlockBytes = 64 * 1024;

// Code is the two-letter country code.
class TCountryItem final : public TLocationItem, public TPooledRoom<TCountryItem, LocationBlockBytes> {
public:
    using TLocationItem::TLocationItem;

    // "[ Unknown ]" for an empty code or "--"; else the name in CountryNameList, or "." + code without one.
    std::string GetName() const override;
    std::string GetDisplayName() const override { return GetName(); }
};

// Code is the region code: the country code followed by two characters.
class TRegionItem final : public TLocationItem, public TPooledRoom<TRegionItem, LocationBlockBytes> {
public:
    using TLocationItem::TLocationItem;

    // The name in RegionNameList; empty for an empty code.
    std::string GetName() const override;
    // Country code + " | " + name; "[ Unknown ]" without a country or a name.
    std::string GetDisplayName() const override;

    // Set per analysis.
    TCountryItem* Country = nullptr;
};

// Code is the city name.
class TCityItem final : public TLocationItem {
public:
    TCityItem(std::string_view regionCode, std::string_view name)
        : TLocationItem(name)
        , RegionCode(regionCode) {}

    std::string GetName() const override { return std::string(Code); }
    // "[ Unknown ]" for UnknownCity; else name + " (" + the region's display text + ")", or the name alone
    // without a region.
    std::string GetDisplayName() const override;
    // The first two characters of the region code.
    std::string_view GetCountryCode() const { return RegionCode.substr(0, 2); }

    // Links the city to the country and region of the current analysis, once per analysis.
    void LinkCountryAndRegion(TCountryList& countries, TRegionList& regions);

    const std::string_view RegionCode;
    // Set per analysis; cleared before each one.
    TCountryItem* Country = nullptr;
    TRegionItem* Region = nullptr;
};

// The display text of a missing place.
inline constexpr std::string_view UnknownLocationName = "[ Unknown ]";

} // namespace qfo
