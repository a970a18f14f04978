#pragma once

#include "model/CsUriQuery.h"
#include "model/CsUriStem.h"
#include "model/CsUserAgent.h"
#include "model/DomainList.h"
#include "model/Globals.h"
#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/Referer.h"
#include "model/SessionList.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qfo::test {

// A model made by hand as a load leaves it: every list and special item, stems of each kind, hits and
// sessions made directly. It is CurrentModel while the test runs.
class ModelFixture : public testing::Test {
protected:
    ModelFixture() {
        CurrentModel = std::make_unique<TQuarryModel>();
        model().CreateLists();
        model().CreateSpecialItems();
        SpiderAgentList.LoadFromLines({});
        SpiderDomainList.LoadFromLines({});
    }
    ~ModelFixture() override {
        CurrentModel.reset();
        SpiderAgentList.LoadFromLines({});
        SpiderDomainList.LoadFromLines({});
    }

    static TQuarryModel& model() { return *CurrentModel; }

    // A stem whose kind follows its ending: ".htm" page, ".zip" file, ".gif" image, anything else other.
    static TCsUriStemItem* Stem(std::string_view text) {
        TCsUriStemItem* stem = model().Stems->FindOrAddKey(text);
        stem->IsPage = text.ends_with(".htm");
        stem->IsFile = text.ends_with(".zip");
        stem->IsImage = text.ends_with(".gif");
        return stem;
    }
    static TDomainItem* Client(std::string_view address) {
        TIPAddress ip;
        StrToIP(address, ip);
        return model().Domains->FindOrAddIP(ip);
    }

    struct THitSpec {
        double seconds = 0; // after the session's start
        std::string_view stem = "/index.htm";
        std::uint64_t bytes = 100;
        std::int32_t timeTaken = 0;
        TRefererItem* referer = nullptr; // the "[ Unknown ]" referrer when nil
        std::string_view query = {};     // without "?"; empty for a request without one
    };

    // A session of a client (one set: TimedSession and ClientSession both point to it) starting at day
    // `start`, with the hits in the given order.
    TSessionItem* Session(std::initializer_list<THitSpec> hits, TDomainItem* client = nullptr,
                          double start = 40000, std::string_view agent = "Mozilla/5.0") {
        auto made = std::make_unique<TSessionItem>();
        made->StartTime = start;
        made->Client = client ? client : Client("192.0.2.1");
        made->VisitorID = model().NoVisitorID;
        made->Resolution = model().UnknownResolution;
        for (const THitSpec& spec : hits) {
            TLogItem* hit = model().Hits->CreateItem();
            hit->Time = start + spec.seconds / 86400;
            hit->Stem = Stem(spec.stem);
            hit->SetBytes(spec.bytes);
            hit->TimeTaken = spec.timeTaken;
            hit->User = model().NoUser;
            hit->CsUserAgent = model().CsUserAgents->FindOrAddKey(agent);
            hit->Referer = spec.referer ? spec.referer : model().UnknownReferer;
            hit->Query = Query(spec.query);
            hit->TimedSession = hit->ClientSession = made.get();
            hit->Sequence = ++sequence_;
            made->Hits.Add(hit);
            model().HasBytes = model().HasBytes || spec.bytes != 0;
        }
        TSessionItem* session = made.get();
        pending_.Add(std::move(made));
        return session;
    }

    // Hands the sessions made so far to the model as its time-out set (the client set stays empty).
    void FinishSessions() {
        for (TSessionItem* session : pending_)
            session->Calculate(model());
        auto timed = std::make_unique<TSessionList>();
        timed->TakeOwnershipFrom(pending_);
        model().AdoptSessionSets(std::move(timed), std::make_unique<TSessionList>());
    }

    // The query item of the text, cut into its parts when new.
    static TCsUriQueryItem* Query(std::string_view text) {
        TCsUriQueryItem* query = model().Queries->FindOrAddKey(text);
        if (query->Parts.empty() && !text.empty())
            query->SplitParts(*model().QueryParts);
        return query;
    }

    static TRefererItem* Referer(std::string_view url) {
        TRefererItem* referer = model().Referers->FindOrAddKey(url);
        referer->Group = model().RefererGroups->FindOrAddKey(url.substr(0, url.find('/', 8)));
        return referer;
    }

private:
    TSessionList pending_;
    std::uint8_t sequence_ = 0;
};

} // namespace qfo::test
