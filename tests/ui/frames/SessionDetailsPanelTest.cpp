/*
 * Drives the session details panel through a shown main window. A generated log is analysed, and a
 * sessions row is pressed to drill into that session's hits; the panel's labels, menus and buttons
 * are then read or pressed. The fixture helpers find the panel and its labels by object name and
 * throw when they are absent. Each menu helper releases the mouse on a label first, since the
 * label menu acts on the label it was last opened on. The spider case loads its agent list before
 * the project is opened, so the analysis sees it.
 */
#include "ui/frames/SessionDetailsPanel.h"

#include "model/Globals.h"
#include "model/UrlHelpers.h"
#include "reports/ReportIndex.h"
#include "ui/ReportFrameFixture.h"

#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace qfo::test {
namespace {

constexpr const char* SearchReferrer = "http://www.google.com/search?q=blue+widgets";
// An agent holding tags, so the labels can be checked to show log text as plain text rather than
// markup.
constexpr const char* MarkupAgent = "Mozilla/5.0 <b>Bold</b>";

// Client 10.0.0.1 comes from a search with an agent that looks like markup, for a page and a download;
// 10.0.0.2 and 10.0.0.3 read pages without a referrer.
std::string DetailsLog() {
    std::string text;
    const char* stems[] = {"/index.html", "/setup.zip"};
    for (int hit = 0; hit < 2; ++hit)
        text += "10.0.0.1 - - [10/May/2015:01:00:0" + std::to_string(hit * 5) + " +0000] \"GET " +
                stems[hit] + " HTTP/1.1\" 200 2048 \"" + (hit == 0 ? SearchReferrer : "-") + "\" \"" +
                MarkupAgent + "\"\n";
    // Clients 1 and 2 each read three pages, at an offset that grows by 60 per client and 5 per
    // page (client 2, page 2: 7200+120+10 = 7330), so the log holds 2 + 6 = 8 hits in all.
    for (int client = 1; client < 3; ++client)
        for (int page = 0; page < 3; ++page)
            text +=
                LogLine(client, 10, 7200 + client * 60 + page * 5, "/page" + std::to_string(page) + ".html");
    return text;
}

class SessionDetailsPanelTest : public TReportFrameFixture {
protected:
    // Drills from the sessions into the hits of the client's session.
    void OpenSessionHits(const std::string& client) {
        OpenReport(SessionsReportIndex, DetailsLog());
        // Column 1 of the sessions report holds the client; a left press on its row drills into
        // that session's hits.
        PressRow(RowOf(client, 1), Qt::LeftButton);
        ASSERT_EQ(ShownType(), "LogItemsReport");
    }
    // Throws rather than asserting, since gtest's ASSERT macros work only in functions returning
    // void and this one returns a reference.
    TSessionDetailsPanel& Panel() const {
        TSessionDetailsPanel* panel = Frame().Details();
        if (!panel)
            throw std::runtime_error("no details panel");
        return *panel;
    }
    QLabel& Label(const char* name) const {
        auto* label = Panel().findChild<QLabel*>(name);
        if (!label)
            throw std::runtime_error(std::string("no label ") + name);
        return *label;
    }
    std::string Text(const char* name) const { return Label(name).text().toStdString(); }
    void Release(const char* name, Qt::MouseButton button) {
        // Labels are driven by a release at (2,2); processing events afterwards lets the reactions
        // run before the test reads the result.
        QTest::mouseRelease(&Label(name), button, {}, QPoint(2, 2));
        QApplication::processEvents();
    }
    // The visible items of the label menu as it opens on the label.
    std::string LabelItems(const char* name) {
        // A right release opens the label menu bound to this label; the menu is hidden again
        // before its items are read.
        Release(name, Qt::RightButton);
        QMenu* popup = Panel().LabelPopup();
        EXPECT_TRUE(popup->isVisible()) << name;
        popup->hide();
        // Joins the visible items other than separators with "|", e.g. "&View Sessions|&Copy to
        // Clipboard".
        std::string items;
        for (QAction* action : popup->actions())
            if (action->isVisible() && !action->isSeparator())
                items += (items.empty() ? "" : "|") + action->text().toStdString();
        return items;
    }
    // Opens the label menu on the label and chooses the item.
    void Choose(const char* label, const char* item) {
        // Opening the menu on the label is what binds the chosen item to that label.
        Release(label, Qt::RightButton);
        Panel().LabelPopup()->hide();
        Panel().LabelPopup()->findChild<QAction*>(item)->trigger();
        QApplication::processEvents();
    }
    // Column 1 of the hits list holds the client; the frame hides it when every row shares one
    // client.
    bool ClientColumnShown() const { return !Frame().List()->horizontalHeader()->isSectionHidden(1); }
};

TEST_F(SessionDetailsPanelTest, TheHitsOfOneSessionShowTheSessionAboveThemAndAllHitsDoNot) {
    OpenSessionHits("10.0.0.1");
    ASSERT_EQ(ShownReport()->RowCount(), 2);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_FALSE(ClientColumnShown()) << "all rows share one client";
    // Time and date are taken from the panel's own details, so only their reaching the labels is
    // checked; the date is tested below only for its year.
    const std::pair<const char*, const char*> values[] = {
        {"lCIp", "10.0.0.1"},
        {"lPages", "1"},
        {"lFiles", "1"},
        {"lHits", "2"},
        {"lRawUserAgent", MarkupAgent},
        {"lReferer", SearchReferrer},
        {"lPhrase", "blue widgets"},
        {"lTime", Panel().Details().Time.c_str()},
        {"lDate", Panel().Details().Date.c_str()},
    };
    for (const auto& [name, text] : values)
        EXPECT_EQ(Text(name), text) << name;
    EXPECT_NE(Text("lDate").find("2015"), std::string::npos) << Text("lDate");
    // Text from the logs is never read as markup.
    for (QLabel* label : Panel().findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_FALSE(Panel().findChild<QLabel*>("Label27")->isVisible()) << "not a spider";

    // Another session's hits: the panel follows the computation.
    OpenSessionHits("10.0.0.2");
    EXPECT_EQ(Text("lCIp"), "10.0.0.2");
    EXPECT_EQ(Text("lHits"), "3");
    EXPECT_EQ(Text("lPhrase"), "N/A");
    EXPECT_EQ(Text("lReferer"), "[ Unknown ]");

    // All hits span three clients, so the panel hides and the client column comes back.
    OpenReport(HitsReportIndex);
    EXPECT_EQ(ShownReport()->RowCount(), 8);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_TRUE(ClientColumnShown());
}

TEST_F(SessionDetailsPanelTest, TheBevelUnderTheHeaderShowsOnlyWithoutASession) {
    // Bevel1 sits under the header and shows only while no session panel is on show.
    const auto bevelShown = [this] { return Frame().findChild<QFrame*>("Bevel1")->isVisible(); };
    OpenSessionHits("10.0.0.1");
    EXPECT_FALSE(bevelShown());
    OpenReport(HitsReportIndex);
    EXPECT_TRUE(bevelShown());
    OpenSessionHits("10.0.0.2");
    EXPECT_FALSE(bevelShown());
}

TEST_F(SessionDetailsPanelTest, ALinkedValueOpensTheSessionsThatShareIt) {
    struct TCase {
        const char* Client;
        const char* Label;
        const char* Key;
        const char* Value;
        int Sessions;
    };
    // Each linked value opens a sessions report filtered by its key, and the count is the number
    // of sessions sharing the value; text values are quoted, and the referrer's '?' is written as
    // "[?]".
    const TCase cases[] = {
        {"10.0.0.1", "lCIp", "VISITORIP", "10.0.0.1", 1},
        {"10.0.0.2", "lRawUserAgent", "VISITORRAWUSERAGENT", "\"Mozilla/5.0\"", 2},
        {"10.0.0.1", "lReferer", "REFERER", "\"http://www.google.com/search[?]q=blue+widgets\"", 1},
        {"10.0.0.1", "lPhrase", "SEARCHPHRASE", "\"blue widgets\"", 1},
    };
    for (const TCase& test : cases) {
        OpenSessionHits(test.Client);
        Release(test.Label, Qt::LeftButton);
        ASSERT_EQ(ShownType(), "SessionReport") << test.Label;
        EXPECT_EQ(ShownReport()->Params.Value(test.Key), test.Value) << test.Label;
        EXPECT_EQ(ShownReport()->RowCount(), test.Sessions) << test.Label;
    }
    // Without a search phrase the phrase opens nothing.
    OpenSessionHits("10.0.0.2");
    Release("lPhrase", Qt::LeftButton);
    EXPECT_EQ(ShownType(), "LogItemsReport");
}

TEST_F(SessionDetailsPanelTest, TheLabelMenuOffersWhatSuitsTheValue) {
    OpenSessionHits("10.0.0.1");
    // The referrer adds Go to Referrer and the agent adds Info on the Web; every menu starts with
    // View Sessions, which is the default item.
    EXPECT_EQ(LabelItems("lCIp"), "&View Sessions|&Copy to Clipboard");
    EXPECT_EQ(LabelItems("lReferer"), "&View Sessions|Go to &Referrer|&Copy to Clipboard");
    EXPECT_EQ(LabelItems("lRawUserAgent"), "&View Sessions|&Info on the Web|&Copy to Clipboard");
    EXPECT_EQ(Panel().LabelPopup()->defaultAction()->objectName(), "Sessions1");

    // The referrer is opened as it stands, and the agent is opened as a web search for its text.
    Choose("lReferer", "GotoReferrer2");
    Choose("lRawUserAgent", "InfoonWeb1");
    EXPECT_EQ(shell.Opened, (std::vector<std::string>{SearchReferrer, WebSearchAddress(MarkupAgent)}));
    Choose("lRawUserAgent", "CopytoClipboard2");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), MarkupAgent);
    // A chosen item forgets its label: the next one acts on nothing.
    Panel().LabelPopup()->findChild<QAction*>("Sessions1")->trigger();
    EXPECT_EQ(ShownType(), "LogItemsReport");

    // Reopening the menu on a label binds the item to that label again.
    Choose("lCIp", "Sessions1");
    EXPECT_EQ(ShownType(), "SessionReport");
    EXPECT_EQ(ShownReport()->Params.Value("VISITORIP"), "10.0.0.1");
}

TEST_F(SessionDetailsPanelTest, TheHostMenuNamesTheClientAndTheWhoisButtonAsksAboutIt) {
    OpenSessionHits("10.0.0.1");
    // A left release on Label2 opens the host menu.
    Release("Label2", Qt::LeftButton);
    EXPECT_TRUE(Panel().HostPopup()->isVisible());
    Panel().HostPopup()->hide();

    // A cancelled edit changes nothing.
    Panel().HostPopup()->findChild<QAction*>("ManuallyEditHostName1")->trigger();
    // No input is queued, so the prompt is cancelled and the host label stays empty.
    EXPECT_EQ(Text("lCHost"), "");
    prompter.Inputs.push_back("typed.example.org");
    Panel().HostPopup()->findChild<QAction*>("ManuallyEditHostName1")->trigger();
    EXPECT_EQ(Text("lCHost"), "typed.example.org");

    // SpeedButton2 opens one https address that names the client.
    Panel().findChild<QPushButton*>("SpeedButton2")->click();
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_NE(shell.Opened[0].find("10.0.0.1"), std::string::npos);
    EXPECT_EQ(shell.Opened[0].rfind("https://", 0), 0u);
}

// The spider lists are the program's own: the test leaves them empty.
class SpiderSessionDetailsTest : public SessionDetailsPanelTest {
protected:
    ~SpiderSessionDetailsTest() override { SpiderAgentList.LoadFromLines({}); }
};

TEST_F(SpiderSessionDetailsTest, ASpiderSessionCarriesTheSpiderMark) {
    // The window is built and the project opened by hand, so the spider list loaded below is in
    // place before the analysis runs.
    window = CreateMainWindow(*services_);
    window->show();
    SpiderAgentList.LoadFromLines({"bold"});
    window->OpenProjectFile(WriteProject(DetailsLog()), TOpenMode::Analyse);
    const std::pair<const char*, bool> cases[] = {{"10.0.0.1", true}, {"10.0.0.2", false}};
    for (const auto& [client, spider] : cases) {
        OpenSessionHits(client);
        EXPECT_EQ(Panel().findChild<QLabel*>("Label27")->isVisible(), spider) << client;
        // The picture beside the caption is drawn, not blank.
        auto* picture = Panel().findChild<QLabel*>("SpiderPicture");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->isVisible(), spider) << client;
        // The picture is drawn for both clients, even where it is hidden.
        const QImage drawn = picture->pixmap().toImage();
        ASSERT_FALSE(drawn.isNull());
        // A point below the middle must be painted and the bottom-left corner left transparent, so
        // a blank or fully filled pixmap fails.
        EXPECT_GT(drawn.pixelColor(drawn.width() / 2, drawn.height() * 19 / 32).alpha(), 0);
        EXPECT_EQ(drawn.pixelColor(0, drawn.height() - 1).alpha(), 0);
    }
}

} // namespace
} // namespace qfo::test
