/*
 * Drives the data-file editor dialog through the dialog fixture. Each test writes a data file into
 * the common folder and queues an action for when the dialog shows. It then calls EditDataFile and
 * checks the file on disk, the scripted prompter's messages and questions, and what the recording
 * shell was asked to open. Edit ties these steps together: it looks up the file's use by caption,
 * reads or changes the grid, and clicks a button, so the dialog's result is the value under test.
 */
#include "model/Globals.h"
#include "platform/AtomicFile.h"
#include "ui/DialogFixture.h"
#include "ui/dialogs/DataFileEditorDialog.h"

#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

namespace qfo::test {
namespace {

class DataFileEditorTest : public TDialogFixture {
protected:
    // Searches DataFileUses linearly for the caption. An unknown caption throws, which fails the
    // test instead of editing some other file.
    const TDataFileUse& Use(std::string_view caption) const {
        for (const TDataFileUse& use : DataFileUses())
            if (use.Caption == caption)
                return use;
        throw std::runtime_error("no use");
    }
    static void Write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
    static std::string Read(const std::string& file) { return ReadWholeFile(file, 1 << 20); }
    // A cell that has no item reads as an empty string, so unset cells compare equal to "".
    static QString Cell(QTableWidget& grid, int row, int column) {
        const QTableWidgetItem* item = grid.item(row, column);
        return item ? item->text() : QString();
    }
    static void SetCell(QTableWidget& grid, int row, int column, const QString& text) {
        grid.setItem(row, column, new QTableWidgetItem(text));
    }
    // Opens the editor on the use's file, acts on the grid and presses the button.
    bool Edit(std::string_view caption, const std::function<void(QTableWidget&)>& act,
              const char* button = "Button1") {
        // The handler runs inside EditDataFile once the dialog is on screen, after the grid has
        // been filled from the file.
        WhenDialogShows([act, button](QDialog& dialog) {
            act(Child<QTableWidget>(dialog, "Grid"));
            Child<QPushButton>(dialog, button).click();
        });
        return EditDataFile(nullptr, Use(caption), services);
    }
};

TEST_F(DataFileEditorTest, SavesTabSeparatedRowsUnderACommentedHeaderAndSkipsEmptyRows) {
    const std::string file = Common("OS.dat");
    // The input mixes a tab separator, a space separator, a quoted field that contains a space,
    // and a blank line. All of them must come back as the three rows checked below.
    Write(file, "# old header\nWindows\tWindows XP\nLinux Linux\n\n\"Mac OS\" Mac\n");
    QStringList shown;
    EXPECT_TRUE(Edit("Operating Systems", [&](QTableWidget& grid) {
        for (int row = 0; row < grid.rowCount(); ++row)
            shown << Cell(grid, row, 0) + "|" + Cell(grid, row, 1);
        // Growing from three data rows to five leaves row 3 empty and row 4 holding only BeOS. The
        // saved text shows row 3 skipped and row 4 written with a blank second field.
        grid.setRowCount(5);
        SetCell(grid, 4, 0, "BeOS"); // no second field: saved as a blank
    }));
    EXPECT_EQ(shown, QStringList({"Windows|Windows XP", "Linux|Linux", "Mac OS|Mac"}));
    EXPECT_EQ(Read(file),
              "# If found\tConsider it as\r\nWindows\tWindows XP\r\nLinux\tLinux\r\nMac OS\tMac\r\n"
              "BeOS\t \r\n");
    // Editing the operating-system list ends with exactly one message, asking for a restart.
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{
                                     "You'll need to restart application in order to changes take effect."});
}

// Unlike the operating-system file, a spider list edit is expected to reload SpiderAgentList at
// once and show no restart message. An entry with inner spaces stays one cell.
TEST_F(DataFileEditorTest, SpiderEntriesKeepTheirBlanksAndTakeEffectAtOnce) {
    const std::string file = Common("SpiderList.dat");
    Write(file, "googlebot\nfriendly crawler 2.0\n");
    std::vector<std::string> before;
    for (const TSpiderEntry& entry : SpiderAgentList.Entries())
        before.push_back(entry.Text);
    EXPECT_TRUE(Edit("Spider User Agents", [](QTableWidget& grid) {
        EXPECT_EQ(Cell(grid, 1, 0), "friendly crawler 2.0");
        grid.setRowCount(3);
        SetCell(grid, 2, 0, "Quiet Spider");
    }));
    EXPECT_EQ(Read(file),
              "# If found in User Agent\r\ngooglebot\r\nfriendly crawler 2.0\r\nQuiet Spider\r\n");
    // The test expects "Quiet Spider" to match in lower case, while "quiet" alone does not.
    EXPECT_TRUE(SpiderAgentList.Matches("Mozilla/5.0 (quiet spider)"));
    EXPECT_FALSE(SpiderAgentList.Matches("Mozilla/5.0 (quiet)"));
    // Restores the global list from the entries saved earlier, so later tests see it as it was.
    SpiderAgentList.LoadFromLines(before);
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(DataFileEditorTest, CancelAndAnUnwritableFolderLeaveTheFileWhole) {
    const std::string file = Common("Statuses.dat");
    const std::string old = "200\tOK\n404\tNot Found\n";
    Write(file, old);
    // Cancel returns false and must leave the file byte for byte as written, even after a cell was
    // changed.
    EXPECT_FALSE(Edit(
        "Status / Errors", [](QTableWidget& grid) { SetCell(grid, 0, 1, "Fine"); }, "CancelBtn"));
    EXPECT_EQ(Read(file), old);

    // A folder in the file's place cannot be replaced, whoever runs the test.
    bool stayed = false;
    // Inside the handler, after the dialog has loaded the file, the file is moved aside and a
    // non-empty folder is put at its path. Saving then fails, the dialog stays open, and the
    // single message names the file.
    WhenDialogShows([&](QDialog& dialog) {
        std::filesystem::rename(file, file + ".kept");
        std::filesystem::create_directories(file + "/inside");
        SetCell(Child<QTableWidget>(dialog, "Grid"), 0, 1, "Fine");
        Child<QPushButton>(dialog, "Button1").click();
        stayed = dialog.isVisible();
    });
    EXPECT_FALSE(EditDataFile(nullptr, Use("Status / Errors"), services));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(std::filesystem::exists(file + "/inside"));
    EXPECT_EQ(Read(file + ".kept"), old);
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_NE(prompter.Messages[0].find("Statuses.dat"), std::string::npos) << prompter.Messages[0];
}

TEST_F(DataFileEditorTest, AnEditorThatDoesNotStartIsNamedWithTheFileToEditByHand) {
    const std::string file = Common("Statuses.dat");
    Write(file, "404\tNot found\n");
    // When the editor starts, the dialog closes. When it does not, the dialog stays open and one
    // error names the editor program and the file's full path.
    const struct {
        bool starts;
        bool dialogOpen;
        std::vector<std::string> errors;
    } cases[] = {
        {true, false, {}},
        {false,
         true,
         {"Error running \"scripted-editor\".\nPlease edit this file manually (\"" + file + "\")."}},
    };
    for (const auto& c : cases) {
        shell.EditorStarts = c.starts;
        shell.Opened.clear();
        prompter.Messages.clear();
        prompter.YesNo = {true}; // the warning about TABs
        bool stillOpen = false;
        WhenDialogShows([&](QDialog& dialog) {
            Child<QPushButton>(dialog, "ExternalEditorBtn").click();
            stillOpen = dialog.isVisible();
        });
        EXPECT_FALSE(EditDataFile(nullptr, Use("Status / Errors"), services));
        // Whether or not the editor starts, the shell was asked to open exactly this one data
        // file.
        EXPECT_EQ(shell.Opened, std::vector<std::string>{file}) << c.starts;
        EXPECT_EQ(stillOpen, c.dialogOpen) << c.starts;
        EXPECT_EQ(prompter.Messages, c.errors) << c.starts;
    }
}

TEST_F(DataFileEditorTest, RowsComeAndGoAsTheGridIsEdited) {
    Write(Common("SpiderDomains.dat"), "crawl.example\n");
    // This one Yes answers the delete confirmation that Ctrl+Delete raises below.
    prompter.YesNo = {true};
    Edit(
        "Spider Domains",
        [](QTableWidget& grid) {
            // Deleting the only data row (after Yes) leaves one empty row.
            QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(grid.rowCount(), 1);
            EXPECT_EQ(Cell(grid, 0, 0), "");
            // An empty last row gets no new row; a filled one does, and an empty row left behind goes.
            QTest::keyClick(&grid, Qt::Key_Insert);
            EXPECT_EQ(grid.rowCount(), 1);
            SetCell(grid, 0, 0, "a.example");
            QTest::keyClick(&grid, Qt::Key_Down);
            EXPECT_EQ(grid.rowCount(), 2);
            EXPECT_EQ(grid.currentRow(), 1);
            // Moving back to row 0 removes the empty row 1 that Key_Down added, leaving one filled
            // row.
            grid.setCurrentCell(0, 0);
            EXPECT_EQ(grid.rowCount(), 1);
            EXPECT_EQ(Cell(grid, 0, 0), "a.example");
        },
        "CancelBtn");
    // Only the delete asked a question. Insert on the empty row asked nothing.
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{"Are you sure you want to delete selected item?"});
}

} // namespace
} // namespace qfo::test
