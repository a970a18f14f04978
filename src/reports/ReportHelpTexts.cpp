/*
 * Maps a report-tree index to that report's fixed help text. Several texts share an ending, which
 * is written once as a macro and joined to the texts by adjacent string literals at compile time.
 * ReportHelpText searches the table of index and text pairs in order and returns the first match,
 * or an empty view when the index is absent. The returned views point into static string literals,
 * so callers may keep them for as long as they like.
 */
#include "reports/ReportHelpTexts.h"

#include <array>
#include <utility>

namespace qfo {
namespace {

// This is the shared ending of the trend reports 2 to 5; it starts with a space so that it
// continues the sentence before it.
#define QFO_TREND_TAIL                                                                                       \
    " through the time, including average and moving average lines (if there's enough data). Use Group By "  \
    "parameters to customize results. Click on column to see sessions from the particular date/time range."
// This is shared by the counting reports 7 to 13. Its trailing space separates it from the
// sentence each entry appends.
#define QFO_COUNT_TAIL " accessed by visitors. Count represents number of sessions, not number of hits. "
// Used by entries 18 to 20, this stops mid-sentence after "one ", and each entry continues with
// its own noun ("search engine", "phrase", "search word") before the rest of the sentence.
#define QFO_SEARCH_TAIL                                                                                      \
    " You can customize search engine list in Tools | Search Engines menu option. If there is more than "    \
    "one "
// This is the shared ending of the entry-path and exit-path reports, 22 and 23.
#define QFO_PATH_TAIL " Use Path parameters to change number of grouped pages."

// There are exactly 35 pairs. Adding one without raising the size fails to compile. Removing one
// without lowering it leaves a trailing pair of index 0 and empty text, which the search never
// reaches for 0 because the real entry 0 comes first. Indexes not listed, such as 1, 6, 14, 15,
// 21, 26, 36 and 39, have no text.
const std::array<std::pair<int, std::string_view>, 35> Texts{{
    {0, "Overview report gives you summary information about access data currently loaded into the memory. "
        "Use parameters to customize results."},
    {2, "This report shows number of sessions" QFO_TREND_TAIL},
    {3, "This report shows total number of hits" QFO_TREND_TAIL},
    {4, "This report shows amount of transferred data" QFO_TREND_TAIL},
    {5, "This report shows visitor's transfer speeds" QFO_TREND_TAIL},
    {7,
     "This report shows all files (pages, images, etc)" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits to same file it is counted only once. Click on item "
     "to see sessions that contain hits to particular file."},
    {8,
     "This report shows pages" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits to same page it is counted only once. Click on item "
     "to see sessions that contain hits to particular page."},
    {9,
     "This report shows files" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits to same file it is counted only once. Click on item "
     "to see sessions that contain hits to particular file."},
    {10,
     "This report shows images" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits to same image it is counted only once. Click on item "
     "to see sessions that contain hits to particular image."},
    {11,
     "This report shows file types" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits to same file type it is counted only once. Click on "
     "item to see sessions that contain hits to particular file type."},
    {12,
     "This report shows directories" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits to same directory it is counted only once. Click on "
     "item to see sessions that contain hits to particular image."},
    {13,
     "This report shows queries (text in URL after \"?\" mark)" QFO_COUNT_TAIL
     "In other words, if session contains multiple hits with same query it is counted only once. Click on "
     "item to see sessions that contain hits with particular query."},
    {16, "This report shows individual external pages that visitors came from. If there is more than one "
         "referrer in one session only first one is counted. Click on item to see sessions referred from "
         "particular external page."},
    {17,
     "This report shows website groups that visitors came from. Websites are grouped by significant part "
     "of domain name, i.e. www.example.com and www.example.co.uk belong to the same group. If there is more "
     "than one referrer in one session only first one is counted. Click on item to see sessions referred "
     "from particular website group."},
    {18,
     "This report shows search engines that visitors came from." QFO_SEARCH_TAIL
     "search engine in one session only first one is counted. Click on item to see sessions referred from "
     "particular search engine."},
    {19, "This report shows search phrases that visitors used." QFO_SEARCH_TAIL
         "phrase in one session only first one is counted. Click on item to see sessions referred from "
         "particular phrase."},
    {20, "This report shows search words that visitors used." QFO_SEARCH_TAIL
         "search word in one session only first one is counted. Click on item to see sessions referred from "
         "particular search word."},
    {22, "This report shows paths grouped by one or more entry pages." QFO_PATH_TAIL},
    {23, "This report shows paths grouped by one or more exit pages." QFO_PATH_TAIL},
    {24,
     "This report shows paths. Use Path parameters to change number of grouped pages to get entry or exit "
     "paths."},
    {25,
     "This report shows time spent on the website, divided into groups. More accurate results are in case "
     "JavaScript is enabled and short code included on your pages (see help for more information) "},
    {27, "This report shows countries that visitors came from, based on IP database. Use Pie parameters to "
         "customize report. Click item to see sessions from particular country."},
    {28, "This report shows regions that visitors came from, based on IP database. Use Pie parameters to "
         "customize report. Click on item to see sessions from particular region."},
    {29, "This report shows cities that visitors came from, based on IP database. Use Pie parameters to "
         "customize report. Click on item to see sessions from particular city."},
    {30,
     "This report shows visitor cookie IDs assigned to each visitor (provided JavaScript is enabled). It is "
     "required to include short script code on your pages for this to work (see help for more "
     "information)."},
    {31,
     "This report shows visitors IP addresses and domains. You can resolve IP to domain by choosing option "
     "from popup menu. Click on item to see sessions."},
    {32,
     "This report shows visitor's operating system based on User Agent value. If visitor accessed website "
     "from more than one operating system only first one is counted. Click on item to see sessions from "
     "visitors that used particular operating system."},
    {33,
     "This report shows visitor's web browser based on User Agent value. If visitor accessed website with "
     "more than one web browser only first one is counted. Click on item to see sessions from visitors that "
     "used particular web browser."},
    {34, "This report shows visitors' screen resolutions (provided JavaScript is enabled). It is required to "
         "include short script code on your pages for this to work (see help for more information) "},
    {35, "This report shows authenticated visitors. Click on item to see sessions from specific user."},
    {37,
     "This report shows server request status and errors. Count represents number of sessions, not number "
     "of hits. In other words, if session contains multiple hits with same status it is counted only once. "
     "Click on item to see sessions with particular status."},
    {38,
     "This report shows list of missing files. Count represents number of sessions, not number of hits. In "
     "other words, if session contains multiple hits to missing file it is counted only once. Click on item "
     "to see sessions that tried to access particular missing file."},
    {40,
     "This report shows raw sessions with some of relevant data. Use parameters to narrow down the list. "
     "Right-click on any report on left pane and select \"Keep parameters and Select\" to see another report "
     "based on currently listed sessions. Click on particular session to see all session details."},
    {41,
     "This report shows raw hits with relevant data. Use parameters to narrow down the list. Right-click on "
     "any report on left pane and select \"Keep parameters and Select\" to see another report based on "
     "currently listed hits."},
    {42,
     "This report shows list of full User Agent texts. Click on item to see sessions using particular User "
     "Agent."},
}};

} // namespace

// The search is linear over at most 35 pairs, and the first pair with the index wins, so a
// duplicated index would hide its later text.
std::string_view ReportHelpText(int reportIndex) {
    for (const auto& [index, text] : Texts)
        if (index == reportIndex)
            return text;
    // Any index not in the table, including -1 for a report whose REPORTINDEX is not a number,
    // gets an empty view.
    return {};
}

} // namespace qfo
