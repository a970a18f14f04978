/*
 * Defines the shared spider lists and own-host list that the header declares.
 */
#include "model/Globals.h"

namespace qfo {

TSpiderAgentList SpiderAgentList;
TSpiderDomainList SpiderDomainList;
std::vector<std::string> OwnHostList;

} // namespace qfo
