#pragma once

#include <QIcon>

namespace qfo {

// The picture of a report-tree image index (the index bookmarks store): a Tango icon, or the desktop
// theme's icon of the same name; a null icon for -1.
QIcon ReportTreeIcon(int imageIndex);

} // namespace qfo
