#pragma once

#include <string>

namespace qfo {

// Where the program keeps its files. Every folder ends with "/". When the environment variable QFO_DATA_DIR
// is set, it is both the per-user and the common data folder (tests and portable use).

// Folder of the running program's file.
std::string GetExeFolder();
// The user's documents folder; not created.
std::string GetMyDocumentsFolder();
// $XDG_DATA_HOME (default ~/.local/share) + "Quarry Fen Orbit/"; created with missing parents.
std::string GetUserDataFolder();
// The per-user folder + "Common/"; created with missing parents.
std::string GetCommonDataFolder();
// A private (0700) folder of the current user under the system's temporary folder; created.
std::string GetTempFolder();
// Common folder + "Downloaded/"; not created here.
std::string GetDownloadFolder();
// The cache of parsed logs: $XDG_CACHE_HOME (default ~/.cache) + "quarry-fen-orbit/", or the common folder +
// "Cache/" when QFO_DATA_DIR is set; created.
std::string GetCacheFolder();
// Read-only reference data shipped beside the program (install tree first, then the build tree).
std::string GetShippedDataFolder();

// True when QFO_DATA_DIR decides both data folders.
bool DataFolderIsOverridden();

// Per-user data files.
std::string GetBookmarksFileName();
std::string GetGoalsFileName();
std::string GetKnownFilesFileName();
std::string GetColumnWidthsFileName();

// Common data files.
std::string GetResolvedDomainsFileName();
std::string GetCountriesFileName();
std::string GetRegionsFileName();
std::string GetIPToCityFileName();
std::string GetOSFileName();
std::string GetUserAgentsFileName();
std::string GetStatusesFileName();
std::string GetSearchEnginesFileName();
std::string GetSpiderListFileName();
std::string GetSpiderDomainsFileName();

} // namespace qfo
