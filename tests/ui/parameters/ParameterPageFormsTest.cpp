/*
 * Exercises the controls that TParameterFrameWidget builds for the stem, referrer, visitor,
 * group-by and path pages. Data goes both ways: user input reaches the page objects in the frame,
 * which SaveParams turns into a list, and LoadParams followed by LoadFromPages shows a list in the
 * controls again. Each user change is expected to call the refresh callback exactly once. Recent
 * values live in a settings store owned by the fixture and installed as the registry center for
 * each test, and the goal links reach the test through TGoalLinks callbacks, which must be set
 * before Make builds the widget.
 */
#include "model/RegistryCenter.h"
#include "model/SettingsCatalogue.h"
#include "reports/Goals.h"
#include "reports/GroupByParameter.h"
#include "reports/ParameterFrame.h"
#include "reports/PathParameter.h"
#include "reports/RefererParameter.h"
#include "reports/StemParameter.h"
#include "reports/VisitorParameter.h"
#include "ui/TestApplication.h"
#include "ui/parameters/ParameterFrameWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace qfo::test {
namespace {

// Every page but the date page, in a frame of its own, with a settings store of the test's own.
class ParameterPageFormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    // The store is installed before the pages exist, so controls can read their recent values from
    // it when they are built.
    void SetUp() override {
        SetRegistryCenter(settings.get());
        frame.AddPage(std::make_unique<TStemParameter>());
        frame.AddPage(std::make_unique<TRefererParameter>());
        frame.AddPage(std::make_unique<TVisitorParameter>());
        frame.AddPage(std::make_unique<TGroupByParameter>());
        frame.AddPage(std::make_unique<TPathParameter>());
    }
    // The store is destroyed with the fixture, so the registry must stop pointing at it.
    void TearDown() override { SetRegistryCenter(nullptr); }

    void Make() {
        widget = std::make_unique<TParameterFrameWidget>(
            frame, [this] { ++refreshes; }, links);
        widget->resize(260, 900);
        widget->show();
    }
    // Loading the frame alone leaves the controls as they were; LoadFromPages makes them show the
    // new values. A widget is made on first use.
    void Load(const TParamList& list) {
        frame.LoadParams(list);
        if (!widget)
            Make();
        widget->LoadFromPages();
    }
    TParamList Saved() {
        TParamList list;
        frame.SaveParams(list);
        return list;
    }
    template <class Control = QWidget>
    Control* Find(const std::string& page, const std::string& name) {
        QWidget* body = nullptr;
        for (std::size_t i = 0; i < frame.Pages().size(); ++i)
            if (frame.Pages()[i]->ClassName() == page)
                body = widget->PageBody(static_cast<int>(i));
        auto* control = body ? body->findChild<Control*>(QString::fromStdString(name)) : nullptr;
        if (!control)
            throw std::runtime_error("no control " + name + " on " + page);
        return control;
    }
    // The named setting as text, read from the test's own store.
    std::string Setting(const std::string& name) { return VarToStr(settings->Values().GetValue(name)); }
    // Types the text into an editable combo and leaves it.
    void Type(QComboBox* combo, const QString& text) {
        // Setting the text alone writes nothing; the widget acts when the edit is left.
        combo->lineEdit()->setText(text);
        emit combo->lineEdit()->editingFinished();
    }
    // The user's input into the control, whatever its kind.
    void Enter(QWidget* control, const QString& value) {
        // Sets the value as the user would and emits the signal the widget listens for, since
        // setting a value from code does not send the user's signals.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
            Type(combo, value);
        } else if (combo) {
            const int index = combo->findText(value);
            // In this void helper the assertion leaves only the helper; the failure is still
            // recorded against the test.
            ASSERT_GE(index, 0) << value.toStdString();
            combo->setCurrentIndex(index);
            // activated is sent only on user choice, so it is emitted by hand after the index is
            // set.
            emit combo->activated(index);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(value.toInt());
            emit spin->editingFinished();
        } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control)) {
            decimal->setValue(value.toDouble());
            emit decimal->editingFinished();
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // A click toggles the box and sends its signals itself.
            check->click();
        } else {
            FAIL() << "no input for " << control->objectName().toStdString();
        }
    }
    // What the control shows.
    static QString Shown(QWidget* control) {
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        if (auto* spin = qobject_cast<QSpinBox*>(control))
            return QString::number(spin->value());
        if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control))
            return QString::number(decimal->value());
        if (auto* check = qobject_cast<QCheckBox*>(control))
            return check->isChecked() ? "1" : "";
        return {};
    }

    std::unique_ptr<TRegistryCenter> settings = CreateProgramSettings(nullptr);
    TParameterFrame frame;
    int refreshes = 0;
    TGoalLinks links;
    std::unique_ptr<TParameterFrameWidget> widget;
};

struct TControlCase {
    const char* Page;
    const char* Control;
    const char* Key;
    const char* Value;  // typed or chosen
    const char* Stored; // the key's text afterwards
};

// Stored differs from Value only where a list's text maps to seconds, as 1 minute is stored as 60.
const TControlCase ControlCases[] = {
    {"TStemParameter", "CheckBox1", "SAMEHIT", "1", "1"},
    {"TStemParameter", "ComboBox1", "VISITEDFILE", "*.html; -/admin/*", "*.html; -/admin/*"},
    {"TStemParameter", "ComboBox2", "VISITEDQUERY", "id=[5]", "id=[5]"},
    {"TStemParameter", "ComboBox6", "VISITEDQUERYPART", "page=*", "page=*"},
    {"TStemParameter", "ComboBox3", "VISITEDSTATUS", "404", "404"},
    {"TStemParameter", "ComboBox5", "METHOD", "POST", "POST"},
    {"TStemParameter", "ComboBox8", "FILEBANDWIDTHSIGN", "<=", "<="},
    {"TStemParameter", "BandwidthEdit", "FILEBANDWIDTH", "12.5", "12.5"},
    {"TStemParameter", "ComboBox7", "TIMESPENTFROM", "1 minute", "60"},
    {"TStemParameter", "ComboBox9", "TIMESPENTTO", "Max", "2147483647"},
    {"TStemParameter", "ComboBox4", "PATH", "/index.html", "/index.html"},
    {"TRefererParameter", "RefererCB", "REFERER", "*example.org*", "*example.org*"},
    {"TRefererParameter", "RefererGroupCB", "REFERERGROUP", "Search engines", "Search engines"},
    {"TRefererParameter", "SearchPhraseCB", "SEARCHPHRASE", "log analyzer", "log analyzer"},
    {"TRefererParameter", "SearchWordCB", "SEARCHWORD", "log*", "log*"},
    {"TVisitorParameter", "ComboBox1", "VISITORIP", "10.0.*;-10.0.0.5", "10.0.*;-10.0.0.5"},
    {"TVisitorParameter", "ComboBox2", "VISITORHOST", "*.example.net", "*.example.net"},
    {"TVisitorParameter", "ComboBox11", "VISITORID", "abc*", "abc*"},
    {"TVisitorParameter", "ComboBox6", "VISITORRAWUSERAGENT", "*Mozilla*", "*Mozilla*"},
    {"TVisitorParameter", "ComboBox8", "VISITORBANDWIDTHSIGN", "<=", "<="},
    {"TVisitorParameter", "BandwidthEdit", "VISITORBANDWIDTH", "300", "300"},
    {"TGroupByParameter", "ComboBox1", "VALUETYPE", "Averages", "Averages"},
    {"TGroupByParameter", "ComboBox2", "GROUPBY", "Month of year", "Month of year"},
    {"TGroupByParameter", "SpinEdit1", "MOVINGAVERAGECOUNT", "50", "50"},
    {"TPathParameter", "PathCountSE", "PATHCOUNT", "7", "7"},
};

TEST_F(ParameterPageFormsTest, EachControlWritesItsKeyAndShowsItAgain) {
    Make();
    // For each control: one entry, one refresh, the key written, then a reload of an empty list
    // and of the saved one.
    for (const TControlCase& test : ControlCases) {
        SCOPED_TRACE(std::string(test.Page) + " " + test.Control);
        const int before = refreshes;
        Enter(Find(test.Page, test.Control), test.Value);
        EXPECT_EQ(refreshes, before + 1);
        TParamList saved = Saved();
        EXPECT_EQ(saved.Value(test.Key), test.Stored);

        // Back from a list that holds the key: the control shows the value again.
        Load(TParamList());
        // Checking that the empty list changes what is shown keeps the restore check below from
        // passing by accident.
        EXPECT_NE(Shown(Find(test.Page, test.Control)), test.Value);
        Load(saved);
        EXPECT_EQ(Shown(Find(test.Page, test.Control)), test.Value);
    }
}

TEST_F(ParameterPageFormsTest, ControlsShowTheirDefaults) {
    Make();
    const struct {
        const char* Page;
        const char* Control;
        const char* Shown;
    } defaults[] = {
        {"TStemParameter", "ComboBox5", "All"},        {"TStemParameter", "ComboBox7", "All"},
        {"TStemParameter", "ComboBox9", "All"},        {"TStemParameter", "BandwidthEdit", "0"},
        {"TVisitorParameter", "ComboBox3", " All"},    {"TVisitorParameter", "ComboBox8", ">="},
        {"TGroupByParameter", "ComboBox1", "Default"}, {"TGroupByParameter", "SpinEdit1", "20"},
        {"TPathParameter", "PathCountSE", "1"},
    };
    for (const auto& test : defaults)
        EXPECT_EQ(Shown(Find(test.Page, test.Control)), test.Shown) << test.Control;
    EXPECT_TRUE(Find<QRadioButton>("TRefererParameter", "RadioButton1")->isChecked()); // "AND"
    EXPECT_TRUE(Find<QRadioButton>("TPathParameter", "RadioButton1")->isChecked());    // "All"
}

TEST_F(ParameterPageFormsTest, ControlsAreEnabledAsTheirPageAllows) {
    struct TRuleCase {
        const char* Key;
        const char* Value;
        const char* Page;
        const char* Control;
        bool Enabled;
    };
    const TRuleCase cases[] = {
        {"PATHINDEX", "0", "TPathParameter", "PathCountSE", false},
        {"PATHINDEX", "2", "TPathParameter", "PathCountSE", true},
        {"VALUE", "Bps", "TGroupByParameter", "ComboBox1", false},
        {"VALUE", "Hits", "TGroupByParameter", "ComboBox1", true},
        {"REPORTTYPE", "Files", "TStemParameter", "ComboBox10", true},
        {"REPORTTYPE", "Sessions", "TStemParameter", "ComboBox10", false},
        // Without a chosen country there are no regions or cities to choose.
        {"VISITORCOUNTRY", "", "TVisitorParameter", "ComboBox9", false},
        {"VISITORCOUNTRY", "", "TVisitorParameter", "ComboBox10", false},
    };
    // Each list sets just one key, so every other key is at its default while the rule is checked.
    for (const TRuleCase& test : cases) {
        TParamList list;
        list.SetValue(test.Key, test.Value);
        Load(list);
        EXPECT_EQ(Find(test.Page, test.Control)->isEnabled(), test.Enabled) << test.Key << "=" << test.Value;
    }

    // The radio group decides at once, and the report computes again.
    auto* count = Find("TPathParameter", "PathCountSE");
    // The third choice writes PATHINDEX 2 and enables the count at once.
    Find<QRadioButton>("TPathParameter", "RadioButton3")->click();
    EXPECT_TRUE(count->isEnabled());
    EXPECT_EQ(Saved().Value("PATHINDEX"), "2");
    // A list without a count loads 0; the box shows its least value and the load leaves the 0 alone.
    TParamList counted;
    // Trace: the count is loaded as 7, then the empty list loads 0; the box shows its least value
    // of 1, yet the load writes nothing, so the page keeps 0.
    counted.SetValue("PATHCOUNT", "7");
    Load(counted);
    Load(TParamList());
    EXPECT_EQ(Saved().Value("PATHCOUNT"), "0");
    // A step of the count's arrows counts at once.
    const int before = refreshes;
    // One step up from the shown 1 gives 2, which is written and refreshes once.
    Find<QSpinBox>("TPathParameter", "PathCountSE")->stepUp();
    EXPECT_EQ(Saved().Value("PATHCOUNT"), "2");
    EXPECT_EQ(refreshes, before + 1);
    // The first choice writes the index, which disables the count and refreshes a second time.
    Find<QRadioButton>("TPathParameter", "RadioButton1")->click();
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(refreshes, before + 2);
}

TEST_F(ParameterPageFormsTest, AMalformedMaskIsRefusedWhereItIsTyped) {
    const std::pair<const char*, const char*> masks[] = {
        {"TStemParameter", "ComboBox1"},         {"TStemParameter", "ComboBox2"},
        {"TStemParameter", "ComboBox6"},         {"TStemParameter", "ComboBox4"},
        {"TRefererParameter", "RefererCB"},      {"TRefererParameter", "RefererGroupCB"},
        {"TRefererParameter", "SearchPhraseCB"}, {"TRefererParameter", "SearchWordCB"},
        {"TVisitorParameter", "ComboBox2"},      {"TVisitorParameter", "ComboBox11"},
        {"TVisitorParameter", "ComboBox6"},
    };
    Make();
    // Each combo refuses the unclosed bracket without a refresh, then takes the mended text with
    // exactly one refresh, so the total equals the number of masks.
    for (const auto& [page, name] : masks) {
        auto* combo = Find<QComboBox>(page, name);
        const int before = refreshes;
        Type(combo, "*.htm[l");
        EXPECT_EQ(refreshes, before) << name; // nothing written, nothing computed
        EXPECT_EQ(combo->toolTip(), "Invalid mask") << name;
        EXPECT_EQ(combo->currentText(), "*.htm[l") << name; // left for the user to mend
        // A mended mask goes through and the warning goes.
        Type(combo, "*.html");
        EXPECT_EQ(combo->toolTip(), "") << name;
    }
    EXPECT_EQ(refreshes, static_cast<int>(std::size(masks)));
    // Only the mended mask reached the recent values, and it took a single slot.
    EXPECT_EQ(Setting("Wildcard1"), "*.html");
    EXPECT_EQ(Setting("Wildcard2"), ""); // the refused mask never became a recent value
}

TEST_F(ParameterPageFormsTest, AnInvalidAddressListShowsRedAndIsKept) {
    Make();
    auto* ip = Find<QComboBox>("TVisitorParameter", "ComboBox1");
    // Red text follows textEdited, so the test emits that signal itself after setting the text.
    ip->lineEdit()->setText("10.0.0.999");
    emit ip->lineEdit()->textEdited("10.0.0.999");
    EXPECT_EQ(ip->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
    // Leaving the edit still writes the text as typed.
    emit ip->lineEdit()->editingFinished();
    EXPECT_EQ(Saved().Value("VISITORIP"), "10.0.0.999"); // the page skips it while invalid

    Type(ip, "10.0.*;-10.0.0.5");
    // Typing a valid list writes it, but the colour is set on textEdited, so that signal is sent
    // again to clear the red.
    ip->lineEdit()->setText("10.0.*;-10.0.0.5");
    emit ip->lineEdit()->textEdited("10.0.*;-10.0.0.5");
    EXPECT_NE(ip->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(ParameterPageFormsTest, RecentValuesComeFromTheSettingsAndGoBack) {
    settings->Values().SetValue("Query1", std::string("id=1"));
    // Query2 is left unset, so the combo offers two items, not three.
    settings->Values().SetValue("Query3", std::string("id=3")); // an empty value in between is no item
    Make();
    auto* query = Find<QComboBox>("TStemParameter", "ComboBox2");
    ASSERT_EQ(query->count(), 2);
    EXPECT_EQ(query->itemText(0), "id=1");
    EXPECT_EQ(query->itemText(1), "id=3");

    // A typed value becomes the most recent; the same value again, in other case, only moves up.
    Type(query, "id=3");
    EXPECT_EQ(Setting("Query1"), "id=3");
    EXPECT_EQ(Setting("Query2"), "id=1");
    EXPECT_EQ(Setting("Query3"), "");

    // Every page of the kind offers what another page stored.
    Type(Find<QComboBox>("TRefererParameter", "RefererCB"), "a.example");
    Type(Find<QComboBox>("TRefererParameter", "RefererCB"), "b.example");
    widget.reset();
    Make();
    auto* referer = Find<QComboBox>("TRefererParameter", "RefererCB");
    EXPECT_EQ(referer->itemText(0), "b.example");
    EXPECT_EQ(referer->itemText(1), "a.example");
    EXPECT_EQ(Setting("Referer1"), "b.example");
}

TEST_F(ParameterPageFormsTest, ReferrerAndGroupExcludeEachOtherAsDoPhraseAndWord) {
    Make();
    auto* referer = Find<QComboBox>("TRefererParameter", "RefererCB");
    auto* group = Find<QComboBox>("TRefererParameter", "RefererGroupCB");
    // A group typed after a referrer clears the referrer in the combo and in the saved list; a
    // later referrer clears the group in turn.
    Type(referer, "*.example.org");
    Type(group, "Search engines");
    EXPECT_EQ(referer->currentText(), "");
    EXPECT_EQ(Saved().Value("REFERER"), "");
    Type(referer, "x.example");
    EXPECT_EQ(group->currentText(), "");

    // The phrase and the word exclude each other in the same way, the last one typed staying.
    Type(Find<QComboBox>("TRefererParameter", "SearchPhraseCB"), "free logs");
    Type(Find<QComboBox>("TRefererParameter", "SearchWordCB"), "logs");
    EXPECT_EQ(Find<QComboBox>("TRefererParameter", "SearchPhraseCB")->currentText(), "");

    // The second radio button writes OR as the referrer filters' logic.
    Find<QRadioButton>("TRefererParameter", "RadioButton2")->click();
    EXPECT_EQ(Saved().Value("REFLOGICAL"), "OR");
}

TEST_F(ParameterPageFormsTest, TimeSpentListsReadAsBoundsOfTheBuckets) {
    Make();
    auto* from = Find<QComboBox>("TStemParameter", "ComboBox7");
    auto* to = Find<QComboBox>("TStemParameter", "ComboBox9");
    // Both lists hold 15 entries: the From list names where each bucket of time spent starts, the
    // To list where it ends.
    ASSERT_EQ(from->count(), 15);
    ASSERT_EQ(to->count(), 15);
    const std::pair<int, const char*> fromTexts[] = {{1, "0 seconds"}, {4, "1 minute"}, {8, "1 hour"},
                                                     {9, "3 hours"},   {11, "1 day"},   {14, "1 month"}};
    for (const auto& [index, text] : fromTexts)
        EXPECT_EQ(from->itemText(index), text);
    const std::pair<int, const char*> toTexts[] = {
        {1, "10 seconds"}, {7, "60 minutes"}, {13, "30 days"}, {14, "Max"}};
    for (const auto& [index, text] : toTexts)
        EXPECT_EQ(to->itemText(index), text);
}

TEST_F(ParameterPageFormsTest, EachTimeSpentChoiceMovesTheOtherListToARange) {
    struct TLinkCase {
        const char* From; // seconds loaded, "" for "All"
        const char* To;
        const char* List; // the list chosen from
        const char* Chosen;
        const char* FromShown; // both lists afterwards
        const char* ToShown;
    };
    const TLinkCase cases[] = {
        {"", "", "ComboBox7", "1 minute", "1 minute", "3 minutes"},
        {"60", "180", "ComboBox7", "1 hour", "1 hour", "3 hours"},
        {"3600", "10800", "ComboBox7", "10 seconds", "10 seconds", "3 hours"},
        {"3600", "10800", "ComboBox9", "30 seconds", "10 seconds", "30 seconds"},
        {"", "", "ComboBox9", "60 minutes", "30 minutes", "60 minutes"},
        {"10", "10800", "ComboBox9", "Max", "10 seconds", "Max"},
        {"60", "180", "ComboBox9", "All", "All", "All"},
        {"60", "180", "ComboBox7", "All", "All", "All"},
    };
    // Each case loads the two bounds, makes one choice and checks that the other list moved to
    // match. Trace of the fourth: loaded 3600 to 10800, choosing an upper bound of 30 seconds
    // pulls the lower bound down to 10 seconds. Choosing All in either list sets both to All.
    for (const TLinkCase& test : cases) {
        SCOPED_TRACE(std::string(test.List) + " " + test.Chosen + " from " + test.From + "-" + test.To);
        TParamList list;
        list.SetValue("TIMESPENTFROM", test.From);
        list.SetValue("TIMESPENTTO", test.To);
        Load(list);
        const int before = refreshes;
        Enter(Find("TStemParameter", test.List), test.Chosen);
        EXPECT_EQ(refreshes, before + 1);
        EXPECT_EQ(Shown(Find("TStemParameter", "ComboBox7")), test.FromShown);
        EXPECT_EQ(Shown(Find("TStemParameter", "ComboBox9")), test.ToShown);
        // What the lists show is what the page writes.
        Load(Saved());
        EXPECT_EQ(Shown(Find("TStemParameter", "ComboBox7")), test.FromShown);
        EXPECT_EQ(Shown(Find("TStemParameter", "ComboBox9")), test.ToShown);
    }
}

TEST_F(ParameterPageFormsTest, AddThisAsGoalHandsOnWhatThePageWrites) {
    std::vector<std::string> definitions;
    bool added = false;
    // The callback receives the definition as the page writes it; its result tells whether a goal
    // was added.
    links.AddGoal = [&](const std::string& definition) {
        definitions.push_back(definition);
        return added;
    };
    Make();
    Type(Find<QComboBox>("TStemParameter", "ComboBox1"), "/cart/*");
    Enter(Find("TStemParameter", "ComboBox3"), "404");
    auto* link = Find<QLabel>("TStemParameter", "Label6");
    EXPECT_EQ(link->text(), "Add this as goal");

    // Cancelled: nothing to compute again.
    const int before = refreshes;
    // A click on the label acts as the link.
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(refreshes, before);
    // The text parses back into a list; METHOD appears with its default All even though it was
    // never touched.
    const TParamList definition = TParamList::FromText(definitions[0]);
    EXPECT_EQ(definition.Value("VISITEDFILE"), "/cart/*");
    EXPECT_EQ(definition.Value("VISITEDSTATUS"), "404");
    EXPECT_EQ(definition.Value("METHOD"), "All");

    // Added: the goal flags changed, so the report computes again.
    added = true;
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(definitions.size(), 2u);
    EXPECT_EQ(refreshes, before + 1);
}

TEST_F(ParameterPageFormsTest, FillFromGoalOffersTheGoalsAndFillsThePage) {
    TGoalList goals;
    // The goal list is asked for through a callback, so goals added later are seen on the next
    // click.
    links.Goals = [&goals] { return &goals; };
    int edits = 0;
    links.EditGoals = [&edits] { ++edits; };
    TParamList report;
    report.SetValue("REPORTTYPE", "Files");
    report.SetValue("VISITEDQUERY", "id=*");
    report.SetValue("TSTEMPARAMETERLOCK", "1");
    Load(report);
    auto* link = Find<QLabel>("TStemParameter", "Label7");
    // The popup is looked up by object name on each call, since it only exists once goals are
    // offered.
    const auto popup = [this] { return widget->findChild<QMenu*>("GoalPopup"); };

    // Without goals there is nothing to offer.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(popup(), nullptr);

    goals.Add(std::make_unique<TGoalItem>("Checkout & pay", "VISITEDFILE=/cart/*\r\nTIMESPENTFROM=60\r\n"));
    goals.Add(std::make_unique<TGoalItem>("Long visits", "TIMESPENTFROM=600\r\nTIMESPENTTO=2147483647\r\n"));
    QTest::mouseClick(link, Qt::LeftButton);
    QMenu* menu = popup();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    // The ampersand is doubled so Qt shows it as written rather than as a shortcut mark.
    EXPECT_EQ(menu->actions()[0]->text(), "Checkout && pay");
    EXPECT_EQ(menu->actions()[1]->text(), "Long visits");

    const int before = refreshes;
    // Choosing a goal fills the page from its definition, clears the fields it lacks and refreshes
    // once; its TIMESPENTFROM of 60 shows as 1 minute.
    menu->actions()[0]->trigger();
    EXPECT_EQ(refreshes, before + 1);
    EXPECT_EQ(Find<QComboBox>("TStemParameter", "ComboBox1")->currentText(), "/cart/*");
    EXPECT_EQ(Find<QComboBox>("TStemParameter", "ComboBox2")->currentText(), ""); // the goal has no query
    EXPECT_EQ(Shown(Find("TStemParameter", "ComboBox7")), "1 minute");
    const TParamList saved = Saved();
    EXPECT_EQ(saved.Value("VISITEDFILE"), "/cart/*");
    EXPECT_EQ(saved.Value("VISITEDQUERY"), "");
    // A goal defines filters only: the lock and the file report's own list stay.
    EXPECT_EQ(saved.Value("TSTEMPARAMETERLOCK"), "1");
    EXPECT_TRUE(Find("TStemParameter", "ComboBox10")->isEnabled());

    // The third link opens the goal editor through the EditGoals callback.
    QTest::mouseClick(Find<QLabel>("TStemParameter", "Label8"), Qt::LeftButton);
    EXPECT_EQ(edits, 1);
}

TEST_F(ParameterPageFormsTest, GoalLinksAreUnderlinedWhileThePointerIsOverThem) {
    Make();
    for (const char* name : {"Label6", "Label7", "Label8"}) {
        auto* link = Find<QLabel>("TStemParameter", name);
        EXPECT_FALSE(link->font().underline()) << name;
        // Enter and leave events are sent straight to each label, since no real pointer moves in
        // the test; the underline follows them.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), link->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(link, &enter);
        EXPECT_TRUE(link->font().underline()) << name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline()) << name;
    }
}

} // namespace
} // namespace qfo::test
