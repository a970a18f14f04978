/*
 * Builds the parameter list that opens the hits report on one session. The session is picked by
 * its start time in a fixed format and by its client's address when the client has one, or
 * otherwise by the client's name.
 */
#include "reports/HitsOfSession.h"

#include "model/DomainItem.h"
#include "model/Session.h"
#include "platform/FixedFormats.h"
#include "reports/ReportIndex.h"

#include <string>

namespace qfo {

TParamList HitsOfSessionParams(const TSessionItem& session) {
    TParamList list;
    list.SetValue("REPORTTYPE", "LogItemsReport");
    list.SetValue("REPORTINDEX", std::to_string(HitsReportIndex));
    list.SetValue("REPORTDESC", "Hits of session");
    list.SetValue("SESSIONTIME", FixedDateTimeToStr(session.StartTime));
    const TDomainItem* client = session.Client;
    if (client->HasAddress)
        list.SetValue("SESSIONCIP", client->AddressText());
    else
        list.SetValue("SESSIONHOST", client->GetDisplayName());
    list.SetValue("SORT", "0");
    list.SetValue("SORTDIR", "1");
    return list;
}

} // namespace qfo
