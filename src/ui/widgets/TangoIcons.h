#pragma once

#include <QIcon>
#include <string_view>

namespace qfo {

// An icon of the Tango set that the program carries in its resources, at 16, 22 and 32 pixels; a null icon
// for a name the program does not carry.
QIcon BundledIcon(std::string_view name);

// The desktop theme's icon of the name where it has one, else the bundled one.
QIcon ThemedIcon(std::string_view name);

} // namespace qfo
