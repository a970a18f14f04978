#pragma once

#include <QIcon>

namespace qfo {

// The picture of a report-tree image index (the index bookmarks store), from the desktop's standard icons.
QIcon ReportTreeIcon(int imageIndex);

} // namespace qfo
