/*
 * Tests the field readers ReadInt32 and ReadInt64, MethodCode and AppendSlashed against tables of
 * inputs. The integer cases show an optional sign and leading zeros accepted, and the same text
 * read at both widths, each width refusing what overflows its own type. Any blank, stray sign or
 * other character is refused. Method names match only in full and in capitals, and AppendSlashed
 * appends the text with each backslash turned into a slash.
 */
#include "loading/parsing/LogFieldText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace qfo {
namespace {

// Reads text with ReadInt32 for 4-byte types and ReadInt64 otherwise, giving nullopt when the
// reader refuses it, so one table can hold both widths' results.
template <typename Int>
std::optional<Int> Read(std::string_view text) {
    Int value = 0;
    bool read = false;
    if constexpr (sizeof(Int) == 4)
        read = ReadInt32(text, value);
    else
        read = ReadInt64(text, value);
    return read ? std::optional<Int>(value) : std::nullopt;
}

TEST(LogFieldText, ReadsDecimalsUpToTheirTypesLimits) {
    // Short numbers are read without the overflow test: the cases straddle the length where it begins.
    const struct {
        std::string_view text;
        std::optional<std::int32_t> int32;
        std::optional<std::int64_t> int64;
    } cases[] = {
        {"0", 0, 0},
        {"07", 7, 7},
        {"00", 0, 0},
        {"+12", 12, 12},
        {"-12", -12, -12},
        {"999999999", 999999999, 999999999},
        {"-999999999", -999999999, -999999999},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, 2147483648},
        {"-2147483648", -2147483647 - 1, -2147483648},
        {"-2147483649", std::nullopt, -2147483649},
        {"0000000000012", 12, 12},
        {"999999999999999999", std::nullopt, 999999999999999999},
        {"9223372036854775807", std::nullopt, 9223372036854775807},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"-9223372036854775808", std::nullopt, INT64_MIN},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"1-", std::nullopt, std::nullopt},
        {"12+", std::nullopt, std::nullopt},
        {"1234567x9", std::nullopt, std::nullopt},
        {"12345678901234567x", std::nullopt, std::nullopt},
        {"/", std::nullopt, std::nullopt},
        {":", std::nullopt, std::nullopt},
    };
    // Each text goes through both widths; for example "2147483648" fails at 32 bits but reads at
    // 64.
    for (const auto& c : cases) {
        EXPECT_EQ(Read<std::int32_t>(c.text), c.int32) << c.text;
        EXPECT_EQ(Read<std::int64_t>(c.text), c.int64) << c.text;
    }
}

// Only the nine exact capitalised names get their own code. Prefixes such as "GE", extensions such
// as "GETS", lower case, "-" and the empty text all give MethodOther.
TEST(LogFieldText, KnowsEachMethodByItsWholeNameInCapitals) {
    const std::pair<std::string_view, TMethodCode> cases[] = {
        {"GET", MethodGet},         {"HEAD", MethodHead},       {"POST", MethodPost},
        {"PUT", MethodPut},         {"DELETE", MethodDelete},   {"TRACE", MethodTrace},
        {"OPTIONS", MethodOptions}, {"CONNECT", MethodConnect}, {"PATCH", MethodPatch},
        {"", MethodOther},          {"G", MethodOther},         {"GE", MethodOther},
        {"GETS", MethodOther},      {"get", MethodOther},       {"GOT", MethodOther},
        {"PUTS", MethodOther},      {"OPTION", MethodOther},    {"PATCHES", MethodOther},
        {"-", MethodOther},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(MethodCode(name), code) << name;
}

// AppendSlashed copies text onto the end of a string, turning each backslash into a slash. Doubled
// backslashes give doubled slashes, and no other byte changes.
TEST(LogFieldText, SlashesEveryBackslashAndNothingElse) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"/a/b", "/a/b"},
        {"\\", "/"},
        {"\\a\\\\b\\", "/a//b/"},
        {"x\\y", "x/y"},
        // Stems longer than the scan's steps: backslashes in the first step, in a later one and in the
        // last bytes, which are looked at in a step that overlaps the one before.
        {"\\images\\2015\\05\\kibana-dashboard3.png", "/images/2015/05/kibana-dashboard3.png"},
        {"/presentations/logstash-2013/\\", "/presentations/logstash-2013//"},
        {"/presentations/logstash-2013/images\\a.png", "/presentations/logstash-2013/images/a.png"},
        {"/presentations/logstash-monitorama-2013/images/kibana\\search.png",
         "/presentations/logstash-monitorama-2013/images/kibana/search.png"},
    };
    for (const auto& [text, slashed] : cases) {
        // A backslash just past the text is not the text's, and what the string held before stays.
        const std::string source = std::string(text) + '\\';
        std::string changed = "site\\:";
        // The view ends before the extra backslash, so any stray "/" at the end would come from
        // reading past the text.
        AppendSlashed(changed, std::string_view(source).substr(0, text.size()));
        EXPECT_EQ(changed, "site\\:" + std::string(slashed)) << text;
    }
}

} // namespace
} // namespace qfo
