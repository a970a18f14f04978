/*
 * Caches each user agent's spider verdict and maps the agent to an operating system and a browser
 * by the names of the best-matching pattern rows, interned in the model's lists.
 */
#include "model/CsUserAgent.h"

#include "model/Globals.h"

namespace qfo {

bool TCsUserAgentItem::IsSpider() {
    // Decided on first use only; ResetSpiderState makes the next call test the list again.
    if (SpiderState == SpiderUndecided)
        CheckSpider();
    return SpiderState == Spider;
}

void TCsUserAgentItem::CheckSpider() {
    SpiderState = SpiderAgentList.Matches(Text) ? Spider : NotSpider;
}

void MapUserAgent(TCsUserAgentItem& agent, TOperatingSystemList& operatingSystems, TUserAgentList& browsers,
                  const TIDListList& osPatterns, const TIDListList& browserPatterns) {
    // OperatingSystem doubles as the mark that the agent is mapped; Browser is set beside it.
    if (agent.OperatingSystem)
        return;
    agent.OperatingSystem = operatingSystems.FindOrAddKey(osPatterns.FindBestMatch(agent.Text).Name);
    agent.Browser = browsers.FindOrAddKey(browserPatterns.FindBestMatch(agent.Text).Name);
}

} // namespace qfo
