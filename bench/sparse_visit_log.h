#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qfo {

// Writes `count` combined-log lines of a site whose visitors come back rarely: the requests, referrers and
// agents of the source lines in turn, over 30 days in time order, from 50,000 clients. Three robots make
// 30 % of the lines without a pause; the other lines come from visitors who mostly make one request a visit,
// so that there is about one time-out session for every two lines. The same count gives the same log.
void WriteSparseVisitLog(const std::vector<std::string>& source, long long count, std::ostream& out);

} // namespace qfo
