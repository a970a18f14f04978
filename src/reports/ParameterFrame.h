#pragma once

#include "reports/ParameterSubFrame.h"
#include "reports/SortRoom.h"

#include <memory>
#include <vector>

namespace qfo {

class TQuarryModel;
class TSessionItem;
class TSessionList;
struct TLogItem;

// The parameter pages of one report, top to bottom, and the filter chain that runs a report's sessions and
// hits through them.
class TParameterFrame {
public:
    void AddPage(std::unique_ptr<TParameterSubFrame> page);
    // The model the frame and its pages filter (none before a load).
    TQuarryModel* Model() const { return model_; }
    void SetModel(TQuarryModel* model);
    const std::vector<std::unique_ptr<TParameterSubFrame>>& Pages() const { return pages_; }

    // Every page reads the list, and is opened when it restricts something or is always open.
    void LoadParams(const TParamList& list);
    // Every page writes its keys into the list.
    void SaveParams(TParamList& list);
    // Only the locked pages write their keys: a newly selected report starts from them.
    void SaveLockedPages(TParamList& list);

    // The sessions of the source, in its order, that every page which cannot be skipped passes (pages in
    // their order, stopping at the first that rejects).
    std::vector<TSessionItem*> FilterSessions(const TSessionList& source);
    std::vector<TSessionItem*> FilterSessions(const std::vector<TSessionItem*>& source);
    // Keeps the hits, in their order, that every page which cannot be skipped passes.
    void KeepPassingHits(TSortVector<TLogItem*>& hits);
    // The same over the model's current session set, and over all its hits; empty without a model.
    std::vector<TSessionItem*> FilterModelSessions();
    std::vector<TLogItem*> FilterModelHits();
    // The pages that filter: those that cannot be skipped, in their order.
    std::vector<TParameterSubFrame*> ActivePages() const;

private:
    std::vector<std::unique_ptr<TParameterSubFrame>> pages_;
    TQuarryModel* model_ = nullptr;
};

} // namespace qfo
