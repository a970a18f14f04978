#include "model/Globals.h"

namespace qfo {

std::vector<std::string> SpiderAgentList;
std::vector<std::string> SpiderDomainList;
std::vector<std::string> OwnHostList;

} // namespace qfo
