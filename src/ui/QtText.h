#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qfo {

// Texts between the core's UTF-8 strings and the widgets.
inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStd(const QString& text) {
    return text.toStdString();
}

} // namespace qfo
