#pragma once

#include "model/SpiderList.h"

#include <string>
#include <vector>

namespace qfo {

// Spider user-agent patterns from "SpiderList.dat", lower-cased; filled by the main window at start-up.
extern TSpiderAgentList SpiderAgentList;
// Spider addresses and host names from "SpiderDomains.dat", lower-cased; filled by the main window at
// start-up.
extern TSpiderDomainList SpiderDomainList;
// The project's own host names, filled by the loader at the start of each load.
extern std::vector<std::string> OwnHostList;

} // namespace qfo
