#pragma once

#include <string>

namespace qfo {

struct TAppServices;

// "Recommend to a Friend": a new mail in the mail client's compose window; when the mail client cannot take
// it, the same mail as a "mailto:" link that the desktop opens.
void RecommendToFriend(TAppServices& services);

// The parse problems' "Send for analysis": the body in a mail to the maker's support address; when the mail
// client cannot take it, the user is told, the body goes to the clipboard and a "mailto:" link to the
// support address opens.
void SendParseProblems(const std::string& body, TAppServices& services);

} // namespace qfo
