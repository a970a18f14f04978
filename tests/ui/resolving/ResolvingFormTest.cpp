/*
 * Tests the domain-resolving window, its table model, the progress dialog and the step that saves
 * the cache. The form fixture fills a four-entry cache before building the form, and the form's
 * resolve callback only records each group of entries it is handed in runs, so the tests compare
 * chosen groups as address strings. The progress tests supply a resolver that names odd addresses
 * and returns an empty name for even ones, then use Qt's try-wait macros until the dialog hides
 * itself. Registry values that a test sets are reset in the fixture destructors so the next test
 * starts from the defaults.
 */
#include "ui/resolving/ResolvingForm.h"

#include "model/RegistryCenter.h"
#include "model/ResolvedDomainList.h"
#include "platform/DataFolders.h"
#include "platform/Locale.h"
#include "support/AddressText.h"
#include "support/EmptyResolvedDomains.h"
#include "support/FakeClock.h"
#include "support/LocaleScope.h"
#include "support/StateWait.h"
#include "support/TestFolders.h"
#include "ui/ScriptedServices.h"
#include "ui/TestApplication.h"
#include "ui/resolving/ResolvedDomainsModel.h"
#include "ui/resolving/ResolvingProgress.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace qfo {
namespace {

using namespace test;

// A cache of four entries: named today, failed today, never tried, and an IPv6 one never tried.
class ResolvingFormTest : public testing::Test {
protected:
    // Clears the service URL so that a later test's host-name edit sends nothing, as the first
    // half of the typed-name test expects.
    ~ResolvingFormTest() override { GetRegistryCenter().Values().SetValue("ResolvingURL", std::string()); }

    static bool Fill(TResolvedDomainList& cache, TDateTime today) {
        cache.FindOrAdd(Address("10.0.0.1"))->SetHostName("one.example.org", today);
        cache.FindOrAdd(Address("10.0.0.2"))->SetHostName(std::string(UnknownHostName), today);
        cache.FindOrAdd(Address("10.0.0.3"));
        cache.FindOrAdd(Address("2001:db8::1"));
        return true;
    }
    template <class T>
    T* Child(const char* name) const {
        // A missing widget fails the test with its object name but returns null to the caller.
        T* child = form.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QTableView& List() const { return *Child<QTableView>("ListView1"); }
    // Selects whole rows in the order given; passing {1, 0} shows that results follow list order,
    // not selection order.
    void Select(std::initializer_list<int> rows) {
        List().clearSelection();
        for (int row : rows)
            List().selectionModel()->select(List().model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Joins the addresses of the run-th recorded group, each followed by a space; at() throws if
    // that group was never recorded.
    std::string Resolved(std::size_t run) const {
        std::string text;
        for (const auto* entry : runs.at(run))
            text += IPToStr(entry->Address) + " ";
        return text;
    }

    // Widgets need the application first.
    QApplication& application = TestApplication();
    // Keeps the locale fixed while the fixture lives, so the date column and
    // Locale().FormatShortDate(today) format alike.
    TLocaleScope locale{"C"};
    // A whole-number date, the same value stored by Fill and expected back in the date column.
    TDateTime today = std::floor(Now());
    TResolvedDomainList cache;
    // The window takes its row count when it is made, so the cache is filled first.
    bool filled = Fill(cache, today);
    TScriptedPrompter prompter;
    TRecordingShell shell;
    TFakeClock clock;
    TAppServices services{nullptr, prompter, shell, clock};
    // One element per resolve request, holding the entries the form passed in the order it passed
    // them.
    std::vector<std::vector<TResolvedDomainItem*>> runs;
    TResolvingForm form{cache, services,
                        [this](std::vector<TResolvedDomainItem*> entries) { runs.push_back(entries); }};
};

TEST_F(ResolvingFormTest, ListsEveryEntryOfTheCache) {
    const QAbstractItemModel& model = *List().model();
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "IP");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Host");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Last resolve try");
    const auto text = [&](int row, int column) {
        return model.index(row, column).data().toString().toStdString();
    };
    EXPECT_EQ(text(0, 0), "10.0.0.1");
    EXPECT_EQ(text(0, 1), "one.example.org");
    EXPECT_EQ(text(0, 2), Locale().FormatShortDate(today));
    EXPECT_EQ(text(1, 1), "[ Unknown ]");
    EXPECT_EQ(text(2, 1), "");
    EXPECT_EQ(text(2, 2), ""); // never tried shows no date
    EXPECT_EQ(text(3, 0), "2001:db8::1");
}

TEST_F(ResolvingFormTest, StartResolvesTheChosenGroup) {
    form.Button3Click(); // the defaults: unresolved and never tried
    Child<QRadioButton>("RadioButton3")->setChecked(true);
    Child<QCheckBox>("CheckBox1")->setChecked(false);
    Child<QRadioButton>("RadioButton6")->setChecked(true); // no matter while the date test is off
    form.Button3Click();
    Child<QCheckBox>("CheckBox1")->setChecked(true);
    Child<QRadioButton>("RadioButton2")->setChecked(true);
    Child<QSpinBox>("SpinEdit2")->setValue(1);
    form.Button3Click(); // resolved and tried today
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Resolved(0), "10.0.0.3 2001:db8::1 ");
    EXPECT_EQ(Resolved(1), "10.0.0.1 10.0.0.2 10.0.0.3 2001:db8::1 ");
    EXPECT_EQ(Resolved(2), "10.0.0.1 ");
}

// Unchecking CheckBox1 disables the date choices, the first spin box and its label; checking it
// enables them again.
TEST_F(ResolvingFormTest, TheDateBoxEnablesItsChoices) {
    Child<QCheckBox>("CheckBox1")->setChecked(false);
    for (const char* name : {"RadioButton4", "RadioButton5", "RadioButton6"})
        EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QSpinBox>("SpinEdit1")->isEnabled());
    EXPECT_FALSE(Child<QLabel>("Label2")->isEnabled());
    Child<QCheckBox>("CheckBox1")->setChecked(true);
    EXPECT_TRUE(Child<QSpinBox>("SpinEdit2")->isEnabled());
    EXPECT_TRUE(Child<QWidget>("RadioButton5")->isEnabled());
}

TEST_F(ResolvingFormTest, SelectedEntriesAreResolvedOrClearedInListOrder) {
    QMenu* menu = form.PopupMenu();
    // The form sets its actions' enabled state when the menu is about to show, so the signal is
    // emitted first. Then there is one character per action, '1' when enabled.
    const auto enabled = [&] {
        emit menu->aboutToShow();
        std::string flags;
        for (QAction* action : menu->actions())
            flags += action->isEnabled() ? '1' : '0';
        return flags;
    };
    EXPECT_EQ(enabled(), "000");
    // Calling the handlers directly with nothing selected must neither record a run nor change the
    // cache.
    form.ResolveSelected1Click();
    form.ClearSelected1Click();
    EXPECT_TRUE(runs.empty());

    Select({1, 0});
    EXPECT_EQ(enabled(), "111");
    form.findChild<QAction*>("ResolveSelected1")->trigger();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Resolved(0), "10.0.0.1 10.0.0.2 ");

    // Clears both selected entries: host name empty, date 0 and the date cell blank. The next
    // default run therefore takes all four.
    form.findChild<QAction*>("ClearSelected1")->trigger();
    EXPECT_EQ(cache.GetItem(0)->HostName(), "");
    EXPECT_EQ(cache.GetItem(0)->ResolveDate(), 0);
    EXPECT_EQ(List().model()->index(0, 2).data().toString(), "");
    form.Button3Click(); // a cleared entry counts as unresolved and never tried
    EXPECT_EQ(Resolved(1), "10.0.0.1 10.0.0.2 10.0.0.3 2001:db8::1 ");
}

TEST_F(ResolvingFormTest, ATypedNameReplacesTheEntrysAndReachesTheService) {
    QAbstractItemModel& model = *List().model();
    // The address column is read-only; only the host column accepts typed text.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // Tab and newline in the typed text are each stored as a space.
    ASSERT_TRUE(model.setData(model.index(2, 1), "typed\tname\n.example.org"));
    EXPECT_EQ(cache.GetItem(2)->HostName(), "typed name .example.org");
    EXPECT_TRUE(prompter.Messages.empty()); // no service set: nothing sent

    // A service that cannot be reached: the name stays and the user is told.
    GetRegistryCenter().Values().SetValue("ResolvingURL", std::string("http://127.0.0.1:1/svc"));
    // Port 1 on the loopback address is expected to refuse the connection, so the send fails. The
    // cache still keeps the typed name, and exactly one message containing "Cannot open URL" is
    // shown.
    ASSERT_TRUE(model.setData(model.index(1, 1), "mine.example.org"));
    EXPECT_EQ(cache.GetItem(1)->HostName(), "mine.example.org");
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_NE(prompter.Messages[0].find("Cannot open URL"), std::string::npos) << prompter.Messages[0];
}

TEST_F(ResolvingFormTest, TheHelpButtonAndF1OpenTheWindowsHelp) {
    Child<QPushButton>("Button2")->click();
    QTest::keyClick(&form, Qt::Key_F1);
    // A progress window with no entries and default settings, used only to check that F1 also
    // reaches the help operation there.
    TResolvingProgress progress({}, TResolvingSettings{}, services);
    QTest::keyClick(&progress, Qt::Key_F1);
    // The program's help operation: this version tells that it has no help installed.
    EXPECT_EQ(prompter.Messages, std::vector<std::string>(3, "Help is not installed"));
}

TEST(ResolvedDomainsModel, OpensOnAnEmptyCache) {
    TResolvedDomainList cache;
    TResolvedDomainsModel model(cache);
    EXPECT_EQ(model.rowCount(), 0);
    // An index past the last row yields an invalid QVariant, not a crash or an empty string.
    EXPECT_FALSE(model.index(0, 0).data().isValid());
}

class ResolvingProgressTest : public testing::Test {
protected:
    // Makes sure the application exists before any widget is built.
    ResolvingProgressTest() { TestApplication(); }
    ~ResolvingProgressTest() override {
        // Turns the sound option off again; while it is on, the window waits for Close instead of
        // closing itself.
        GetRegistryCenter().Values().SetValue("PlaySoundWhenResolvingDone", false);
    }

    static TResolvingSettings Settings() {
        TResolvingSettings settings;
        settings.Resolver = [](const TIPAddress& address) {
            return TLookupResult{true, address.Low32() % 2 ? "odd.example.org" : ""};
        };
        return settings;
    }

    TResolvedDomainList cache;
    TScriptedPrompter prompter;
    TRecordingShell shell;
    TFakeClock clock;
    TAppServices services{nullptr, prompter, shell, clock};
};

TEST_F(ResolvingProgressTest, ShowsTheCountsAndClosesWhenDone) {
    std::vector<TResolvedDomainItem*> entries;
    for (int i = 1; i <= 25; ++i)
        entries.push_back(cache.FindOrAdd(Address("10.0.0." + std::to_string(i))));
    TResolvingProgress window(entries, Settings(), services);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), StateWaitMilliseconds);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "25/25");
    EXPECT_EQ(window.findChild<QLabel*>("Label3")->text(), "Successful/Unsuccessful: 13/12");
    EXPECT_EQ(window.findChild<QProgressBar*>("ProgressBar1")->value(), 25);
    EXPECT_EQ(cache.GetItem(0)->HostName(), "odd.example.org");
    EXPECT_EQ(cache.GetItem(1)->HostName(), "[ Unknown ]");
}

TEST_F(ResolvingProgressTest, WithTheSoundBoxTheWindowStaysOpenWithClose) {
    GetRegistryCenter().Values().SetValue("PlaySoundWhenResolvingDone", true);
    TResolvingProgress window({cache.FindOrAdd(Address("10.0.0.1"))}, Settings(), services);
    window.show();
    auto* button = window.findChild<QPushButton*>("Button1");
    // With the sound option on, Button1 turns into Close when the run ends, and the window stays
    // visible until it is clicked.
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), QString("Close"), StateWaitMilliseconds);
    EXPECT_TRUE(window.isVisible());
    button->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ResolvingProgressTest, CancelClosesOnceTheWorkersHaveStopped) {
    std::atomic<bool> release{false};
    TResolvingSettings settings;
    settings.WorkerCount = 2;
    // Every lookup blocks until release is set, so both workers are still busy when Cancel is
    // clicked.
    settings.Resolver = [&](const TIPAddress&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return TLookupResult{true, "late.example.org"};
    };
    std::vector<TResolvedDomainItem*> entries;
    for (int i = 1; i <= 5; ++i)
        entries.push_back(cache.FindOrAdd(Address("10.0.0." + std::to_string(i))));
    TResolvingProgress window(entries, settings, services);
    window.show();
    window.findChild<QPushButton*>("Button1")->click();
    // Cancel only asks the workers to stop. The window stays up with this label until they return.
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Canceling... It could take few seconds");
    EXPECT_TRUE(window.isVisible());
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), StateWaitMilliseconds);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Results that arrive after cancelling are not written: no entry gets a resolve date.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.GetItem(i)->ResolveDate(), 0) << i;
}

// A run can be over before the window's event loop starts: the window still ends the modal run.
TEST_F(ResolvingProgressTest, ARunOverBeforeTheWindowWaitsStillEndsIt) {
    services.HostResolver = Settings().Resolver;
    int rescued = 0;
    // A window that has just hidden itself to end its run may still be in its run for a moment, more so on a
    // busy machine: only one found hidden at two ticks in a row is stuck.
    QPointer<TResolvingProgress> suspect;
    // Every 500 ms, looks for hidden progress windows among the top-level widgets. A window is
    // only recorded the first time it is seen hidden. If the same one is still hidden on the next
    // tick, it is counted and forced to end with Rejected, so the loop below can go on and report
    // the failure.
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&rescued, &suspect] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TResolvingProgress*>(widget); window && window->isHidden()) {
                if (window != suspect) {
                    suspect = window;
                    continue;
                }
                ++rescued;
                window->show(); // a hidden window's close does not reach its modal run
                window->done(QDialog::Rejected);
            }
    });
    rescue.start(500);
    TResolvedDomainItem* entry = cache.FindOrAdd(Address("10.0.0.1"));
    // Up to 50 modal runs, stopping after the first one that needed rescuing.
    for (int run = 0; run < 50 && rescued == 0; ++run)
        ResolveList(nullptr, services, {entry});
    EXPECT_EQ(rescued, 0) << "a window hid itself before its modal run began and never ended it";
    EXPECT_EQ(entry->HostName(), "odd.example.org");
}

TEST(FinishResolving, SavesTheCacheAndTellsAFailedWrite) {
    TestApplication();
    const TEmptyResolvedDomains emptyCache;
    ScopedDataFolder data;
    TScriptedPrompter prompter;
    const TIPAddress address = Address("10.9.9.9");
    // Puts one named entry into the global cache that FinishResolving writes to
    // GetResolvedDomainsFileName().
    ResolvedDomains.FindOrAdd(address)->SetHostName("saved.example.org", 45000);
    FinishResolving(prompter);
    // A successful write shows no message; rereading the file must give back that single entry.
    EXPECT_TRUE(prompter.Messages.empty());
    TResolvedDomainList reread;
    reread.LoadFromFile(GetResolvedDomainsFileName());
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.GetItem(0)->HostName(), "saved.example.org");

    // A folder in the way of the file: the write fails and the user is told.
    std::filesystem::remove(GetResolvedDomainsFileName());
    // A directory at the file's path makes the next write fail, which must produce exactly one
    // message.
    std::filesystem::create_directory(GetResolvedDomainsFileName());
    FinishResolving(prompter);
    EXPECT_EQ(prompter.Messages.size(), 1u);
}

} // namespace
} // namespace qfo
