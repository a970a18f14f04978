/*
 * Builds a strip with a colour swatch and a check box for each hit kind, from a four-entry table
 * whose order gives each kind's index into the swatch and box arrays. The constructor makes the
 * widgets and then calls Load, which sets each box from its show setting and paints each swatch
 * from its colour setting. A click writes the box's state to that same setting and then calls the
 * refresh callback, if there is one.
 */
#include "ui/frames/HitsLegendBar.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"
#include "ui/widgets/StoredColor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <string_view>

namespace qfo {
namespace {

// In the order of the hit kinds: pages, images, files, other.
struct TLegendEntry {
    const char* BoxName;
    const char* Caption;
    std::string_view ShowSetting;
    std::string_view ColourSetting; // empty: the list's own colour
};
// Four entries, matching the size of swatches_ and boxes_; an entry's index is the kind that
// BoxClicked receives.
constexpr std::array<TLegendEntry, 4> Entries{{
    {"PagesCheck", "Pages", "ShowPageLogs", "PageColor"},
    {"ImagesCheck", "Images", "ShowImageLogs", "ImageColor"},
    {"FilesCheck", "Files", "ShowFileLogs", "FileColor"},
    {"OtherCheck", "Other", "ShowOtherLogs", ""},
}};

} // namespace

THitsLegendBar::THitsLegendBar(std::function<void()> refresh, QWidget* parent)
    : QWidget(parent)
    , refresh_(std::move(refresh)) {
    setObjectName("Panel2");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    // The swatch is a square two pixels shorter than a line of the widget's font: 14 px for a 16
    // px line height.
    const int side = fontMetrics().height() - 2;
    for (std::size_t kind = 0; kind < Entries.size(); ++kind) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(side, side);
        auto* box = new QCheckBox(Entries[kind].Caption, this);
        box->setObjectName(Entries[kind].BoxName);
        // Only a click: the boxes set from the settings store nothing.
        connect(box, &QCheckBox::clicked, this, [this, kind](bool checked) { BoxClicked(kind, checked); });
        layout->addWidget(swatch);
        layout->addWidget(box);
        layout->addSpacing(12);
        swatches_[kind] = swatch;
        boxes_[kind] = box;
    }
    layout->addStretch(1);
    // Load runs last, so every box and swatch it touches already exists.
    Load();
}

void THitsLegendBar::Load() {
    const TKeyValues& values = GetRegistryCenter().Values();
    for (std::size_t kind = 0; kind < Entries.size(); ++kind) {
        const TLegendEntry& entry = Entries[kind];
        boxes_[kind]->setChecked(VarToBool(values.GetValue(entry.ShowSetting)));
        // The Other entry has an empty colour setting, so its swatch takes the palette's Base
        // colour instead of a stored one.
        const QColor colour = entry.ColourSetting.empty()
                                  ? palette().color(QPalette::Base)
                                  : StoredColor(VarToInt(values.GetValue(entry.ColourSetting)));
        swatches_[kind]->setStyleSheet(
            QString("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    }
}

void THitsLegendBar::BoxClicked(std::size_t kind, bool checked) {
    // The setting is written before refresh_ runs, so the refresh sees the new state; with an
    // empty refresh_ the state is only stored.
    GetRegistryCenter().Values().SetValue(Entries[kind].ShowSetting, checked);
    if (refresh_)
        refresh_();
}

} // namespace qfo
