#include "loading/building/OwnHosts.h"

#include "model/TextCompare.h"

namespace qfo {

std::string AlternateHostName(std::string_view host) {
    constexpr std::string_view www = "www.";
    if (host.size() >= www.size() && SameText(host.substr(0, www.size()), www))
        return std::string(host.substr(www.size()));
    return std::string(www) + std::string(host);
}

TOwnHosts::TOwnHosts(const std::vector<std::string>& ownHosts) {
    for (const std::string& entry : ownHosts) {
        const std::string_view host = Trim(entry);
        if (host.empty())
            continue;
        // Pattern and host are pushed together, so both lists stay parallel by index.
        for (std::string spelling : {std::string(host), AlternateHostName(host)}) {
            patterns_.push_back(" " + spelling);
            hosts_.push_back(std::move(spelling));
        }
    }
}

bool TOwnHosts::BelongsToSite(std::string_view siteName, std::string_view line) const {
    // Stops at the first host that matches either way.
    for (std::size_t i = 0; i < hosts_.size(); ++i)
        if (siteName == hosts_[i] || line.find(patterns_[i]) != std::string_view::npos)
            return true;
    return false;
}

} // namespace qfo
