#pragma once

#include "model/IDList.h"
#include "model/TextItem.h"

#include <cstdint>
#include <string_view>

namespace qfo {

// An operating-system or browser name that agents map to.
class TUserAgentCommonItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TOperatingSystemItem : public TUserAgentCommonItem {
public:
    using TUserAgentCommonItem::TUserAgentCommonItem;
};

class TUserAgentItem : public TUserAgentCommonItem {
public:
    using TUserAgentCommonItem::TUserAgentCommonItem;
};

// Names in case-sensitive byte order; the model keeps these lists unsorted, so a find scans.
template <class Item>
class TUserAgentCommonList : public TTextItemList<Item> {
public:
    using TTextItemList<Item>::TTextItemList;
};

class TOperatingSystemList : public TUserAgentCommonList<TOperatingSystemItem> {
public:
    using TUserAgentCommonList::TUserAgentCommonList;
};

class TUserAgentList : public TUserAgentCommonList<TUserAgentItem> {
public:
    using TUserAgentCommonList::TUserAgentCommonList;
};

// A user agent as logged, mapped to an operating system and a browser, with its cached spider verdict.
class TCsUserAgentItem : public TTextItem {
public:
    using TTextItem::TTextItem;

    static constexpr std::uint8_t SpiderUndecided = 0;
    static constexpr std::uint8_t NotSpider = 1;
    static constexpr std::uint8_t Spider = 2;

    // Decides once against the spider agent list and keeps the verdict.
    bool IsSpider();
    void CheckSpider();
    void ResetSpiderState() { SpiderState = SpiderUndecided; }

    TOperatingSystemItem* OperatingSystem = nullptr;
    TUserAgentItem* Browser = nullptr;
    std::uint8_t SpiderState = SpiderUndecided;
};

class TCsUserAgentList : public TTextItemList<TCsUserAgentItem> {
public:
    using TTextItemList::TTextItemList;
};

// For an agent not mapped yet: its operating system and browser, the names of the best pattern rows,
// interned in the model's lists.
void MapUserAgent(TCsUserAgentItem& agent, TOperatingSystemList& operatingSystems, TUserAgentList& browsers,
                  const TIDListList& osPatterns = OSPatternList,
                  const TIDListList& browserPatterns = BrowserPatternList);

} // namespace qfo
