/*
 * Checks how a query text is split into parts and how parts are shared between queries. SplitParts
 * fills a query's Parts from a sorted part list that interns each distinct text, so two queries
 * holding the same text point at one part object. ContainsAnyPart then asks whether any of a
 * query's parts is one of the objects in another list. In the expected lists, a part between two
 * separators or before the first one stays as an empty text, a trailing separator adds nothing,
 * and "&amp;" counts as one separator while "&amp" without its ";" does not.
 */
#include "model/CsUriQuery.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qfo {
namespace {

// Collects the part texts in the order the query stores them, so the comparison also checks that
// order.
std::vector<std::string> PartTexts(const TCsUriQueryItem& query) {
    std::vector<std::string> texts;
    for (const TCsUriQueryPartItem* part : query.Parts)
        texts.emplace_back(part->Text);
    return texts;
}

TEST(CsUriQuery, SplitsAtAmpersands) {
    struct {
        const char* query;
        // These lists are in ascending order; the repeated case expects "a=1" ahead of both "b=2".
        std::vector<std::string> parts; // in text order
    } const cases[] = {
        {"a=1&amp;b=2", {"a=1", "b=2"}},
        {"a=1&&b=2", {"", "a=1", "b=2"}},
        {"&a", {"", "a"}},
        {"a&", {"a"}},
        {"x", {"x"}},
        {"a&amp;", {"a"}},
        {"a&amp", {"a", "amp"}},
        {"b=2&a=1&b=2", {"a=1", "b=2", "b=2"}}, // a repeated part stands twice
    };
    for (const auto& c : cases) {
        // A fresh sorted part list for each case, so no interned part carries over from an earlier
        // query.
        TCsUriQueryPartList parts;
        parts.SetSorted(true);
        TCsUriQueryItem query(c.query);
        query.SplitParts(parts);
        EXPECT_EQ(PartTexts(query), c.parts) << c.query;
    }
}

TEST(CsUriQuery, PartsAreInternedAcrossQueries) {
    TCsUriQueryList queries;
    TCsUriQueryPartList parts;
    queries.SetSorted(true);
    parts.SetSorted(true);
    TCsUriQueryItem* first = queries.FindOrAddKey("id=7&lang=en");
    TCsUriQueryItem* second = queries.FindOrAddKey("lang=en&page=2");
    // The empty text still becomes a query of its own, which is why the list counts three queries
    // at the end.
    TCsUriQueryItem* empty = queries.FindOrAddKey("");
    first->SplitParts(parts);
    second->SplitParts(parts);
    // "lang=en" occurs in both queries but is interned once, so the list holds id=7, lang=en and
    // page=2.
    EXPECT_EQ(parts.Count(), 3);
    // Parts are stored in ascending order: "id=7" sorts before "lang=en", and "lang=en" sorts
    // before "page=2".
    EXPECT_EQ(first->Parts[1], second->Parts[0]) << "one object for \"lang=en\"";
    EXPECT_TRUE(empty->Parts.empty());
    EXPECT_EQ(queries.Count(), 3);

    // A list that refers to parts without owning them; while it is empty, no query contains any of
    // its parts.
    TCsUriQueryPartList wanted(TOwnership::Refers);
    EXPECT_FALSE(first->ContainsAnyPart(wanted));
    wanted.Add(second->Parts[1]); // page=2
    EXPECT_FALSE(first->ContainsAnyPart(wanted));
    EXPECT_TRUE(second->ContainsAnyPart(wanted));
    wanted.Add(first->Parts[0]); // id=7
    EXPECT_TRUE(first->ContainsAnyPart(wanted));
    // The lookalike has the same text as the interned part but is a different object, so it must
    // not match.
    const TCsUriQueryPartItem lookalike("id=7");
    TCsUriQueryPartList lookalikes(TOwnership::Refers);
    lookalikes.Add(const_cast<TCsUriQueryPartItem*>(&lookalike));
    EXPECT_FALSE(first->ContainsAnyPart(lookalikes)) << "parts are compared by identity";
}

} // namespace
} // namespace qfo
