#pragma once

namespace qfo {

// The maker's web site, the product's page, the maker's mailbox and support page.
inline constexpr const char* MakerSite = "https://www.marrowby.example/";
inline constexpr const char* ProductSite = "https://www.marrowby.example/quarry-fen-orbit/";
inline constexpr const char* SupportPage = "https://www.marrowby.example/support/";
inline constexpr const char* SupportMail = "support@marrowby.example";

} // namespace qfo
