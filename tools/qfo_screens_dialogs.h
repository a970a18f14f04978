#pragma once

#include <filesystem>

namespace qfo {

struct TAppServices;

// Writes a picture of every dialog, each tab of the project dialog, each location type and each page of the
// options dialog, on the current project; returns how many were written.
int WriteDialogPictures(const std::filesystem::path& out, TAppServices& services);

} // namespace qfo
