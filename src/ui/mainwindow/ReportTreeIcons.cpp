#include "ui/mainwindow/ReportTreeIcons.h"

#include "ui/widgets/TangoIcons.h"

#include <array>
#include <string_view>

namespace qfo {
namespace {

// By image index; bookmarks store the index, so an index keeps its picture for good.
constexpr std::array<std::string_view, 38> TreeIconNames{
    "folder",                     // 0 groups
    "utilities-system-monitor",   // 1 overview
    "system-users",               // 2 sessions
    "network-transmit-receive",   // 3 hits, hits trend
    "x-office-presentation",      // 4 visitors trend
    "network-wired",              // 5 bandwidth trend
    "network-transmit",           // 6 bandwidth per second trend
    "preferences-desktop-locale", // 7 countries
    "go-jump",                    // 8 referrer pages
    "folder-remote",              // 9 referrer groups
    "edit-find",                  // 10 search engine phrases
    "edit-find-replace",          // 11 search engine words
    "go-next",                    // 12 paths
    "text-x-generic",             // 13 files
    "computer",                   // 14 operating systems
    "internet-web-browser",       // 15 browsers
    "dialog-warning",             // 16 status and errors
    "dialog-error",               // 17 page not found
    "emblem-favorite",            // 18 bookmarks
    "start-here",                 // 19 entry pages
    "system-log-out",             // 20 exit pages
    "text-html",                  // 21 pages
    "image-x-generic",            // 22 images
    "folder-open",                // 23 directories
    "system-search",              // 24 queries
    "folder-saved-search",        // 25 search engines
    "text-x-script",              // 26 raw user agents
    "text-x-generic",             // 27 not used by a report
    "x-office-document",          // 28 all files
    "user-home",                  // 29 cities
    "x-office-address-book",      // 30 users
    "applications-internet",      // 31 regions
    "network-server",             // 32 domains
    "package-x-generic",          // 33 file types
    "edit-select-all",            // 34 query parts
    "video-display",              // 35 screen resolutions
    "appointment-new",            // 36 time spent
    "application-certificate",    // 37 cookie IDs
};

} // namespace

QIcon ReportTreeIcon(int imageIndex) {
    if (imageIndex < 0)
        return {};
    // A bookmark written by another version may name an index this one does not know.
    if (imageIndex >= static_cast<int>(TreeIconNames.size()))
        return ThemedIcon("text-x-generic");
    return ThemedIcon(TreeIconNames[static_cast<std::size_t>(imageIndex)]);
}

} // namespace qfo
