/*
 * Tests ProtectText and UnprotectText, which turn a secret into a one-line marked form and back
 * using a key file in the data folder. UnprotectText gives nullopt for text it cannot read back:
 * altered, cut short, badly formed, or stored under a key that was lost or replaced. Each test or
 * case gets its own ScopedDataFolder, so key files never carry over.
 */
#include "platform/Protector.h"

#include "support/TestFolders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qfo {
namespace {

using test::ReadFile;
using test::ScopedDataFolder;
using test::WriteFile;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // lstat reports a symlink's own mode instead of its target's; the mask keeps the permission
    // and special bits.
    return info.st_mode & 07777;
}

TEST(Protector, RoundTripsWithoutClearTextInTheStoredForm) {
    const ScopedDataFolder data;
    const std::string secrets[] = {
        "", "p", "pass word", "päss\xe2\x82\xac", std::string(1000, 'x'), std::string("a\0b", 3)};
    for (const std::string& secret : secrets) {
        const std::string stored = ProtectText(secret);
        EXPECT_TRUE(IsProtectedText(stored));
        // A secret of two bytes or fewer could show up in the stored text by chance, so only
        // longer ones are checked for absence.
        if (secret.size() > 2) {
            EXPECT_EQ(stored.find(secret), std::string::npos);
        }
        EXPECT_EQ(stored.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << "fits on one line";
        EXPECT_EQ(UnprotectText(stored), secret);
    }
    // The same input must give a different stored form on each call.
    EXPECT_NE(ProtectText("same"), ProtectText("same")) << "a fresh nonce each time";
}

TEST(Protector, KeyFileIsPrivate) {
    const ScopedDataFolder data;
    ProtectText("x");
    const std::string keyFile = GetProtectionKeyFileName();
    // The key file lives in the data folder, is readable by its owner only, holds 32 bytes and is
    // not rewritten by later calls.
    EXPECT_EQ(keyFile, data / "protection.key");
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);
    const std::string key = ReadFile(keyFile);
    ProtectText("y");
    EXPECT_EQ(ReadFile(keyFile), key) << "the key is kept";
}

TEST(Protector, TextsThatCannotBeTurnedBackGiveNothing) {
    const ScopedDataFolder data;
    const std::string stored = ProtectText("secret");
    std::string tampered = stored;
    // Changes a single character four from the end, so the stored form differs in exactly one
    // place.
    tampered[tampered.size() - 4] = tampered[tampered.size() - 4] == 'A' ? 'B' : 'A';
    // Plain text, the prefix alone, the prefix with invalid characters, a truncated form and the
    // altered one must all give nullopt.
    for (const std::string& text : {std::string("secret"), std::string("QFO-PROTECTED-1:"),
                                    std::string("QFO-PROTECTED-1:!!!"), stored.substr(0, 30), tampered})
        EXPECT_EQ(UnprotectText(text), std::nullopt) << text;
}

TEST(Protector, MissingKeyFileMeansNoSecretCanBeRead) {
    const ScopedDataFolder data;
    const std::string stored = ProtectText("secret");
    std::filesystem::remove(GetProtectionKeyFileName());
    EXPECT_EQ(UnprotectText(stored), std::nullopt);
    // With the file gone, ProtectText makes a new key, which reads new text but not the old.
    const std::string again = ProtectText("secret");
    EXPECT_EQ(UnprotectText(again), "secret");
    EXPECT_EQ(UnprotectText(stored), std::nullopt) << "a new key cannot read the old text";
}

TEST(Protector, UnusableKeyFilesAreNeverUsedAndGetReplaced) {
    const struct {
        const char* what;
        void (*spoil)(const std::string& keyFile);
    } cases[] = {
        {"short", [](const std::string& f) { WriteFile(f, "short"); }},
        {"readable by others", [](const std::string& f) { ::chmod(f.c_str(), 0644); }},
        {"a link",
         [](const std::string& f) {
             const std::string target = f + ".target";
             std::filesystem::rename(f, target);
             std::filesystem::create_symlink(target, f);
         }},
    };
    // Each case spoils the key file by making it too short, readable by others, or a link to the
    // real key; old text then becomes unreadable, a new round trip works, and a regular file with
    // mode 0600 is back in place.
    for (const auto& c : cases) {
        const ScopedDataFolder data;
        const std::string stored = ProtectText("secret");
        const std::string keyFile = GetProtectionKeyFileName();
        c.spoil(keyFile);
        EXPECT_EQ(UnprotectText(stored), std::nullopt) << c.what;
        EXPECT_EQ(UnprotectText(ProtectText("new")), "new") << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(keyFile)) << c.what;
        EXPECT_EQ(ModeOf(keyFile), 0600u) << c.what;
    }
}

} // namespace
} // namespace qfo
