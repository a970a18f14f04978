#include "platform/SafeFileName.h"
#include "platform/UrlParts.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(SafeBaseName, KeepsOnlyANameInsideTheFolder) {
    using namespace std::string_literals;
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"ex1.log", "ex1.log"},  {"../x", "x"},          {"..\\..\\x", "x"},     {"/etc/passwd", "passwd"},
        {"logs/", std::nullopt}, {"", std::nullopt},     {".", std::nullopt},    {"..", std::nullopt},
        {"a/..", std::nullopt},  {"a\rb", std::nullopt}, {"a\nb", std::nullopt}, {"a\0b"s, std::nullopt},
        {" blank ", " blank "},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(SafeBaseName(name), expected) << name;
    }
}

TEST(SafeBaseName, PlainRemoteNamesExcludeEverySeparatorAndBreak) {
    using namespace std::string_literals;
    EXPECT_TRUE(IsPlainRemoteName("ex1.log"));
    for (const std::string& name : {"../x"s, "a\\b"s, "a/b"s, "a\rb"s, "a\nb"s, "a\0b"s, ""s, "."s, ".."s}) {
        EXPECT_FALSE(IsPlainRemoteName(name)) << name;
    }
}

TEST(UrlParts, ExtractsTheRoot) {
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://host/logs/ex*.log", "ftp://host/"},
        {"ftps://host:2121/", "ftps://host:2121/"},
        {"ftp://host", "ftp://host"},
        {"host/logs/x", "host/"},
        {"", ""},
    };
    for (const auto& [url, root] : cases) {
        EXPECT_EQ(ExtractURLRoot(url), root) << url;
    }
}

TEST(UrlParts, TakesCredentialsOutOfUrls) {
    auto split = SplitUrlCredentials("ftp://us%40er:p%3Ass@host:21/logs/a@b.log");
    EXPECT_TRUE(split.HadCredentials);
    EXPECT_EQ(split.Url, "ftp://host:21/logs/a@b.log");
    EXPECT_EQ(split.Username, "us@er");
    EXPECT_EQ(split.Password, "p:ss");
    split = SplitUrlCredentials("http://host/a@b");
    EXPECT_FALSE(split.HadCredentials);
    EXPECT_EQ(split.Url, "http://host/a@b");
}

TEST(UrlParts, EncodesLiteralPaths) {
    EXPECT_EQ(PercentEncode("my logs/a;type=a#1?%.log", true), "my%20logs/a%3Btype%3Da%231%3F%25.log");
    EXPECT_EQ(PercentEncode("../x", false), "..%2Fx");
    EXPECT_EQ(TrimBlanks("\t a b \r\n"), "a b");
}

} // namespace
} // namespace qfo
