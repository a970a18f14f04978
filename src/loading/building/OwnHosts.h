#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The other usual spelling of a host: without its leading "www.", or with "www." in front.
std::string AlternateHostName(std::string_view host);

// Which lines of a log that holds several sites belong to the project's own site.
class TOwnHosts {
public:
    // Each own host and its alternate spelling, in order; empty entries are left out.
    explicit TOwnHosts(const std::vector<std::string>& ownHosts);

    bool Empty() const { return hosts_.empty(); }
    // The site name equals an own host (case-sensitive), or the line holds a blank followed by one.
    bool BelongsToSite(std::string_view siteName, std::string_view line) const;
    const std::vector<std::string>& Hosts() const { return hosts_; }

private:
    std::vector<std::string> hosts_;
    std::vector<std::string> patterns_;
};

} // namespace qfo
