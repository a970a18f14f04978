#pragma once

#include "platform/Prompter.h"

#include <string>

namespace qfo {

// Moves data files that an older installation left in the program folder into the data folders. Does nothing
// when QFO_DATA_DIR decides the data folders (they may then be the program folder itself). Never reports an
// error. The prompter is asked before an existing file is overwritten.
void DoFirstStart(TPrompter& prompter);
void DoFirstStart(const std::string& programFolder, TPrompter& prompter);

// One step of the move: when source exists and deleteOnly is false, it is copied to target (asking before an
// existing target is overwritten); then source is deleted, unless the copy failed. Errors are swallowed.
void MoveDataFile(const std::string& source, const std::string& target, bool deleteOnly, TPrompter& prompter);

// Copies every shipped reference data file that the common data folder lacks, so the program reads and edits
// its own copies. Returns false when a file could not be copied.
bool InstallReferenceFiles(const std::string& shippedFolder);

} // namespace qfo
