#pragma once

#include <filesystem>

namespace qfo {

struct TAppServices;
namespace test {
class TScriptedPrompter;
}

// Writes a picture of every dialog, each tab of the project dialog, each location type and each page of the
// options dialog, on the current project; returns how many were written.
int WriteDialogPictures(const std::filesystem::path& out, TAppServices& services);

// Writes pictures of the update check (checking, the latest version, a new version found and downloading,
// an error) over a scripted checker; the prompter answers its questions. Returns how many were written.
int WriteUpdateCheckPictures(const std::filesystem::path& out, TAppServices& services,
                             test::TScriptedPrompter& prompter);

// Writes a picture of the "Resolving..." window part way through a run over a scripted resolver; returns how
// many were written.
int WriteResolvingProgressPicture(const std::filesystem::path& out, TAppServices& services);

} // namespace qfo
