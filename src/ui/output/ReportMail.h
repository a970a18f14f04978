#pragma once

namespace qfo {

class TActiveReportSource;
struct TAppServices;

// "Send by E-mail": the report on show as a web page with its styles inside and its chart picture, handed
// to the mail client's compose window. A failure other than the user's cancel is shown as an error.
void SendReportByEmail(TActiveReportSource& source, TAppServices& services);

} // namespace qfo
