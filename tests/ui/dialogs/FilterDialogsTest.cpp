/*
 * Tests three dialogs: the filter editor, which splits a mask list into include and exclude lists;
 * the file-type picker, which maps masks to checked items; and the bookmark editor. Each fixture
 * helper queues an action for the moment the dialog shows and closes it with a button. It then
 * returns the filter string that the dialog call rewrote in place, so tests compare the text going
 * in with the text coming out.
 */
#include "model/BookmarkList.h"
#include "ui/DialogFixture.h"
#include "ui/dialogs/BookmarkEditorDialog.h"
#include "ui/dialogs/FileTypePickerDialog.h"
#include "ui/dialogs/FilterEditorDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace qfo::test {
namespace {

class FilterEditorTest : public TDialogFixture {
protected:
    // EditFilter rewrites filter, so it is taken by value and returned. OK is clicked only if the
    // action has not already closed the dialog, and the bool result is stored in confirmed when a
    // pointer is given.
    std::string Edit(std::string filter, const std::function<void(QDialog&)>& act,
                     bool* confirmed = nullptr) {
        WhenDialogShows([act](QDialog& dialog) {
            act(dialog);
            if (dialog.isVisible())
                Child<QPushButton>(dialog, "OkBtn").click();
        });
        const bool ok = EditFilter(nullptr, filter, prompter);
        if (confirmed)
            *confirmed = ok;
        return filter;
    }
    static QStringList Items(QDialog& dialog, const char* list) {
        QStringList items;
        const auto& widget = Child<QListWidget>(dialog, list);
        for (int row = 0; row < widget.count(); ++row)
            items << widget.item(row)->text();
        return items;
    }
};

// Both ';' and ',' separate masks, and a leading '-' marks an exclude. The result joins includes
// first, then excludes, with "; ". For example, "*.html;-*.gif, -*.png" gives "*.html; -*.gif;
// -*.png".
TEST_F(FilterEditorTest, OpensIntoIncludeAndExcludeListsAndJoinsThemBack) {
    QStringList include, exclude;
    const std::string result = Edit("*.html;-*.gif, -*.png", [&](QDialog& dialog) {
        include = Items(dialog, "IncludeList");
        exclude = Items(dialog, "ExcludeList");
    });
    EXPECT_EQ(include, QStringList({"*.html"}));
    EXPECT_EQ(exclude, QStringList({"*.gif", "*.png"}));
    EXPECT_EQ(result, "*.html; -*.gif; -*.png");
    EXPECT_EQ(Edit("-*.css,-*.js", [](QDialog&) {}), "-*.css; -*.js");
}

TEST_F(FilterEditorTest, EnterInTheExcludeEditFilesEachMaskBySign) {
    QStringList include, exclude;
    bool stillOpen = false;
    const std::string result = Edit("", [&](QDialog& dialog) {
        auto& edit = Child<QLineEdit>(dialog, "ExcludeEdit");
        // In the exclude edit, an unsigned "*.gif" goes to the exclude list, while "-*.php" goes
        // to the include list. Return files them, empties the edit and keeps the dialog open.
        edit.setText("*.gif, -*.php");
        QTest::keyClick(&edit, Qt::Key_Return);
        stillOpen = dialog.isVisible();
        include = Items(dialog, "IncludeList");
        exclude = Items(dialog, "ExcludeList");
        EXPECT_TRUE(edit.text().isEmpty());
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(include, QStringList({"*.php"}));
    EXPECT_EQ(exclude, QStringList({"*.gif"}));
    EXPECT_EQ(result, "*.php; -*.gif");
}

TEST_F(FilterEditorTest, TextLeftInAnEditIsKeptAndDeleteKeepsTheSelectionInPlace) {
    // Deleting row 2 of three moves the selection to the new last row, 1. The unsubmitted "-*.tmp"
    // in the include edit is still taken on OK, and its sign makes it an exclude: "a; b; -*.tmp".
    const std::string result = Edit("a;b;c", [](QDialog& dialog) {
        auto& list = Child<QListWidget>(dialog, "IncludeList");
        list.setCurrentRow(2);
        Child<QPushButton>(dialog, "IncludeDeleteBtn").click();
        EXPECT_EQ(list.currentRow(), 1);
        Child<QLineEdit>(dialog, "IncludeEdit").setText("-*.tmp");
    });
    EXPECT_EQ(result, "a; b; -*.tmp");
}

// OK with "*.[ab" shows "Invalid mask" and keeps both the dialog and the typed text. reject is
// therefore needed to close it, and EditFilter reports false.
TEST_F(FilterEditorTest, AnUnclosedBracketIsRefusedWhereItIsTyped) {
    bool confirmed = true;
    bool stayed = false;
    Edit(
        "*.html",
        [&](QDialog& dialog) {
            Child<QLineEdit>(dialog, "IncludeEdit").setText("*.[ab");
            Child<QPushButton>(dialog, "OkBtn").click();
            stayed = dialog.isVisible();
            EXPECT_EQ(Child<QLineEdit>(dialog, "IncludeEdit").text(), "*.[ab");
            dialog.reject();
        },
        &confirmed);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"Invalid mask"});
}

class FileTypePickerTest : public TDialogFixture {
protected:
    // Each pick must end in true from PickFileTypes. The rewritten filter is returned for
    // comparison.
    std::string Pick(std::string filter, const std::function<void(QListWidget&)>& act) {
        WhenDialogShows([act](QDialog& dialog) {
            act(Child<QListWidget>(dialog, "TypesList"));
            Child<QPushButton>(dialog, "OkBtn").click();
        });
        EXPECT_TRUE(PickFileTypes(nullptr, filter));
        return filter;
    }
};

// An empty filter shows six stock items. The three that start checked give back the three
// excludes.
TEST_F(FileTypePickerTest, AnEmptyFilterChecksStylesheetsScriptsAndIcons) {
    EXPECT_EQ(Pick("", [](QListWidget& list) { EXPECT_EQ(list.count(), 6); }), "-*.css; -*.js; -*.ico");
}

// "*.html" is not a stock item, so it becomes a seventh item, index 6. "-*.gif" checks item 5 and
// item 0 stays unchecked. Unchecking item 5 leaves only "*.html".
TEST_F(FileTypePickerTest, OtherMasksBecomeCheckedItemsOfTheirOwn) {
    const std::string result = Pick("*.html; -*.gif", [](QListWidget& list) {
        ASSERT_EQ(list.count(), 7);
        EXPECT_EQ(list.item(5)->checkState(), Qt::Checked);
        EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(list.item(6)->text(), "*.html");
        list.item(5)->setCheckState(Qt::Unchecked);
    });
    EXPECT_EQ(result, "*.html");
    // Unchecking item 4, which "-*.png" had checked, leaves nothing, so the result is empty.
    EXPECT_EQ(Pick("-*.png", [](QListWidget& list) { list.item(4)->setCheckState(Qt::Unchecked); }), "");
}

class BookmarkEditorTest : public TDialogFixture {};

TEST_F(BookmarkEditorTest, OkStoresNameAndFlagCancelAndBlankNamesLeaveThem) {
    TBookmarkItem bookmark("Pages", "REPORTTYPE=Files", 3);
    struct Case {
        const char* name;
        bool global;
        bool ok;
        bool changes;
    };
    // Cancel changes nothing. OK with a name of two spaces also changes nothing and returns false.
    // Only OK with a real name stores both the name and the global flag and returns true.
    for (const Case& c : {Case{"Renamed", true, false, false}, Case{"  ", true, true, false},
                          Case{"Renamed", true, true, true}}) {
        WhenDialogShows([&](QDialog& dialog) {
            Child<QLineEdit>(dialog, "edName").setText(c.name);
            Child<QCheckBox>(dialog, "CheckBox1").setChecked(c.global);
            Child<QPushButton>(dialog, c.ok ? "OkBtn" : "CancelBtn").click();
        });
        EXPECT_EQ(EditBookmark(nullptr, &bookmark, services), c.changes) << c.name;
        EXPECT_EQ(bookmark.Name, c.changes ? "Renamed" : "Pages");
        EXPECT_EQ(bookmark.IsGlobal, c.changes);
    }
    // A null bookmark makes EditBookmark return false.
    EXPECT_FALSE(EditBookmark(nullptr, nullptr, services));
}

} // namespace
} // namespace qfo::test
