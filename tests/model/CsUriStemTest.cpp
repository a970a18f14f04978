/*
 * Checks stem matching and classification. MatchWildcards splits a wildcard text into terms
 * separated by blanks, commas or semicolons and returns a set of bits: a plain bit, a bit for "+"
 * terms and a bit for "-" terms. An exception after "|" can clear the plain bit again. UpdateKinds
 * reads the page, file and image wildcards from the settings reached through the registry center,
 * so the settings must be registered before it runs. SetDirectoryAndFileType interns a stem's
 * directory and file type into lists the caller passes in. IsInList tests membership by object
 * identity.
 */
#include "model/CsUriStem.h"

#include "model/Mask.h"
#include "model/RegistryCenter.h"
#include "model/SettingsCatalogue.h"
#include "model/Wildcards.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>
#include <string>

namespace qfo {
namespace {

// Builds a temporary stem from the text and returns its match bits; the stem lives only for this
// call.
int Bits(std::string_view stem, std::string_view wildcards) {
    return TCsUriStemItem(stem).MatchWildcards(wildcards);
}

struct TMatchCase {
    const char* stem;
    const char* wildcards;
    int bits;
};

TEST(CsUriStem, WildcardClasses) {
    const TMatchCase cases[] = {
        {"/about", "*.", PlainTermMatched},
        {"/about.gif", "*.", 0},
        {"/a.b/about", "*.", 0},                           // a "." anywhere is an extension for "*."
        {"/index.php?x=1", "*.php", PlainTermMatched},     // the query is cut off
        {"/index.php?x=1", "*.php?x=*", PlainTermMatched}, // the term mentions a query
        {"/index.php?y=1", "*.php?x=*", 0},
        {"/INDEX.HTM", "*.htm", PlainTermMatched},                     // letter case ignored
        {"/index.htm", "*.htm *.htm|/index.htm", 0},                   // the exception clears the plain bit
        {"/index.htm", "*.htm|/index.htm, /index*", PlainTermMatched}, // a later plain term sets it again
        {"/index.htm", "*.htm|-/index.htm", 0}, // one "-" before the exception is dropped
        {"/a/x.gif", "+/a/* -*.gif", PlusTermMatched | MinusTermMatched},
        {"/a/x.gif", "+/b/*;-*.gif;*", PlainTermMatched | MinusTermMatched},
        {"/a b.htm", "\"/a b.htm\"", PlainTermMatched}, // a quoted term keeps its blank
        {"/a b.htm", "/a b.htm", 0},
        {"/x.htm", "", 0},
        {"/x.htm", "  ,; ", 0},
        {"/x.htm", "[stem-kinds", 0}, // a broken stored mask matches nothing
    };
    // No prompter is passed to the matcher; a broken mask only reaches the prompter when
    // TellInvalidMasks is called after all the matching.
    test::RecordingPrompter prompter;
    for (const TMatchCase& c : cases)
        EXPECT_EQ(Bits(c.stem, c.wildcards), c.bits) << c.stem << " against " << c.wildcards;
    TellInvalidMasks(prompter);
    EXPECT_EQ(prompter.messages.size(), 1u) << "the broken mask is reported once";
}

// Masks of "*" and a plain ending are tested on the stem's last bytes; every mask must give the verdict of
// the general matcher, whatever the case, the characters beyond ASCII or the broken UTF-8 before the ending.
TEST(CsUriStem, WildcardTermsAgreeWithTheMaskMatcher) {
    // The stems mix letter case, non-ASCII endings, cut-off multibyte sequences and a "]". The
    // masks add "?", brackets, a doubled "*", a leading path and a lone "*". Every pair is
    // checked.
    const char* const stems[] = {
        "/index.html",    "/INDEX.HTML", ".html",       "html",        "/x",   "/caf\xC3\xA9.html",
        "/a.htm\xC3\xA9", "/a\xC3.html", "/a.\xC3\xA0", "/a.\xC3\x80", "/x]y", "/a.HTMLs",
        "/\xE2\x82.html",
    };
    const char* const masks[] = {
        "*.html", "*.HTML",   "*html",   "*l",      "*.htm", "*]y",   "*\xC3\xA9", "*\xC3\x80",
        "*.ht?l", "*.[h]tml", "**.html", "/*.html", "*",     "*.h*l", "*.x",       "*\xC3",
    };
    for (const char* stem : stems)
        for (const char* mask : masks)
            EXPECT_EQ((Bits(stem, mask) & PlainTermMatched) != 0, MatchesMask(stem, mask))
                << stem << " against " << mask;
}

TEST(CsUriStem, KindsFollowTheSettings) {
    // The settings are registered globally so that UpdateKinds can find the three wildcard values;
    // the registry is cleared at the end so that later tests see none.
    const auto settings = CreateProgramSettings(nullptr);
    SetRegistryCenter(settings.get());
    settings->Values().SetValue("PageWildcard", std::string("*.htm; *."));
    settings->Values().SetValue("FileWildcard", std::string("*.zip"));
    settings->Values().SetValue("ImageWildcard", std::string("*.gif *.htm"));
    struct {
        const char* stem;
        bool page, file, image;
    } const cases[] = {
        {"/about", true, false, false},  {"/about.gif", false, false, true},
        {"/a.htm", true, false, true},   {"/get.zip?v=2", false, true, false},
        {"/x.css", false, false, false},
    };
    for (const auto& c : cases) {
        TCsUriStemItem stem(c.stem);
        stem.UpdateKinds();
        EXPECT_EQ(stem.IsPage, c.page) << c.stem;
        EXPECT_EQ(stem.IsFile, c.file) << c.stem;
        EXPECT_EQ(stem.IsImage, c.image) << c.stem;
    }
    SetRegistryCenter(nullptr);
}

TEST(CsUriStem, NewStemGetsDirectoryAndFileTypeOnce) {
    TCsUriStemList stems;
    TCsUriStemList directories;
    TCsUriStemList fileTypes;
    for (TCsUriStemList* list : {&stems, &directories, &fileTypes})
        list->SetSorted(true);
    TCsUriStemItem* stem = stems.FindOrAddKey("/docs/guide.html?x=1");
    // The query is not part of the file type: "/docs/guide.html?x=1" gives "/docs/" and ".html".
    stem->SetDirectoryAndFileType(directories, fileTypes);
    ASSERT_NE(stem->Directory, nullptr);
    EXPECT_EQ(stem->Directory->Text, "/docs/");
    EXPECT_EQ(stem->FileType->Text, ".html");
    // "/docs/" has an empty file type and reuses the directory object that is already interned.
    TCsUriStemItem* other = stems.FindOrAddKey("/docs/");
    other->SetDirectoryAndFileType(directories, fileTypes);
    EXPECT_EQ(other->Directory, stem->Directory) << "directories are interned";
    EXPECT_EQ(other->FileType->Text, "");
    TCsUriStemList otherDirectories;
    // The stem already has a directory, so a second call leaves the new list empty.
    stem->SetDirectoryAndFileType(otherDirectories, fileTypes);
    EXPECT_EQ(otherDirectories.Count(), 0) << "a known stem keeps its first directory";
    EXPECT_EQ(directories.Count(), 1);
    // The two file types are ".html" and the empty one of "/docs/".
    EXPECT_EQ(fileTypes.Count(), 2);
}

TEST(CsUriStem, IdentityAndListMembership) {
    TCsUriStemList stems;
    stems.SetSorted(true);
    TCsUriStemItem* a = stems.FindOrAddKey("/a");
    TCsUriStemItem* b = stems.FindOrAddKey("/b");
    TCsUriStemItem* c = stems.FindOrAddKey("/c");
    EXPECT_NE(a->GetIdentity(), b->GetIdentity());
    EXPECT_NE(b->GetIdentity(), c->GetIdentity());

    // A null list counts as containing every stem.
    EXPECT_TRUE(a->IsInList(nullptr));
    // The referring list is searched unsorted, in insertion order, first; then it is switched to
    // sorted and membership must still hold.
    TCsUriStemList chosen(TOwnership::Refers);
    chosen.Add(c);
    chosen.Add(a);
    EXPECT_TRUE(a->IsInList(&chosen));
    EXPECT_FALSE(b->IsInList(&chosen));
    chosen.SetSorted(true);
    EXPECT_TRUE(c->IsInList(&chosen));
    EXPECT_FALSE(b->IsInList(&chosen));
    const TCsUriStemItem twin("/a");
    EXPECT_FALSE(twin.IsInList(&chosen)) << "membership is identity, not equal text";
}

} // namespace
} // namespace qfo
