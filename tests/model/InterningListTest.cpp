/*
 * Tests the interning list TTextItemList, which keeps one item per distinct text, through a bare
 * item and list subclass pair. Texts go in one at a time or between BeginBulk and EndBulk, where a
 * hash index serves lookups during the fill. The tests check that both routes give the same items
 * and, when sorted, the order produced by adding probe items with FindOrAdd. They also cover
 * unsigned byte order, items present before a fill, the list's own copies of texts and the refusal
 * of a referring list to make items.
 */
#include "model/TextItem.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace qfo {
namespace {

// The subclasses only inherit constructors, so the templates can be used as they are.
class TWordItem : public TTextItem {
public:
    using TTextItem::TTextItem;
};

class TWordList : public TTextItemList<TWordItem> {
public:
    using TTextItemList::TTextItemList;
};

// Texts are copied in iteration order, so comparing two results compares order as well as content.
std::vector<std::string> Texts(const TWordList& list) {
    std::vector<std::string> texts;
    for (const TWordItem* item : list)
        texts.emplace_back(item->Text);
    return texts;
}

// Texts with repeats, shared prefixes, case differences, empty text and bytes above 0x7F.
std::vector<std::string> SampleTexts(int count, int distinct, unsigned seed) {
    // Stems hold an empty text, a case pair, a prefix chain and bytes above 0x7F.
    static const std::vector<std::string> stems = {"",  "a",        "ab",    "abc",   "B",
                                                   "b", "\xC3\xA4", "z\xFF", "/index"};
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        const auto value = random() % static_cast<unsigned>(distinct);
        // A value below the stem count gives the bare stem; a larger one appends its number to
        // stem value % 9. With 9 stems, 3 gives "abc", 12 gives "abc12" and 9 gives "9", so
        // distinct bounds how many texts appear.
        texts.push_back(stems[value % stems.size()] + (value < stems.size() ? "" : std::to_string(value)));
    }
    return texts;
}

TEST(InterningList, BulkAndOneAtATimeGiveTheSameOrderAsProbeInsertion) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const std::vector<std::string> texts = SampleTexts(3000, 700, seed);
        TWordList probes;
        TWordList oneAtATime;
        TWordList bulk;
        for (TWordList* list : {&probes, &oneAtATime, &bulk})
            list->SetSorted(true);
        bulk.BeginBulk();
        std::map<std::string, const TWordItem*> first;
        for (const std::string& text : texts) {
            // Probes are the reference: the text is first copied into the list's own store, then a
            // new item built on it is passed to FindOrAdd.
            probes.FindOrAdd(std::make_unique<TWordItem>(probes.Texts().Store(text)));
            const TWordItem* item = oneAtATime.FindOrAddKey(text);
            // emplace keeps the first pointer seen, so a second object for the same text fails the
            // check.
            EXPECT_EQ(first.emplace(text, item).first->second, item) << "one object per text";
            const TWordItem* bulkItem = bulk.FindOrAddKey(text);
            EXPECT_EQ(bulk.FindOrAddKey(text), bulkItem);
            EXPECT_EQ(bulk.FindKey(text), bulkItem);
        }
        bulk.EndBulk();
        EXPECT_TRUE(bulk.Sorted());
        EXPECT_FALSE(bulk.InBulk());
        EXPECT_EQ(Texts(oneAtATime), Texts(probes));
        EXPECT_EQ(Texts(bulk), Texts(probes));
        EXPECT_EQ(probes.Count(), static_cast<int>(first.size()));
        for (const auto& [text, item] : first) {
            const TWordItem probe(text);
            // FindPosition over the whole bulk-filled list reaches each text, which depends on its
            // order being complete after EndBulk.
            EXPECT_EQ(bulk.GetItem(bulk.FindPosition(probe, 0, bulk.Count() - 1))->Text, text);
            EXPECT_EQ(oneAtATime.FindKey(text), item);
        }
    }
}

// A caller that hashes the keys itself, to ask for the index's memory ahead, gets the items a lookup by key
// alone gives; what it asks for ahead is the key's item or nothing, and nothing outside a bulk fill.
TEST(InterningList, LookupsWithTheCallersHashFindTheSameItems) {
    using Traits = TTextKey<TWordItem>;
    const std::vector<std::string> texts = SampleTexts(2000, 300, 5);
    TWordList byKey;
    TWordList byHash;
    for (TWordList* list : {&byKey, &byHash}) {
        list->SetSorted(true);
        list->BeginBulk();
    }
    for (const std::string& text : texts) {
        const std::size_t hash = Traits::Hash(text);
        // The item found ahead is taken before the add, so it can only be an item already made for
        // that text.
        const TWordItem* ahead = byHash.IndexItemOf(hash);
        // An empty index has no slots yet.
        EXPECT_EQ(byHash.IndexSlotOf(hash) == nullptr, byHash.Count() == 0);
        const TWordItem* item = byHash.FindOrAddKey(text, hash);
        EXPECT_EQ(item->Text, text);
        EXPECT_TRUE(ahead == nullptr || ahead == item) << text;
        EXPECT_EQ(byHash.FindOrAddKey(text, hash), item);
        EXPECT_EQ(byKey.FindOrAddKey(text)->Text, text);
    }
    EXPECT_EQ(Texts(byHash), Texts(byKey));
    for (TWordList* list : {&byKey, &byHash})
        list->EndBulk();
    EXPECT_EQ(Texts(byHash), Texts(byKey));
    // After EndBulk both index lookups give null, whatever the list holds.
    EXPECT_EQ(byHash.IndexSlotOf(Traits::Hash("a")), nullptr);
    EXPECT_EQ(byHash.IndexItemOf(Traits::Hash("a")), nullptr);
    // Outside a bulk fill the hash is not needed and the sorted list keeps its order.
    EXPECT_EQ(byHash.FindOrAddKey("aa", 0)->Text, "aa");
    EXPECT_EQ(byHash.FindOrAddKey("a", 0), byHash.FindKey("a"));
    EXPECT_TRUE(byHash.Sorted());
}

TEST(InterningList, TextsCompareAsUnsignedBytes) {
    TWordList list;
    list.SetSorted(true);
    for (const char* text : {"b", "\xC3\xA4", "a", "", "ab", "B", "a\x01"})
        list.FindOrAddKey(text);
    // Bytes compare unsigned: 'B' comes before 'a', "a\x01" falls between "a" and "ab", and 0xC3
    // sorts after 'b'.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"", "B", "a", "a\x01", "ab", "b", "\xC3\xA4"}));
}

TEST(InterningList, UnsortedListsKeepFirstSeenOrderEitherWay) {
    const std::vector<std::string> texts = SampleTexts(500, 60, 9);
    TWordList oneAtATime;
    TWordList bulk;
    // Without SetSorted the list stays in first-seen order, with or without a bulk fill.
    bulk.BeginBulk(10);
    for (const std::string& text : texts) {
        oneAtATime.FindOrAddKey(text);
        bulk.FindOrAddKey(text);
    }
    bulk.EndBulk();
    EXPECT_FALSE(bulk.Sorted());
    EXPECT_EQ(Texts(bulk), Texts(oneAtATime));
}

TEST(InterningList, ItemsPresentBeforeABulkFillAreFoundDuringIt) {
    TWordList list;
    list.SetSorted(true);
    // This item is added with Add before the fill, outside FindOrAddKey.
    list.Add(std::make_unique<TWordItem>("[ Direct ]"));
    const TWordItem* direct = list.GetItem(0);
    list.BeginBulk();
    EXPECT_EQ(list.FindOrAddKey("[ Direct ]"), direct);
    list.FindOrAddKey("/a");
    list.EndBulk();
    // '/' sorts below '[', so the text added during the fill comes first once it ends.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"/a", "[ Direct ]"}));
    EXPECT_EQ(list.FindOrAddKey("[ Direct ]"), direct);
    EXPECT_EQ(list.FindKey("missing"), nullptr);
}

TEST(InterningList, StoredTextsOutliveTheCallersBuffers) {
    TWordList list;
    {
        std::string buffer = "/some/long/stem/that/is/not/a/short/string.html";
        list.FindOrAddKey(buffer);
        // The buffer is overwritten and then freed, and the stored text is still intact
        // afterwards, so the list holds its own copy.
        buffer.assign(buffer.size(), 'x');
    }
    EXPECT_EQ(list.GetItem(0)->Text, "/some/long/stem/that/is/not/a/short/string.html");
}

TEST(InterningList, OnlyOwningListsMakeItems) {
    TWordList referring(TOwnership::Refers);
    // A referring list refuses to create items and throws rather than adding one.
    EXPECT_THROW(referring.FindOrAddKey("a"), std::logic_error);
}

TEST(TextItem, MatchesItsMaskList) {
    const TTextItem item("/shop/index.html");
    EXPECT_TRUE(item.MatchesMaskList("*.html, -*.gif"));
    EXPECT_FALSE(item.MatchesMaskList("*/INDEX*|*.html"));
}

} // namespace
} // namespace qfo
