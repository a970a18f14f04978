#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qfo {

// Log-derived bytes as shown text: bytes that are not UTF-8 show as replacement characters.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text put on a menu or a button: an "&" shows as itself instead of marking a shortcut.
inline QString ToMenuText(std::string_view text) {
    return ToQString(text).replace('&', "&&");
}

inline std::string ToStdString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace qfo
