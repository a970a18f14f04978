#pragma once

#include "model/RegistryCenter.h"

#include <memory>

namespace qfo {

// A store under the program's key holding every setting of the program with its default.
std::unique_ptr<TRegistryCenter> CreateProgramSettings(std::unique_ptr<TSettingsBackend> backend);

} // namespace qfo
