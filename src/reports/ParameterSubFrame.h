#pragma once

#include "reports/ParamList.h"

#include <string>

namespace qfo {

class TQuarryModel;
class TSessionItem;
struct TLogItem;

// One parameter page of a report: it reads and writes its keys in the report's parameter list, knows when
// it restricts nothing, and tests sessions and hits. The page widgets bind to these objects; a test reads
// only what CacheSettings prepared, never a control.
class TParameterSubFrame {
public:
    virtual ~TParameterSubFrame() = default;

    // The page's class name ("TDateParameter"): its lock key is this name upper-cased followed by "LOCK".
    virtual std::string ClassName() const = 0;
    // The caption of the page's header ("Date").
    virtual std::string Caption() const = 0;

    // Reads the page's keys; the base reads the lock key.
    virtual void LoadFrom(const TParamList& list);
    // Writes the page's keys; the base writes or removes the lock key, then runs CacheSettings.
    virtual void SaveTo(TParamList& list);
    virtual bool TestSession(TSessionItem& session) { return (void)session, true; }
    virtual bool TestHit(const TLogItem& hit) { return (void)hit, true; }
    virtual bool IsDefault() const { return true; }
    // Whether the filter chain may pass this page by: normally exactly when it is at its default.
    virtual bool CanSkip() const { return IsDefault(); }
    // Prepares what the tests read from the page's current values (compiled masks, date bounds...).
    virtual void CacheSettings() {}

    std::string LockKey() const;

    // The model whose items the page names and whose sessions and hits it tests (none before a load).
    TQuarryModel* Model() const { return model_; }
    void SetModel(TQuarryModel* model) { model_ = model; }

    bool Locked = false;     // the page's lock button
    bool AlwaysOpen = false; // opened on every load even when it restricts nothing
    bool Opened = false;     // shown open: set by each load of the frame

private:
    TQuarryModel* model_ = nullptr;
};

} // namespace qfo
