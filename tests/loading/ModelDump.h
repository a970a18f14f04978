/*
 * Turns a loaded model into text lines so two models can be compared line for line. Sessions go
 * first, the timed set then the client set, and each one's index within its own set is kept in a
 * map. The hit lines that follow can then name their two sessions by position rather than by
 * address. Clients come last in list order.
 */
#pragma once

#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SessionList.h"
#include "model/User.h"
#include "model/VisitorID.h"

#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

namespace qfo::test {

// to_chars with no format writes the shortest text that reads back to the same floating value, so
// times that differ by a tiny fraction still print differently.
inline std::string ExactTime(TDateTime time) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, time).ptr);
}

template <typename T>
std::string TextOf(T* item) {
    return item != nullptr ? std::string(item->Text) : "<none>";
}

// A model as lines: every hit in reading order with all its fields and the positions of its sessions,
// every client in list order, and every session of both sets with its start, client, visitor ID and hits.
inline std::vector<std::string> DumpModel(const TQuarryModel& model) {
    std::vector<std::string> lines;
    // Indices restart at 0 for each set, so a timed and a client session can share a number; the
    // field's place in the hit line tells which set is meant.
    std::unordered_map<const TSessionItem*, int> position;
    for (const TSessionList* set : {model.TimedSessions.get(), model.ClientSessions.get()}) {
        for (int i = 0; i < set->Count(); ++i) {
            const TSessionItem* session = set->GetItem(i);
            position[session] = i;
            lines.push_back("session|" + ExactTime(session->StartTime) + "|" +
                            session->Client->GetDisplayName() + "|" + TextOf(session->VisitorID.Get()) + "|" +
                            std::to_string(session->Hits.Count()));
        }
    }
    for (const TLogItem* hit : *model.Hits) {
        lines.push_back("hit|" + ExactTime(hit->Time) + "|" + std::to_string(hit->Sequence) + "|" +
                        TextOf(hit->Stem.Get()) + "|" + TextOf(hit->Query.Get()) + "|" +
                        TextOf(hit->User.Get()) + "|" + TextOf(hit->CsUserAgent.Get()) + "|" +
                        TextOf(hit->Referer.Get()) + "|" + TextOf(hit->GetTagPath()) + "|" +
                        std::to_string(hit->Status) + "|" + std::to_string(hit->GetBytes()) + "|" +
                        std::to_string(hit->TimeTaken) + "|" + std::to_string(hit->Method) + "|" +
                        std::to_string(position[hit->TimedSession]) + "|" +
                        std::to_string(position[hit->ClientSession]));
    }
    for (int i = 0; i < model.Domains->Count(); ++i)
        lines.push_back("client|" + model.Domains->GetItem(i)->GetDisplayName());
    return lines;
}

} // namespace qfo::test
