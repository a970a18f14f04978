#pragma once

#include "model/IPAddress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

// The project's global filters as the builder applies them to every record. A filter whose project value
// holds no term is absent and passes everything.
class TBuilderFilters {
public:
    using TTerms = std::vector<std::string>;

    // A "*." term stands for the stems without extension, as in stem wildcards.
    void SetFileFilter(std::string_view text);
    // Terms that are address masks test the client's address, the others its host name; each group keeps
    // its order.
    void SetHostFilter(std::string_view text);
    void SetQueryFilter(std::string_view text) { query_ = TermsOf(text); }
    void SetReferrerFilter(std::string_view text) { referrer_ = TermsOf(text); }
    void SetStatusFilter(std::string_view text) { status_ = TermsOf(text); }

    bool PassesFile(std::string_view stem) const;
    bool PassesQuery(std::string_view query) const { return Passes(query_, query); }
    bool PassesReferrer(std::string_view referrer) const { return Passes(referrer_, referrer); }
    bool PassesStatus(std::int32_t status) const;

    // The address test made before the client is known: only when the filter holds address masks and no
    // name terms, and only for clients logged by address.
    bool PassesAddressMasks(bool clientIsIP, const TIPAddress& address) const;
    bool HasHostNameTerms() const { return hostNames_.has_value(); }
    // The name test, when HasHostNameTerms. address: the client's address, nullptr for a client known by
    // name. hostName: the resolved name of an address client (empty while never resolved), else the
    // client's name. With address masks too, an address client must match both groups, unless neither
    // holds an exclusion and it matches one of them.
    bool PassesHostNames(const TIPAddress* address, std::string_view hostName) const;

    const std::optional<TTerms>& AddressMasks() const { return addressMasks_; }
    const std::optional<TTerms>& HostNames() const { return hostNames_; }

private:
    static std::optional<TTerms> TermsOf(std::string_view text);
    static bool Passes(const std::optional<TTerms>& terms, std::string_view text);

    std::optional<TTerms> file_;
    std::optional<TTerms> fileWithoutExtension_; // the terms for stems without a ".": "*." reads as "*"
    std::optional<TTerms> addressMasks_;
    std::optional<TTerms> hostNames_;
    std::optional<TTerms> query_;
    std::optional<TTerms> referrer_;
    std::optional<TTerms> status_;
};

} // namespace qfo
