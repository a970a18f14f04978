#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace qfo {

// The bar under the hits list: a swatch of each row colour beside the check box that lists that kind of hit.
// A click stores the box's state in its setting and has the report computed again.
class THitsLegendBar final : public QWidget {
    Q_OBJECT
public:
    THitsLegendBar(std::function<void()> refresh, QWidget* parent);

    // The boxes from the settings that list each kind, the swatches from the colour settings.
    void Load();

private:
    void BoxClicked(std::size_t kind, bool checked);

    std::function<void()> refresh_;
    std::array<QLabel*, 4> swatches_{};
    std::array<QCheckBox*, 4> boxes_{};
};

} // namespace qfo
