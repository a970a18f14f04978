#include "ui/resolving/ResolvingForm.h"

#include "model/ResolvedDomainList.h"
#include "platform/DateTime.h"
#include "ui/resolving/ResolvedDomainsModel.h"
#include "ui/resolving/ResolvingProgress.h"
#include "ui/services/AppServices.h"
#include "ui/services/Help.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qfo {

namespace {

QRadioButton* Radio(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QSpinBox* Spin(const char* name, int value, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, 999);
    spin->setValue(value);
    return spin;
}

} // namespace

TResolvingForm::TResolvingForm(TResolvedDomainList& cache, TAppServices& services, TResolve resolve,
                               QWidget* parent)
    : QDialog(parent)
    , cache_(cache)
    , services_(services)
    , resolve_(std::move(resolve))
    , model_(new TResolvedDomainsModel(cache, this))
    , listView1_(new QTableView(this)) {
    setObjectName("TResolvingForm");
    setWindowTitle("Resolved IP addresses");

    listView1_->setObjectName("ListView1");
    listView1_->setModel(model_);
    listView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->verticalHeader()->hide();
    listView1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listView1_->verticalHeader()->setDefaultSectionSize(listView1_->fontMetrics().height() + 6);
    listView1_->horizontalHeader()->setStretchLastSection(true);
    listView1_->setColumnWidth(0, 150);
    listView1_->setColumnWidth(1, 200);
    listView1_->setWordWrap(false);
    listView1_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listView1_, &QTableView::doubleClicked, this, [this] { ResolveSelected1Click(); });

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName("PopupMenu1");
    const auto item = [this](const char* name, const char* caption, void (TResolvingForm::*handler)()) {
        QAction* action = popupMenu1_->addAction(caption, this, handler);
        action->setObjectName(name);
        action->setEnabled(false);
        return action;
    };
    popupMenu1_->setDefaultAction(
        item("ResolveSelected1", "&Resolve Selected", &TResolvingForm::ResolveSelected1Click));
    item("Manuallyedit1", "&Manually edit", &TResolvingForm::Manuallyedit1Click);
    item("ClearSelected1", "&Clear Selected", &TResolvingForm::ClearSelected1Click);
    connect(popupMenu1_, &QMenu::aboutToShow, this, &TResolvingForm::PopupMenu1Popup);
    connect(listView1_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu1_->popup(listView1_->viewport()->mapToGlobal(at)); });
    connect(model_, &TResolvedDomainsModel::HostNameEdited, this, &TResolvingForm::SendHostName);

    auto* statusGroup = new QGroupBox("Status", this);
    radioButton1_ = Radio("RadioButton1", "Unresolved", statusGroup);
    radioButton2_ = Radio("RadioButton2", "Resolved", statusGroup);
    radioButton3_ = Radio("RadioButton3", "All", statusGroup);
    radioButton1_->setChecked(true);
    auto* statusLayout = new QVBoxLayout(statusGroup);
    for (QRadioButton* button : {radioButton1_, radioButton2_, radioButton3_})
        statusLayout->addWidget(button);

    auto* dateGroup = new QGroupBox(this);
    checkBox1_ = new QCheckBox("Last resolve try", dateGroup);
    checkBox1_->setObjectName("CheckBox1");
    checkBox1_->setChecked(true);
    radioButton4_ = Radio("RadioButton4", "Never", dateGroup);
    radioButton5_ = Radio("RadioButton5", "Older than", dateGroup);
    radioButton6_ = Radio("RadioButton6", "Newer than", dateGroup);
    radioButton4_->setChecked(true);
    spinEdit1_ = Spin("SpinEdit1", 15, dateGroup);
    spinEdit2_ = Spin("SpinEdit2", 1, dateGroup);
    label1_ = new QLabel("days", dateGroup);
    label2_ = new QLabel("days", dateGroup);
    label1_->setObjectName("Label1");
    label2_->setObjectName("Label2");
    auto* dateLayout = new QGridLayout(dateGroup);
    dateLayout->addWidget(checkBox1_, 0, 0, 1, 3);
    dateLayout->addWidget(radioButton4_, 1, 0);
    dateLayout->addWidget(radioButton5_, 2, 0);
    dateLayout->addWidget(spinEdit1_, 2, 1);
    dateLayout->addWidget(label1_, 2, 2);
    dateLayout->addWidget(radioButton6_, 3, 0);
    dateLayout->addWidget(spinEdit2_, 3, 1);
    dateLayout->addWidget(label2_, 3, 2);
    connect(checkBox1_, &QCheckBox::toggled, this, &TResolvingForm::CheckBox1Click);

    auto* button3 = new QPushButton("&Start", this);
    button3->setObjectName("Button3");
    button3->setDefault(true);
    connect(button3, &QPushButton::clicked, this, &TResolvingForm::Button3Click);
    auto* button1 = new QPushButton("&Close", this);
    button1->setObjectName("Button1");
    connect(button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* button2 = new QPushButton("&Help", this);
    button2->setObjectName("Button2");
    connect(button2, &QPushButton::clicked, this, [this] { ShowHelpTopic(services_, ResolvingHelp); });

    auto* side = new QVBoxLayout;
    side->addWidget(statusGroup);
    side->addWidget(dateGroup);
    side->addStretch();
    side->addWidget(button3);
    side->addWidget(button1);
    side->addWidget(button2);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listView1_, 1);
    layout->addLayout(side);
    resize(760, 440);
}

TResolveChoice TResolvingForm::Choice() const {
    TResolveChoice choice;
    choice.Status = radioButton1_->isChecked()   ? TResolveStatus::Unresolved
                    : radioButton2_->isChecked() ? TResolveStatus::Resolved
                                                 : TResolveStatus::All;
    choice.TestDate = checkBox1_->isChecked();
    choice.DateTest = radioButton4_->isChecked()   ? TResolveDateTest::Never
                      : radioButton5_->isChecked() ? TResolveDateTest::OlderThan
                                                   : TResolveDateTest::NewerThan;
    choice.Days = choice.DateTest == TResolveDateTest::NewerThan ? spinEdit2_->value() : spinEdit1_->value();
    return choice;
}

void TResolvingForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1)
        ShowHelpTopic(services_, ResolvingHelp);
    else
        QDialog::keyPressEvent(event);
}

void TResolvingForm::CheckBox1Click() {
    const bool on = checkBox1_->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{radioButton4_, radioButton5_, radioButton6_,
                                                           spinEdit1_, spinEdit2_, label1_, label2_})
        widget->setEnabled(on);
}

void TResolvingForm::Button3Click() {
    auto entries = ChooseEntries(cache_, Choice(), std::floor(Now()));
    if (entries.empty())
        return;
    resolve_(std::move(entries));
    model_->EntriesChanged();
}

std::vector<TResolvedDomainItem*> TResolvingForm::SelectedEntries() const {
    std::vector<TResolvedDomainItem*> entries;
    QModelIndexList rows = listView1_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        if (TResolvedDomainItem* entry = model_->Entry(row.row()))
            entries.push_back(entry);
    return entries;
}

void TResolvingForm::ResolveSelected1Click() {
    auto entries = SelectedEntries();
    if (entries.empty())
        return;
    resolve_(std::move(entries));
    model_->EntriesChanged();
}

void TResolvingForm::ClearSelected1Click() {
    const auto entries = SelectedEntries();
    if (entries.empty())
        return;
    for (TResolvedDomainItem* entry : entries)
        entry->Clear();
    model_->EntriesChanged();
}

void TResolvingForm::Manuallyedit1Click() {
    const QModelIndex current = listView1_->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex host = model_->index(current.row(), 1);
    listView1_->setCurrentIndex(host);
    listView1_->edit(host);
}

void TResolvingForm::PopupMenu1Popup() {
    const bool any = listView1_->selectionModel()->hasSelection();
    for (QAction* action : popupMenu1_->actions())
        action->setEnabled(any);
}

void TResolvingForm::SendHostName(TResolvedDomainItem* entry) {
    SendTypedHostName(services_, *entry);
}

void ShowResolvingForm(QWidget* parent, TAppServices& services) {
    TResolvingForm form(
        ResolvedDomains, services,
        [parent, &services](std::vector<TResolvedDomainItem*> entries) {
            ResolveList(parent, services, std::move(entries));
        },
        parent);
    form.exec();
    FinishResolving(services.Prompter);
}

} // namespace qfo
