/*
 * Exercises the export dialog against a window with a small project open. A run writes a site
 * folder with an index page, chart images and a report page, hands the index to the shell, and
 * leaves the window's active report tab untouched. A folder path beneath an ordinary file makes
 * the export fail with a message and keeps the dialog open. The dialog is built lazily by Form
 * from the window and its services, so OpenProject must run first. Resetting the form pointer
 * makes the next Form call build a fresh dialog that starts from the saved choices.
 */
#include "ui/output/ExportForm.h"

#include "model/RegistryCenter.h"
#include "reports/ReportManager.h"
#include "ui/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <filesystem>
#include <fstream>

namespace qfo::test {
namespace {

namespace fs = std::filesystem;

class ExportFormTest : public TWindowFixture {
protected:
    // Writes the small log plus one line whose path holds an escaped script name, appends a
    // bookmark whose Files report shows only paths matching /page2*, and opens the result.
    void OpenProject() {
        CreateWindow();
        const std::string project = WriteProject(SmallLog() + LogLine(7, 10, 9000, "/x%3Cscript%3E.html"));
        // A bookmark of the pages that shows only the third one.
        std::ofstream(project, std::ios::app) << "NumberOfBookmarks=1\nBookmarkName[0]=Page two\n"
                                              << "BookmarkParams[0]=REPORTTYPE=Files|||VALUE=Pages|||"
                                                 "REPORTDESC=Page two|||SHOWONLYFILES=/page2*\n";
        window->OpenProjectFile(project);
        // When the project fails to load, the first prompter message, if there is one, tells why.
        ASSERT_TRUE(CurrentModel) << (prompter.Messages.empty() ? "" : prompter.Messages.front());
    }
    TExportForm& Form() {
        // Built on first use, so the dialog sees the project already open in the window.
        if (!form)
            form = std::make_unique<TExportForm>(*window, *services_, ProgramReports(), window.get());
        return *form;
    }

    std::unique_ptr<TExportForm> form;
};

TEST_F(ExportFormTest, ExportsWithRealChartsAndLeavesTheTabAsItWas) {
    OpenProject();
    TReportManager& manager = window->GetActiveReportManager();
    const TReport* shown = manager.GetActiveReport();
    const int history = manager.HistoryCount();
    const std::string site = home / "out/site";

    Form().Folder()->setEditText(QString::fromStdString(site));
    // Each Form call returns the same dialog, so the folder typed here is the one the export uses.
    Form().RunExport();
    EXPECT_EQ(Form().result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.Messages.empty()) << prompter.Messages.front();
    // The shell fake records every path it was asked to open; exactly one, the index page, is
    // expected.
    ASSERT_EQ(shell.Opened.size(), 1U);
    EXPECT_EQ(shell.Opened[0], site + "/index.html");
    // A pie of the pages, drawn off screen at the export's size.
    const QImage picture(QString::fromStdString(site + "/8.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture.pixelColor(639, 479), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(192, 192, 192));
    // The window's bookmark is a report of the site with its own parameters.
    std::ifstream in(site + "/report.html", std::ios::binary);
    const std::string report{std::istreambuf_iterator<char>(in), {}};
    const std::size_t bookmark = report.find(R"(<h2><a name="44"></a>Page two</h2>)");
    ASSERT_NE(bookmark, std::string::npos);
    // The section runs from the bookmark's heading to the first closing div after it, so the two
    // checks below see only the bookmark's rows.
    const std::string section = report.substr(bookmark, report.find("</div>", bookmark) - bookmark);
    EXPECT_NE(section.find("/page2.html"), std::string::npos) << section;
    EXPECT_EQ(section.find("/page0.html"), std::string::npos) << section;

    // Exporting must not switch the manager, change its shown report, add history or open another
    // tab.
    EXPECT_EQ(&window->GetActiveReportManager(), &manager);
    EXPECT_EQ(manager.GetActiveReport(), shown);
    EXPECT_EQ(manager.HistoryCount(), history);
    EXPECT_EQ(window->ReportTabCount(), 1);

    // The choices are saved before the form is dropped; the rebuilt form must then propose the
    // folder used above.
    Form().SaveChoices();
    form.reset();
    EXPECT_EQ(Form().Folder()->currentText().toStdString(), site);
}

TEST_F(ExportFormTest, ProposesTheDocumentsFolderAndReportsAFolderThatCannotBeMade) {
    OpenProject();
    // With nothing saved, the proposed folder ends in the program's export folder name.
    EXPECT_TRUE(Form().Folder()->currentText().endsWith("Quarry Fen Orbit Export"));
    Form().Folder()->setEditText("");
    // An empty folder leaves nothing to export to, so OK is off.
    EXPECT_FALSE(Form().OkButton()->isEnabled());

    // A plain file named file stands where a directory is needed, so creating file/site fails.
    std::ofstream(home / "file") << "x";
    Form().Folder()->setEditText(QString::fromStdString(home / "file/site"));
    EXPECT_TRUE(Form().OkButton()->isEnabled());
    Form().RunExport();
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"Cannot create directory"});
    // The dialog is not accepted, stays usable and opens nothing in the shell.
    EXPECT_NE(Form().result(), QDialog::Accepted);
    EXPECT_TRUE(Form().KeepParameters()->isEnabled());
    EXPECT_TRUE(shell.Opened.empty());
}

} // namespace
} // namespace qfo::test
