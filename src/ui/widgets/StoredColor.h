#pragma once

#include <QColor>

namespace qfo {

// Colours are stored as blue-green-red integers.
inline QColor StoredColor(int color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace qfo
