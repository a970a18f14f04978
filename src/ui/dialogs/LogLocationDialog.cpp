#include "ui/dialogs/LogLocationDialog.h"

#include "model/Location.h"
#include "model/QFOFile.h"
#include "model/RecentStringList.h"
#include "model/UrlHelpers.h"
#include "platform/DataFolders.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"
#include "ui/widgets/QtText.h"
#include "ui_LogLocationDialog.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace qfo {
namespace {

constexpr int RecentFoldersShown = 5;
constexpr int DefaultFTPPort = 21;

enum TPage { LocalPage, FTPPage, HTTPPage };

std::string FolderPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

std::string FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Unquoted(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// File names separated by blanks outside double quotes, each without its quotes; the whole text is one name
// when it holds no quote.
std::vector<std::string> FileNames(const std::string& text) {
    if (text.find('"') == std::string::npos)
        return {text};
    std::vector<std::string> names;
    std::string name;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == ' ' && !quoted) {
            if (!name.empty())
                names.push_back(Unquoted(std::move(name)));
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty())
        names.push_back(Unquoted(std::move(name)));
    return names;
}

// Whether the address carries a user name or password of its own ("ftp://user:secret@host/").
bool HasCredentials(std::string_view address) {
    if (const auto scheme = address.find("://"); scheme != std::string_view::npos)
        address.remove_prefix(scheme + 3);
    return address.substr(0, address.find('/')).find('@') != std::string_view::npos;
}

std::string WithFinalSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

TLogLocationDialog::TLogLocationDialog(QWidget* parent, const TLocation& location,
                                       const TRecentStringList& recentFolders, TAppServices& services)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::LogLocationDialog>())
    , services_(services) {
    ui_->setupUi(this);
    ui_->FTPPortE->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), ui_->FTPPortE));
    for (QLabel* hint : {ui_->FTPFolderHint, ui_->HTTPFolderHint})
        hint->setToolTip(ToQString(GetDownloadFolder()));
    for (int i = 0; i < std::min(RecentFoldersShown, recentFolders.Count()); ++i) {
        if (recentFolders[i].empty())
            continue;
        ui_->QFOFolderE->addItem(ToQString(recentFolders[i]));
        ui_->FTPFolderE->addItem(ToQString(FolderPart(recentFolders[i])));
        ui_->HTTPFolderE->addItem(ToQString(FolderPart(recentFolders[i])));
    }
    connect(ui_->TypeCB, &QComboBox::currentIndexChanged, ui_->Pages, &QStackedWidget::setCurrentIndex);
    connect(ui_->FTPDeleteOldCB, &QCheckBox::toggled, ui_->FTPDeleteOldDays, &QWidget::setEnabled);
    connect(ui_->LocalBrowseBtn, &QToolButton::clicked, this, &TLogLocationDialog::BrowseFiles);
    connect(ui_->FTPFolderBtn, &QToolButton::clicked, this, [this] { BrowseFolder(ui_->FTPFolderE); });
    connect(ui_->HTTPFolderBtn, &QToolButton::clicked, this, [this] { BrowseFolder(ui_->HTTPFolderE); });
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    std::string type = location.GetLocationType();
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
    const TPage page = type == "FTP" ? FTPPage : type == "HTTP" ? HTTPPage : LocalPage;
    ui_->TypeCB->setCurrentIndex(page);
    ui_->Pages->setCurrentIndex(page);
    if (page == FTPPage) {
        const std::string url = location.GetDownloadUrl();
        const std::string_view root = ExtractURLRoot(url);
        ui_->FTPServerE->setText(ToQString(root));
        ui_->FTPPathE->setText(
            ToQString(std::string_view(url).substr(root.size() - (root.ends_with('/') ? 1 : 0))));
        ui_->FTPPortE->setText(QString::number(location.GetFTPPort()));
        ui_->FTPPassiveCB->setChecked(location.GetFTPPassive());
        ui_->FTPResumeCB->setChecked(location.GetFTPResume());
        ui_->FTPDeleteOldCB->setChecked(location.GetFTPDeleteOld());
        ui_->FTPDeleteOldDays->setValue(location.GetFTPDeleteOldDays());
        ui_->FTPUserE->setText(ToQString(location.GetUsername()));
        ui_->FTPPasswordE->setText(ToQString(location.GetPassword()));
        ui_->FTPFolderE->setEditText(ToQString(location.GetLogFileFolder()));
    } else if (page == HTTPPage) {
        ui_->HTTPUrlE->setText(ToQString(location.GetDownloadUrl()));
        ui_->HTTPUserE->setText(ToQString(location.GetUsername()));
        ui_->HTTPPasswordE->setText(ToQString(location.GetPassword()));
        ui_->HTTPFolderE->setEditText(ToQString(location.GetLogFileFolder()));
    } else {
        ui_->QFOFolderE->setEditText(ToQString(location.GetLogFileFolder() + location.GetLogFileWildcard()));
        ui_->RecursiveCB->setChecked(location.GetLogFileRecursive());
    }
    ui_->PrefixE->setText(ToQString(location.GetPrefix()));
}

TLogLocationDialog::~TLogLocationDialog() = default;

std::string TLogLocationDialog::Problem() const {
    switch (ui_->TypeCB->currentIndex()) {
    case FTPPage: {
        const QString port = ui_->FTPPortE->text();
        if (!port.isEmpty() && (port.toInt() < 1 || port.toInt() > 65535))
            return "The port must be a number from 1 to 65535.";
        if (HasCredentials(ToStdString(ui_->FTPServerE->text())))
            return "Please enter the user name and the password in their own fields, not in the server "
                   "address.";
        break;
    }
    case HTTPPage:
        if (HasCredentials(ToStdString(ui_->HTTPUrlE->text())))
            return "Please enter the user name and the password in their own fields, not in the URL.";
        break;
    default:
        break;
    }
    return {};
}

void TLogLocationDialog::accept() {
    if (const std::string problem = Problem(); !problem.empty()) {
        services_.Prompter.ShowError(problem);
        return;
    }
    QDialog::accept();
}

void TLogLocationDialog::Apply(TLocation& location) {
    location.Reset();
    const int page = ui_->TypeCB->currentIndex();
    location.SetLocationType(page == FTPPage ? "FTP" : page == HTTPPage ? "HTTP" : "Local");
    std::vector<TLocation*> written;
    if (page == FTPPage && !ui_->FTPServerE->text().isEmpty()) {
        std::string server = ToStdString(ui_->FTPServerE->text());
        if (server.ends_with('/'))
            server.pop_back();
        std::string path = ToStdString(ui_->FTPPathE->text());
        if (!path.starts_with('/'))
            path.insert(path.begin(), '/');
        ui_->FTPPathE->setText(ToQString(path));
        std::string url = server + path;
        if (url.find("://") == std::string::npos)
            url = "ftps://" + url;
        location.SetDownloadUrl(url);
        bool isNumber = false;
        const int port = ui_->FTPPortE->text().toInt(&isNumber);
        location.SetFTPPort(isNumber ? port : DefaultFTPPort);
        location.SetFTPPassive(ui_->FTPPassiveCB->isChecked());
        location.SetUsername(ToStdString(ui_->FTPUserE->text()));
        location.SetPassword(ToStdString(ui_->FTPPasswordE->text()));
        location.SetFTPResume(ui_->FTPResumeCB->isChecked());
        location.SetLogFileFolder(Unquoted(ToStdString(ui_->FTPFolderE->currentText())));
        location.SetFTPDeleteOld(ui_->FTPDeleteOldCB->isChecked());
        location.SetFTPDeleteOldDays(ui_->FTPDeleteOldDays->value());
        written.push_back(&location);
    } else if (page == HTTPPage && !ui_->HTTPUrlE->text().isEmpty()) {
        std::string url = ToStdString(ui_->HTTPUrlE->text());
        if (url.find("://") == std::string::npos)
            url = "https://" + url;
        location.SetDownloadUrl(url);
        location.SetUsername(ToStdString(ui_->HTTPUserE->text()));
        location.SetPassword(ToStdString(ui_->HTTPPasswordE->text()));
        location.SetLogFileFolder(Unquoted(ToStdString(ui_->HTTPFolderE->currentText())));
        written.push_back(&location);
    } else if (page == LocalPage && !ui_->QFOFolderE->currentText().isEmpty()) {
        const std::vector<std::string> names = FileNames(ToStdString(ui_->QFOFolderE->currentText()));
        for (std::size_t i = 0; i < names.size(); ++i) {
            TLocation& target = i == 0 ? location : location.GetOwner().AddLocation();
            if (i > 0) {
                target.Reset();
                target.SetLocationType("Local");
            }
            target.SetLogFileFolder(FolderPart(names[i]));
            target.SetLogFileWildcard(FileNamePart(names[i]));
            target.SetLogFileRecursive(ui_->RecursiveCB->isChecked());
            written.push_back(&target);
        }
    }
    for (TLocation* target : written) {
        target->SetLogFileFolder(WithFinalSlash(target->GetLogFileFolder()));
        target->SetPrefix(ToStdString(ui_->PrefixE->text()));
    }
}

void TLogLocationDialog::BrowseFiles() {
    const std::string text = ToStdString(ui_->QFOFolderE->currentText());
    const std::vector<std::string> files = services_.Prompter.OpenFileNames(
        "Open Quarry Fen Orbit file",
        "All files (*.*)|*|Log files (*.log)|*.log|Zip files (*.zip)|*.zip|GZip files (*.gz)|*.gz",
        text.find('"') == std::string::npos ? text : std::string());
    if (files.empty())
        return;
    std::string chosen = files.size() == 1 ? files.front() : std::string();
    if (files.size() > 1)
        for (const std::string& file : files)
            chosen += (chosen.empty() ? "\"" : " \"") + file + "\"";
    ui_->QFOFolderE->setEditText(ToQString(chosen));
}

void TLogLocationDialog::BrowseFolder(QComboBox* combo) {
    const std::string folder = services_.Prompter.SelectFolder("Select folder to store downloaded log files",
                                                               ToStdString(combo->currentText()));
    if (!folder.empty())
        combo->setEditText(ToQString(WithFinalSlash(folder)));
}

void TLogLocationDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, LogLocationHelp);
    else
        QDialog::keyPressEvent(event);
}

bool EditLocation(QWidget* parent, TLocation& location, const TRecentStringList& recentFolders,
                  TAppServices& services) {
    TLogLocationDialog dialog(parent, location, recentFolders, services);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Apply(location);
    return true;
}

} // namespace qfo
