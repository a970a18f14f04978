#include "ui/dialogs/OptionsDialog.h"

#include "model/RegistryCenter.h"
#include "model/SettingsCatalogue.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"
#include "platform/Protector.h"
#include "support/StateWait.h"
#include "ui/DialogFixture.h"
#include "ui/widgets/TangoIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <fstream>

namespace qfo::test {
namespace {

class OptionsDialogTest : public TDialogFixture {
protected:
    OptionsDialogTest() { settings->LoadValues(); }

    // A fresh store read back from the settings file.
    std::unique_ptr<TRegistryCenter> Reread() const {
        auto store = CreateProgramSettings(services.MakeSettingsBackend());
        store->LoadValues();
        return store;
    }
    TSettingValue Value(std::string_view name) const { return settings->Values().GetValue(name); }

    std::unique_ptr<TRegistryCenter> settings = CreateProgramSettings(services.MakeSettingsBackend());
};

TEST_F(OptionsDialogTest, OkSavesEveryKindOfControlAndTheProxyPasswordProtected) {
    WhenDialogShows([](QDialog& dialog) {
        Child<QCheckBox>(dialog, "UseProxyCB").setChecked(true);
        Child<QLineEdit>(dialog, "ProxyServerE").setText("proxy.example");
        Child<QLineEdit>(dialog, "ProxyPortE").setText("3128");
        Child<QLineEdit>(dialog, "ProxyPasswordE").setText("pa55 word");
        Child<QComboBox>(dialog, "ReportFontNameCB").setEditText("No Such Font");
        Child<QComboBox>(dialog, "ReportFontSizeCB").setEditText("11");
        Child<QComboBox>(dialog, "TrendShowValueCB").setCurrentIndex(2);
        Child<QSpinBox>(dialog, "SessionTimeoutSE").setValue(45);
        Child<QCheckBox>(dialog, "SplitPanesCB").setChecked(false);
        Child<QPushButton>(dialog, "OkBtn").click();
    });
    EXPECT_TRUE(ShowOptions(nullptr, TOptionsDialog::NetworkPage, *settings, services));
    const auto stored = Reread();
    const TKeyValues& values = stored->Values();
    EXPECT_EQ(VarToStr(values.GetValue("ProxyServer")), "proxy.example");
    EXPECT_EQ(VarToInt(values.GetValue("ProxyPort")), 3128);
    EXPECT_EQ(VarToStr(values.GetValue("ProxyPassword")), "pa55 word");
    EXPECT_EQ(VarToStr(values.GetValue("ReportFontName")), "No Such Font");
    EXPECT_EQ(VarToInt(values.GetValue("ReportFontSize")), 11);
    EXPECT_EQ(VarToInt(values.GetValue("TrendShowValue")), 2);
    EXPECT_EQ(VarToInt(values.GetValue("SessionTimeout")), 45);
    EXPECT_FALSE(VarToBool(values.GetValue("SplitPanes")));
    const std::string file = ReadWholeFile(home / "settings.ini", 1 << 20);
    EXPECT_EQ(file.find("pa55"), std::string::npos);
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(OptionsDialogTest, ThePagesShowTheirPicturesAndTheHintUnderTheMouseShowsBelowThem) {
    TOptionsDialog dialog(nullptr, *settings, services);
    dialog.show();
    auto& list = Child<QListWidget>(dialog, "PageList");
    const auto& hint = Child<QLabel>(dialog, "HintPanel");
    const struct {
        int row;
        const char* icon;
        const char* hint;
    } cases[] = {
        {0, "preferences-system", "General options"},
        {1, "video-display", "User interface options"},
        {2, "x-office-presentation", "Report default options"},
        {3, "network-wired", "Network options"},
        {4, "folder", ""},
    };
    for (const auto& c : cases) {
        QListWidgetItem* item = list.item(c.row);
        EXPECT_EQ(item->icon().pixmap(16, 16).toImage(), BundledIcon(c.icon).pixmap(16, 16).toImage())
            << c.row;
        QTest::mouseMove(list.viewport(), list.visualItemRect(item).center());
        QTRY_COMPARE_WITH_TIMEOUT(hint.text(), QString(c.hint), StateWaitMilliseconds);
    }
}

TEST_F(OptionsDialogTest, CancelAfterApplyKeepsWhatWasApplied) {
    WhenDialogShows([](QDialog& dialog) {
        auto& apply = Child<QPushButton>(dialog, "ApplyBtn");
        EXPECT_FALSE(apply.isEnabled());
        Child<QSpinBox>(dialog, "MovingAverageSE").setValue(20);
        EXPECT_TRUE(apply.isEnabled());
        EXPECT_TRUE(Child<QListWidget>(dialog, "PageList").item(0)->font().bold());
        apply.click();
        EXPECT_FALSE(apply.isEnabled());
        Child<QSpinBox>(dialog, "MaxSizeSE").setValue(5);
        Child<QPushButton>(dialog, "CancelBtn").click();
    });
    EXPECT_FALSE(ShowOptions(nullptr, TOptionsDialog::GeneralPage, *settings, services));
    EXPECT_EQ(VarToInt(Reread()->Values().GetValue("MovingAverage")), 20);
    EXPECT_EQ(VarToInt(Value("MaxSize")), 200);
}

TEST_F(OptionsDialogTest, BadIntegerFieldsAreRefusedBeforeAnythingIsSaved) {
    struct Case {
        const char* port;
        const char* fontSize;
    };
    for (const Case& c : {Case{"70000", "9"}, Case{"", "9"}, Case{"8080", "0"}, Case{"8080", ""}}) {
        prompter.Messages.clear();
        bool stayed = false;
        WhenDialogShows([&](QDialog& dialog) {
            Child<QSpinBox>(dialog, "SessionTimeoutSE").setValue(99);
            Child<QCheckBox>(dialog, "UseProxyCB").setChecked(true);
            auto& port = Child<QLineEdit>(dialog, "ProxyPortE");
            port.clear();
            QTest::keyClicks(&port, c.port);
            Child<QComboBox>(dialog, "ReportFontSizeCB").setEditText(c.fontSize);
            Child<QPushButton>(dialog, "OkBtn").click();
            stayed = dialog.isVisible();
        });
        EXPECT_FALSE(ShowOptions(nullptr, TOptionsDialog::GeneralPage, *settings, services));
        EXPECT_TRUE(stayed) << c.port << " " << c.fontSize;
        ASSERT_EQ(prompter.Messages.size(), 1u);
        EXPECT_NE(prompter.Messages[0].find(*c.port && std::string(c.port) != "70000" ? "font" : "port"),
                  std::string::npos)
            << prompter.Messages[0];
        EXPECT_EQ(VarToInt(Value("SessionTimeout")), 30);
    }
    // The port edit takes digits only.
    WhenDialogShows([](QDialog& dialog) {
        auto& port = Child<QLineEdit>(dialog, "ProxyPortE");
        EXPECT_FALSE(port.isEnabled());
        Child<QCheckBox>(dialog, "UseProxyCB").setChecked(true);
        port.clear();
        QTest::keyClicks(&port, "8a0x");
        EXPECT_EQ(port.text(), "80");
    });
    ShowOptions(nullptr, TOptionsDialog::NetworkPage, *settings, services);
}

TEST_F(OptionsDialogTest, ClearingTheCacheShowsASizeOfNothing) {
    std::ofstream(GetCacheFolder() + "index.dat") << std::string(3000, 'x');
    prompter.YesNo = {true};
    QString before, after;
    WhenDialogShows([&](QDialog& dialog) {
        before = Child<QLabel>(dialog, "CacheSizeLabel").text();
        Child<QPushButton>(dialog, "ClearCacheBtn").click();
        after = Child<QLabel>(dialog, "CacheSizeLabel").text();
    });
    ShowOptions(nullptr, TOptionsDialog::CachePage, *settings, services);
    EXPECT_EQ(before, "Size on disk: 2.9 KB");
    EXPECT_EQ(after, "Size on disk: 0 B");
    EXPECT_EQ(prompter.Questions, std::vector<std::string>{"Are you sure you want to clear cache?"});
}

TEST_F(OptionsDialogTest, ColoursComeFromTheColourDialog) {
    prompter.Colors = {0x123456};
    WhenDialogShows([](QDialog& dialog) {
        Child<QToolButton>(dialog, "FileColorShape").click();
        Child<QPushButton>(dialog, "OkBtn").click();
    });
    EXPECT_TRUE(ShowOptions(nullptr, TOptionsDialog::GeneralPage, *settings, services));
    EXPECT_EQ(VarToInt(Value("FileColor")), 0x123456);
    EXPECT_EQ(VarToInt(Value("PageColor")), 15059110);
}

} // namespace
} // namespace qfo::test
