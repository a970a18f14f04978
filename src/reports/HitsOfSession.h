#pragma once

#include "reports/ParamList.h"

namespace qfo {

class TSessionItem;

// The parameter list of the hits report that shows the hits of one session: the session is named by its
// start time and its client's address, or its client's display name when the client has no address.
TParamList HitsOfSessionParams(const TSessionItem& session);

} // namespace qfo
