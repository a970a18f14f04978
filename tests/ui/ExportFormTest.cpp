/*
 * Tests the export form over the small project with one extra hit. One test exports to a chosen
 * folder and checks the page the shell opens and a chart image drawn off screen. It then checks
 * that the window's active report, history and tab count are unchanged and that the chosen folder
 * is read back by a new form. The other test checks the proposed folder, when OK is enabled, and
 * how a folder that cannot be created is reported.
 */
#include "ui/ExportForm.h"

#include "WindowFixture.h"
#include "model/RegistryCenter.h"
#include "reports/ReportManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <filesystem>

namespace qfo::test {
namespace {

namespace fs = std::filesystem;

class ExportFormTest : public TWindowFixture {
protected:
    // A failed open is shown with the prompter's first message, or with nothing when no message
    // was recorded.
    void OpenProject() {
        CreateWindow();
        window->OpenProjectFile(WriteProject(SmallLog() + LogLine(7, 10, 9000, "/x%3Cscript%3E.html")));
        ASSERT_TRUE(CurrentModel) << (prompter.Messages.empty() ? "" : prompter.Messages.front());
    }
    // The form is built on first use. After form.reset() the next call builds a new form, which is
    // how the test at the end reads back the saved choices.
    TExportForm& Form() {
        if (!form)
            form = std::make_unique<TExportForm>(*window, *services_, ProgramReports());
        return *form;
    }

    std::unique_ptr<TExportForm> form;
};

TEST_F(ExportFormTest, ExportsWithRealChartsAndLeavesTheTabAsItWas) {
    OpenProject();
    TReportManager& manager = window->GetActiveReportManager();
    const TReport* shown = manager.GetActiveReport();
    // The history count, the active report and the manager are recorded first, so that the test
    // can prove the export changed none of them.
    const int history = manager.HistoryCount();
    const std::string site = home / "out/site";

    Form().Folder()->setEditText(QString::fromStdString(site));
    Form().RunExport();
    EXPECT_EQ(Form().result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.Messages.empty()) << prompter.Messages.front();
    ASSERT_EQ(shell.Opened.size(), 1U);
    // Exactly one path was opened, the site's index page.
    EXPECT_EQ(shell.Opened[0], site + "/index.html");
    // A pie of the pages, drawn off screen at the export's size.
    const QImage picture(QString::fromStdString(site + "/8.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(640, 480));
    // The two corners are compared with fixed colours, and the image must be exactly 640 by 480.
    EXPECT_EQ(picture.pixelColor(639, 479), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(192, 192, 192));

    EXPECT_EQ(&window->GetActiveReportManager(), &manager);
    EXPECT_EQ(manager.GetActiveReport(), shown);
    EXPECT_EQ(manager.HistoryCount(), history);
    EXPECT_EQ(window->ReportTabCount(), 1);

    // The choices are saved before the form is destroyed, so the new form built below proposes the
    // same folder.
    Form().SaveChoices();
    form.reset();
    EXPECT_EQ(Form().Folder()->currentText().toStdString(), site);
}

TEST_F(ExportFormTest, ProposesTheDocumentsFolderAndReportsAFolderThatCannotBeMade) {
    OpenProject();
    EXPECT_TRUE(Form().Folder()->currentText().endsWith("Quarry Fen Orbit Export"));
    // An empty folder disables OK.
    Form().Folder()->setEditText("");
    EXPECT_FALSE(Form().OkButton()->isEnabled());

    // A plain file called "file" makes "file/site" impossible to create, since one part of that
    // path is not a folder.
    std::ofstream(home / "file") << "x";
    Form().Folder()->setEditText(QString::fromStdString(home / "file/site"));
    EXPECT_TRUE(Form().OkButton()->isEnabled());
    Form().RunExport();
    EXPECT_EQ(prompter.Messages, std::vector<std::string>{"Cannot create directory"});
    // After the failure the dialog is not accepted, its controls stay enabled, and the shell opens
    // nothing.
    EXPECT_NE(Form().result(), QDialog::Accepted);
    EXPECT_TRUE(Form().KeepParameters()->isEnabled());
    EXPECT_TRUE(shell.Opened.empty());
}

} // namespace
} // namespace qfo::test
