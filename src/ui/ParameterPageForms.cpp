/*
 * Fills a TParameterPageForm with the controls for one parameter page, chosen by the page object's
 * dynamic type, and binds each control to a field of that page. A date page gets filter-type
 * radios, range and relative controls, and hour, weekday and month lists. A rule enables the range
 * or relative controls depending on the chosen filter type. Text fields get editable boxes backed
 * by recent-value lists. These lists are kept in one function-static map keyed by name, so pages
 * that use the same key share a list for the life of the process.
 */
#include "ui/ParameterPageForms.h"

#include "model/RecentStringList.h"
#include "reports/DateParameter.h"
#include "reports/GroupByParameter.h"
#include "reports/PathParameter.h"
#include "reports/RefererParameter.h"
#include "reports/StemParameter.h"
#include "reports/VisitorParameter.h"
#include "ui/ParameterPageForm.h"
#include "ui/QtText.h"

#include <QLocale>
#include <map>

namespace qfo {
namespace {

// The count each recent-value list is constructed with.
constexpr int RecentCount = 20;

// The values typed into a page's edit boxes, shared by every report's page of the same kind.
TRecentStringList& Recent(const std::string& key) {
    static std::map<std::string, TRecentStringList> lists;
    // try_emplace constructs a list only on the first use of a key. Nodes of a std::map never
    // move, so the returned reference stays valid for the form's closures. The two bandwidth boxes
    // use different keys, so they keep separate lists.
    return lists.try_emplace(key, RecentCount).first->second;
}

template <class Texts>
QStringList Items(const Texts& texts) {
    QStringList items;
    for (const auto& text : texts)
        items << ToQString(text);
    return items;
}

QStringList DayNames() {
    // Worked example: index 0 is "All", index 1 is Sunday (QLocale's day 7), index 2 is Monday,
    // and index 7 is Saturday.
    QStringList names{"All"};
    // Sunday first: the index is the weekday number of the page's key.
    names << QLocale().dayName(7);
    for (int day = 1; day <= 6; ++day)
        names << QLocale().dayName(day);
    return names;
}

QStringList MonthNames() {
    // Index 0 is "All", index 1 is January and index 12 is December, so the index is the month
    // number.
    QStringList names{"All"};
    for (int month = 1; month <= 12; ++month)
        names << QLocale().monthName(month);
    return names;
}

// Gives 24 consecutive hours starting at first. Hours(0) gives "0" to "23", and Hours(1) gives "1"
// to "24".
QStringList Hours(int first) {
    QStringList hours;
    for (int hour = first; hour < first + 24; ++hour)
        hours << QString::number(hour);
    return hours;
}

void DateControls(TParameterPageForm& form, TDateParameter& page) {
    using TFilterType = TDateParameter::TFilterType;
    // The radio index is cast straight to TFilterType, so the captions must stay in the order of
    // the enumerators' values.
    form.AddRadios(
        {"All", "Range", "Relative"}, [&page] { return static_cast<int>(page.FilterType); },
        [&page](int type) { page.FilterType = static_cast<TFilterType>(type); });
    // The range controls serve "Range" only, the relative list "Relative" only.
    const std::vector<QWidget*> range{
        form.AddDate("From", page.BeginDate), form.AddDate("To", page.EndDate),
        form.AddButtons({{QString::fromUtf8("\u25C0"), "Previous period", [&page] { page.ShiftPeriod(-1); }},
                         {QString::fromUtf8("\u25B6"), "Next period", [&page] { page.ShiftPeriod(1); }}})};
    QWidget* relative = form.AddIndexList("",
                                          {"Today", "Yesterday", "Last 7 days", "Last 30 days", "This week",
                                           "Last week", "This month", "Last month", "This year", "Last year"},
                                          page.Relative);
    // The widgets are captured as pointers by value and the page by reference. The rule runs after
    // every load and change.
    form.AddRule([&page, range, relative] {
        for (QWidget* control : range)
            control->setEnabled(page.FilterType == TFilterType::Range);
        relative->setEnabled(page.FilterType == TFilterType::Relative);
    });
    form.AddIndexList("From hour", Hours(0), page.FromHour);
    // With offset 1, the first item "1" stores 1 and the last item "24" stores 24.
    form.AddIndexList("To hour", Hours(1), page.ToHour, 1);
    form.AddIndexList("Day of week", DayNames(), page.DayOfWeek);
    form.AddIndexList("Month of year", MonthNames(), page.MonthOfYear);
}

void StemControls(TParameterPageForm& form, TStemParameter& page) {
    form.AddRecentText("File", page.VisitedFile, Recent("VisitedFile"));
    form.AddRecentText("Query", page.VisitedQuery, Recent("VisitedQuery"));
    form.AddRecentText("Query part", page.VisitedQueryPart, Recent("VisitedQueryPart"));
    form.AddRecentText("Status", page.VisitedStatus, Recent("VisitedStatus"));
    form.AddCheck("In the same hit", page.SameHit);
    form.AddTextList("Method", Items(TStemParameter::MethodNames), page.Method);
    form.AddTextList("Bandwidth", {">=", "<="}, page.BandwidthSign);
    form.AddRecentText("KB", page.Bandwidth, Recent("StemBandwidth"));
    form.AddRecentText("Path", page.Path, Recent("Path"));
}

void RefererControls(TParameterPageForm& form, TRefererParameter& page) {
    form.AddRecentText("Referrer", page.Referer, Recent("Referer"));
    form.AddRecentText("Referrer group", page.RefererGroup, Recent("RefererGroup"));
    form.AddRecentText("Search phrase", page.SearchPhrase, Recent("SearchPhrase"));
    form.AddRecentText("Search word", page.SearchWord, Recent("SearchWord"));
    form.AddCheck("OR", page.OrLogic);
}

void VisitorControls(TParameterPageForm& form, TVisitorParameter& page) {
    form.AddRecentText("IP", page.IP, Recent("IP"));
    form.AddRecentText("Host", page.Host, Recent("Host"));
    form.AddRecentText("Cookie ID", page.CookieID, Recent("CookieID"));
    form.AddRecentText("Country", page.Country, Recent("Country"));
    form.AddRecentText("Region", page.Region, Recent("Region"));
    form.AddRecentText("City", page.City, Recent("City"));
    form.AddRecentText("Operating system", page.OperatingSystem, Recent("OperatingSystem"));
    form.AddRecentText("Browser", page.Browser, Recent("Browser"));
    form.AddRecentText("Resolution", page.Resolution, Recent("Resolution"));
    form.AddRecentText("User agent", page.RawUserAgent, Recent("RawUserAgent"));
    form.AddRecentText("User", page.User, Recent("User"));
    form.AddTextList("Bandwidth", {">=", "<="}, page.BandwidthSign);
    form.AddRecentText("KB", page.Bandwidth, Recent("VisitorBandwidth"));
}

void GroupByControls(TParameterPageForm& form, TGroupByParameter& page) {
    form.AddTextList("Values", Items(TGroupByParameter::ValueTypes), page.ValueType);
    form.AddTextList("Group by", Items(TGroupByParameter::Groupings), page.GroupBy);
    form.AddNumber("Moving average", 1, 1000, page.MovingAverageCount);
}

void PathControls(TParameterPageForm& form, TPathParameter& page) {
    form.AddIndexList("Steps", {"All steps", "Group first", "Group last"}, page.PathIndex);
    form.AddNumber("Steps grouped", 1, 100, page.PathCount);
}

} // namespace

void AddPageControls(TParameterPageForm& form, TParameterSubFrame& page) {
    // The first matching cast wins, so a type derived from an earlier listed type gets the earlier
    // controls. A page of none of these types gets no controls.
    if (auto* date = dynamic_cast<TDateParameter*>(&page))
        DateControls(form, *date);
    else if (auto* stem = dynamic_cast<TStemParameter*>(&page))
        StemControls(form, *stem);
    else if (auto* referer = dynamic_cast<TRefererParameter*>(&page))
        RefererControls(form, *referer);
    else if (auto* visitor = dynamic_cast<TVisitorParameter*>(&page))
        VisitorControls(form, *visitor);
    else if (auto* groupBy = dynamic_cast<TGroupByParameter*>(&page))
        GroupByControls(form, *groupBy);
    else if (auto* path = dynamic_cast<TPathParameter*>(&page))
        PathControls(form, *path);
}

} // namespace qfo
