#pragma once

#include "model/HitStore.h"
#include "model/QuarryModel.h"
#include "model/TextCompare.h"
#include "reports/CountInParts.h"
#include "reports/FetchSessionsAhead.h"
#include "reports/Report.h"
#include "reports/RowSortKeys.h"
#include "reports/SelectionTerm.h"
#include "reports/TableResult.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qfo {

struct TLogItem;
class TParameterSubFrame;

// The cells after a table report's name column (and its own extra columns).
enum class TTableCell {
    Count,
    CountPercent,
    Bandwidth,
    BandwidthPercent,
    BandwidthPerSession,
    Bounces,
    BouncesPercent
};

// The column families of table reports: a: Count, %, Bandwidth, %, Bw/Sess; b: Count, %, Bw/Sess, Bounces,
// %; c: all seven; d: Count, %.
enum class TColumnFamily { A, B, C, D };
std::span<const TTableCell> FamilyCells(TColumnFamily family);

// The base of the table reports: one row per value of a key, counted over the sessions (or hits) that the
// parameter pages pass. A report type gives its key, its skip rule, the texts of its key, its selection
// filter and any extra columns; the base keeps the rows with their own counters and gives the list its
// cells, sort, find, chart, status text and selection filters. Report types derive from TKeyedTableReport,
// which reads the rows' keys as the report type's items.
//
// Columns: the name, the report type's extra columns, the family's cells, then a count and a "%" per goal.
// The parameter pages are the standard four ("Date", "File", "Referrer", "Visitor") unless the report type
// signs in others.
class TTableReport : public TReport {
public:
    TTableReport(TReportManager& manager, TColumnFamily family);

    void UpdateResult() override;

    int RowCount() const override { return static_cast<int>(order_.size()); }
    int ColumnCount() const override;
    std::string ColumnCaption(int column) const override;
    std::string CellText(int row, int column) const override;
    int CompareRows(int a, int b, int column) const override;
    TRowSortKeys SortKeys(int column) const override;
    // One entry per row with a name, its count as value, largest first.
    std::vector<TChartEntry> ChartEntries() const override;
    bool HasChartEntries() const override;
    std::int64_t ChartTotal() const override { return result_->Total; }

    // noun + rows + "    Sessions: " + Total.
    std::string StatusText() const override;
    // "&Sessions" (the default item) first. The base gives "&Sessions" alone, enabled with a selection.
    std::vector<TDrillDownItem> DrillDownItems(int selected) const override;
    // The help context of the report's frame.
    virtual int HelpContext() const = 0;
    // A copy of the parameters with the row's selection filter: what a drill-down from the row opens with.
    TParamList SelectionParams(int row) const;

    const TTableRow& Row(int row) const { return result_->Rows[order_[static_cast<std::size_t>(row)]]; }
    std::int32_t GoalCountOf(int row, int goal) const {
        return result_->GoalCountOf(order_[static_cast<std::size_t>(row)], goal);
    }
    const TTableResult& Result() const { return *result_; }

protected:
    void SortResultAgain() override;
    // Counts into the new result, which holds the model's goals; its Mode may be set first.
    virtual void Compute(TTableResult& result) = 0;
    virtual std::string NameCaption() const = 0;
    // The status text's first word with ": ".
    virtual std::string StatusNoun() const = 0;
    virtual int ExtraColumnCount() const { return 0; }
    virtual std::string ExtraCaption(int extra) const { return (void)extra, std::string(); }
    // Whether the report has goal columns.
    virtual bool HasGoalColumns() const { return true; }

    // The sessions of the current set that every page passes, with the report's progress (a step per 100
    // sessions); each is handed to count (session, result) with a result to count it in, and count tells
    // whether the session counts in Total. Sessions count on several threads: count touches nothing but the
    // session, the result it is given and what it reads, and keeps any scratch thread_local. extraStep: the
    // progress maximum is sessions / 100 + 1, else sessions / 100. reach: what count reads of a session,
    // asked for a few sessions ahead.
    template <class Visit>
    void CountSessions(TTableResult& result, Visit count, bool extraStep = true,
                       TSessionReach reach = TSessionReach::ClientAndFirstHit);
    // The same over the model's hits that every page passes, each counting in Total.
    template <class Visit>
    void CountHits(TTableResult& result, Visit count);
    // Whether the hit passes every page that tests hits in this computation.
    bool PassesHitTests(const TLogItem& hit) const;

    int Mode() const { return result_->Mode; }

private:
    // What the columns show of the rows' keys; TKeyedTableReport reads them as its items.
    virtual std::string NameCellOf(const void* key) const = 0;
    virtual std::string ChartLabelOf(const void* key) const = 0;
    virtual int CompareNamesOf(const void* a, const void* b) const = 0;
    virtual std::string ExtraCellOf(const void* key, int extra) const = 0;
    virtual int CompareExtraOf(const void* a, const void* b, int extra) const = 0;
    virtual std::vector<std::int64_t> NameRanksOf(const TSortVector<const void*>& keys) const = 0;
    virtual std::vector<std::int64_t> ExtraRanksOf(const TSortVector<const void*>& keys, int extra) const = 0;

    struct TColumnRef;
    TColumnRef ColumnAt(int column) const;
    // The sort keys of the result's rows in the result's order.
    TRowSortKeys ResultKeys(const TTableResult& result, int column) const;

    TColumnFamily family_;
    std::unique_ptr<TTableResult> result_;
    std::vector<std::uint32_t> order_; // the result's rows in the order the list shows them
    std::vector<TParameterSubFrame*> hitPages_;
};

// -1, 0 or 1 for a before, equal to or after b: numbers compare as numbers, doubles without tolerance.
template <class T>
int CompareNumbers(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A table report whose rows are keyed by items of one class (or of classes derived from it): the report type
// reads its rows' keys as those items.
template <class Item>
class TKeyedTableReport : public TTableReport {
public:
    using TTableReport::TTableReport;
    // The name (the key's stored text) contains the text, ignoring case.
    bool ItemMatches(int row, std::string_view text) const override {
        return ContainsText(KeyText(*KeyOf(row)), text);
    }

protected:
    // The key of the row.
    const Item* KeyOf(int row) const { return ItemOf(Row(row).Key); }
    // The key of the row of a report whose keys are of the derived class Kind (in the report's Mode).
    template <class Kind>
    const Kind* KeyOf(int row) const {
        static_assert(std::is_base_of_v<Item, Kind>);
        return static_cast<const Kind*>(KeyOf(row));
    }

    // The key's stored text: the name that sorts, finds and labels the chart.
    virtual std::string_view KeyText(const Item& key) const = 0;
    // The name cell; the stored text unless the report shows it otherwise.
    virtual std::string NameCell(const Item& key) const { return std::string(KeyText(key)); }
    // The row's chart label; the name cell unless the report labels it otherwise. Rows without one stay out
    // of the chart.
    virtual std::string ChartLabel(const Item& key) const { return NameCell(key); }
    // Orders two names; the stored texts ignoring the case of ASCII letters unless the report says
    // otherwise.
    virtual int CompareNames(const Item& a, const Item& b) const {
        return CompareTextAscii(KeyText(a), KeyText(b));
    }
    virtual std::string ExtraCell(const Item& key, int extra) const { return (void)key, (void)extra, ""; }
    virtual int CompareExtra(const Item& a, const Item& b, int extra) const {
        return (void)a, (void)b, (void)extra, 0;
    }
    // The rows' ranks by CompareNames, and by CompareExtra for an extra column, for a sort by that column. A
    // report whose compare makes its texts afresh ranks them by a text made once per key instead.
    virtual std::vector<std::int64_t> NameRanks(const std::vector<const Item*>& keys) const {
        return RanksByCompare(keys, [this](const Item* a, const Item* b) { return CompareNames(*a, *b); });
    }
    virtual std::vector<std::int64_t> ExtraRanks(const std::vector<const Item*>& keys, int extra) const {
        return RanksByCompare(keys,
                              [&](const Item* a, const Item* b) { return CompareExtra(*a, *b, extra); });
    }

private:
    // The rows hold the keys that Compute counted, all of them Items.
    static const Item* ItemOf(const void* key) { return static_cast<const Item*>(key); }
    static std::vector<const Item*> ItemsOf(const TSortVector<const void*>& keys) {
        std::vector<const Item*> items(keys.size());
        std::transform(keys.begin(), keys.end(), items.begin(), ItemOf);
        return items;
    }

    std::string NameCellOf(const void* key) const final { return NameCell(*ItemOf(key)); }
    std::string ChartLabelOf(const void* key) const final { return ChartLabel(*ItemOf(key)); }
    int CompareNamesOf(const void* a, const void* b) const final {
        return CompareNames(*ItemOf(a), *ItemOf(b));
    }
    std::string ExtraCellOf(const void* key, int extra) const final { return ExtraCell(*ItemOf(key), extra); }
    int CompareExtraOf(const void* a, const void* b, int extra) const final {
        return CompareExtra(*ItemOf(a), *ItemOf(b), extra);
    }
    std::vector<std::int64_t> NameRanksOf(const TSortVector<const void*>& keys) const final {
        return NameRanks(ItemsOf(keys));
    }
    std::vector<std::int64_t> ExtraRanksOf(const TSortVector<const void*>& keys, int extra) const final {
        return ExtraRanks(ItemsOf(keys), extra);
    }
};

// A table report whose keys are text items of one class: a row's name is its item's text, and its selection
// filter is a term for that text under the report's filter key.
template <class Item>
class TTextTableReport : public TKeyedTableReport<Item> {
public:
    using TKeyedTableReport<Item>::TKeyedTableReport;
    void AddSelectionFilter(int row, TParamList& params) const override {
        params.SetValue(FilterKey(), SelectionTerm(this->KeyOf(row)->Text));
    }

protected:
    virtual std::string_view FilterKey() const = 0;
    std::string_view KeyText(const Item& key) const override { return key.Text; }
};

template <class Visit>
void TTableReport::CountHits(TTableResult& result, Visit count) {
    const TQuarryModel* model = Model();
    if (!model || !model->Hits)
        return;
    const THitStore& hits = *model->Hits;
    BeginProgress(hits.Count() / 100 + 1, 1);
    ComputeAside([&] {
        for (TLogItem* hit : hits) {
            if (PassesHitTests(*hit)) {
                count(*hit);
                ++result.Total;
            }
        }
    });
    StepProgressOver(static_cast<std::size_t>(hits.Count()));
    EndProgress();
}

// A table report whose row names are made from their key items rather than stored in them: sorting and
// finding by name make the names too.
template <class Item>
class TMadeNameTableReport : public TKeyedTableReport<Item> {
public:
    using TKeyedTableReport<Item>::TKeyedTableReport;
    bool ItemMatches(int row, std::string_view text) const override {
        return ContainsText(NameCell(*this->KeyOf(row)), text);
    }

protected:
    std::string NameCell(const Item& key) const override = 0;
    // Nothing is stored: every use of the name goes through NameCell.
    std::string_view KeyText(const Item&) const final { return {}; }
    int CompareNames(const Item& a, const Item& b) const override {
        return CompareTextAscii(NameCell(a), NameCell(b));
    }
};

template <class Visit>
void TTableReport::CountSessions(TTableResult& result, Visit count, bool extraStep, TSessionReach reach) {
    std::vector<TSessionItem*> sessions;
    ComputeAside([&] { sessions = GetParameterFrame().FilterModelSessions(); });
    BeginProgress(static_cast<std::int64_t>(sessions.size() / 100) + (extraStep ? 1 : 0), 1);
    ComputeAside([&] {
        // Each part counts into a result of its own; the parts, added in their order, give what one pass
        // would.
        const std::vector<TTableResult> counted = CountInParts<TTableResult>(
            sessions.size(), [&] { return result.EmptyPart(); },
            [&](TTableResult& part, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    FetchSessionsAhead(sessions, i, reach);
                    if (count(*sessions[i], part))
                        ++part.Total;
                }
            });
        std::size_t partRows = 0;
        for (const TTableResult& part : counted)
            partRows += part.Rows.size();
        // Every row of a part may be new (as every client is in Domains).
        result.Reserve(partRows);
        for (const TTableResult& part : counted)
            result.Add(part);
    });
    StepProgressOver(sessions.size());
    EndProgress();
}

} // namespace qfo
