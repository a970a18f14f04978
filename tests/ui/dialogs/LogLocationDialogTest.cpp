#include "ui/dialogs/LogLocationDialog.h"

#include "model/QFOFile.h"
#include "model/RecentStringList.h"
#include "platform/Protector.h"
#include "ui/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace qfo::test {
namespace {

class LogLocationDialogTest : public TDialogFixture {
protected:
    // Opens the editor on the location, acts on it and presses Ok.
    bool Edit(TLocation& location, const std::function<void(QDialog&)>& act, bool* stayed = nullptr) {
        WhenDialogShows([act, stayed](QDialog& dialog) {
            act(dialog);
            Child<QPushButton>(dialog, "OkBtn").click();
            if (stayed)
                *stayed = dialog.isVisible();
        });
        return EditLocation(nullptr, location, recent, services);
    }
    static void Type(QDialog& dialog, const char* name, const QString& text) {
        Child<QLineEdit>(dialog, name).setText(text);
    }
    static void Choose(QDialog& dialog, int type) {
        Child<QComboBox>(dialog, "TypeCB").setCurrentIndex(type);
    }

    TQFOFile project;
    TRecentStringList recent{20};
};

TEST_F(LogLocationDialogTest, FtpAddressesAreJoinedAndShownAgainSplit) {
    struct Case {
        const char* server;
        const char* path;
        const char* url;
        const char* serverShown;
        const char* pathShown;
    };
    for (const Case& c :
         {Case{"ftp.example.com/", "logs/*.log", "ftps://ftp.example.com/logs/*.log",
               "ftps://ftp.example.com/", "/logs/*.log"},
          Case{"ftp://plain.example", "", "ftp://plain.example/", "ftp://plain.example/", "/"}}) {
        TLocation& location = project.AddLocation();
        ASSERT_TRUE(Edit(location, [&](QDialog& dialog) {
            Choose(dialog, 1);
            Type(dialog, "FTPServerE", c.server);
            Type(dialog, "FTPPathE", c.path);
            Type(dialog, "FTPPortE", "");
            Child<QComboBox>(dialog, "FTPFolderE").setEditText("\"/srv/down\"");
        }));
        EXPECT_EQ(location.GetLocationType(), "FTP");
        EXPECT_EQ(location.GetDownloadUrl(), c.url);
        EXPECT_EQ(location.GetFTPPort(), 21);
        EXPECT_EQ(location.GetLogFileFolder(), "/srv/down/");
        QString server, path;
        WhenDialogShows([&](QDialog& dialog) {
            server = Child<QLineEdit>(dialog, "FTPServerE").text();
            path = Child<QLineEdit>(dialog, "FTPPathE").text();
        });
        EXPECT_FALSE(EditLocation(nullptr, location, recent, services));
        EXPECT_EQ(server, c.serverShown);
        EXPECT_EQ(path, c.pathShown);
    }
}

TEST_F(LogLocationDialogTest, PasswordsAreStoredProtectedAndSwitchingToLocalDropsThem) {
    TLocation& location = project.AddLocation();
    ASSERT_TRUE(Edit(location, [](QDialog& dialog) {
        Choose(dialog, 2);
        Type(dialog, "HTTPUrlE", "logs.example.com/access.log");
        Type(dialog, "HTTPUserE", "reader");
        Type(dialog, "HTTPPasswordE", "s3cret word");
    }));
    EXPECT_EQ(location.GetDownloadUrl(), "https://logs.example.com/access.log");
    const std::string stored = project.GetValue("Password[0]");
    EXPECT_TRUE(IsProtectedText(stored));
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(location.GetPassword(), "s3cret word");
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ASSERT_TRUE(Edit(location, [&](QDialog& dialog) {
        echo = Child<QLineEdit>(dialog, "HTTPPasswordE").echoMode();
        Choose(dialog, 0);
        Child<QComboBox>(dialog, "QFOFolderE").setEditText("/var/log/site/access*.log");
    }));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(location.GetLocationType(), "Local");
    EXPECT_EQ(location.GetLogFileFolder(), "/var/log/site/");
    EXPECT_EQ(location.GetLogFileWildcard(), "access*.log");
    for (const char* key : {"DownloadUrl[0]", "Username[0]", "Password[0]"})
        EXPECT_EQ(project.GetValue(key), "") << key;
}

TEST_F(LogLocationDialogTest, BadPortsAndAddressesWithCredentialsAreRefused) {
    struct Case {
        int type;
        const char* field;
        const char* text;
    };
    for (const Case& c :
         {Case{1, "FTPPortE", "70000"}, Case{1, "FTPServerE", "ftp://bob:hunter2@ftp.example"},
          Case{2, "HTTPUrlE", "https://bob:hunter2@logs.example/a.log"}}) {
        prompter.Messages.clear();
        TLocation& location = project.AddLocation();
        bool stayed = false;
        EXPECT_FALSE(Edit(
            location,
            [&](QDialog& dialog) {
                Choose(dialog, c.type);
                Type(dialog, "FTPServerE", "ftp.example");
                Type(dialog, c.field, c.text);
            },
            &stayed));
        EXPECT_TRUE(stayed) << c.text;
        ASSERT_EQ(prompter.Messages.size(), 1u) << c.text;
        EXPECT_EQ(prompter.Messages[0].find("hunter2"), std::string::npos);
        EXPECT_EQ(location.GetDownloadUrl(), "");
    }
}

TEST_F(LogLocationDialogTest, SeveralChosenFilesMakeALocationEach) {
    recent.Add("/var/log/old/*.*");
    TLocation& location = project.AddLocation();
    prompter.FileLists.push_back({"/var/log/web/a.log", "/var/log/web/b 2.log"});
    QStringList offered;
    ASSERT_TRUE(Edit(location, [&](QDialog& dialog) {
        const auto& folders = Child<QComboBox>(dialog, "FTPFolderE");
        for (int i = 0; i < folders.count(); ++i)
            offered << folders.itemText(i);
        Child<QToolButton>(dialog, "LocalBrowseBtn").click();
        Child<QCheckBox>(dialog, "RecursiveCB").setChecked(true);
        Type(dialog, "PrefixE", "shop");
    }));
    EXPECT_EQ(offered, QStringList({"/var/log/old/"}));
    ASSERT_EQ(project.GetLocationCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TLocation& made = project.GetLocation(i);
        EXPECT_EQ(made.GetLogFileFolder(), "/var/log/web/");
        EXPECT_EQ(made.GetLogFileWildcard(), i == 0 ? "a.log" : "b 2.log");
        EXPECT_TRUE(made.GetLogFileRecursive());
        EXPECT_EQ(made.GetPrefix(), "shop");
    }
}

} // namespace
} // namespace qfo::test
