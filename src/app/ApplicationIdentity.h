#pragma once

namespace qfo {

// Gives every window and dialog the program's icon and tells the desktop which entry the program's windows
// belong to, so that task bars show its name and icon. Needs the application object.
void SetApplicationIdentity();

} // namespace qfo
