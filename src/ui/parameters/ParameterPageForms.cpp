/*
 * Builds the controls of each kind of report parameter page on a TParameterPageForm, each bound to
 * a field of the page object. AddPageControls picks a builder by the page's dynamic type. Each
 * builder adds its controls in order, gives many of them fixed object names through Named, and
 * registers rules that enable or disable controls from other fields. Helpers build the item lists
 * that map list indexes to field values. The lambdas the form keeps capture the page by reference,
 * so the page object must outlive the form.
 */
#include "ui/parameters/ParameterPageForms.h"

#include "model/TimeSpent.h"
#include "reports/DateParameter.h"
#include "reports/Goals.h"
#include "reports/GroupByParameter.h"
#include "reports/PathParameter.h"
#include "reports/RefererParameter.h"
#include "reports/StemParameter.h"
#include "reports/VisitorChoices.h"
#include "reports/VisitorParameter.h"
#include "ui/mainwindow/GoalLinks.h"
#include "ui/parameters/ParameterPageForm.h"
#include "ui/widgets/QtText.h"

#include <QLocale>
#include <QMenu>
#include <map>

namespace qfo {
namespace {

using TTextRule = TParameterPageForm::TTextRule;

// Names the control as the page's stored layouts and tests know it.
QWidget* Named(QWidget* control, const char* name) {
    // Returns the same control, so a call can wrap an Add... call inline and still keep the
    // result, as sameHit and showOnly do.
    control->setObjectName(name);
    return control;
}

// Keeps the source order, so an index into the list is the index into the source table, as the
// index-bound lists need.
template <class Texts>
QStringList Items(const Texts& texts) {
    QStringList items;
    for (const auto& text : texts)
        items << ToQString(text);
    return items;
}

QStringList DayNames() {
    QStringList names{"All"};
    // Sunday first: the index is the weekday number of the page's key.
    names << QLocale().dayName(7);
    for (int day = 1; day <= 6; ++day)
        names << QLocale().dayName(day);
    return names;
}

QStringList MonthNames() {
    // Index 0 is "All" and January sits at 1, so MonthOfYear is the month number, or 0 for any
    // month.
    QStringList names{"All"};
    for (int month = 1; month <= 12; ++month)
        names << QLocale().monthName(month);
    return names;
}

// Gives 24 texts from first to first + 23: Hours(0) is "0" to "23" and Hours(1) is "1" to "24".
QStringList Hours(int first) {
    QStringList hours;
    for (int hour = first; hour < first + 24; ++hour)
        hours << QString::number(hour);
    return hours;
}

void DateControls(TParameterPageForm& form, TDateParameter& page) {
    using TFilterType = TDateParameter::TFilterType;
    // The radio index is cast straight to TFilterType, so the captions must keep the enum's order
    // of All, Range, Relative.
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
    // The vector is captured by value and the rule runs after every load and change, so picking a
    // radio enables the matching controls at once.
    form.AddRule([&page, range, relative] {
        for (QWidget* control : range)
            control->setEnabled(page.FilterType == TFilterType::Range);
        relative->setEnabled(page.FilterType == TFilterType::Relative);
    });
    form.AddIndexList("From hour", Hours(0), page.FromHour);
    // With offset 1, the item "24" at index 23 stores 24, so ToHour runs from 1 to 24 while
    // FromHour runs from 0 to 23.
    form.AddIndexList("To hour", Hours(1), page.ToHour, 1);
    form.AddIndexList("Day of week", DayNames(), page.DayOfWeek);
    form.AddIndexList("Month of year", MonthNames(), page.MonthOfYear);
}

// A bucket's label "10-30 minutes" gives "10 minutes" and "30 minutes", "1+ months" gives "1 month" and
// "Max"; a lower bound of 1, 21... speaks of one unit.
QString TimeText(std::string_view label, bool upper) {
    // The unit is everything after the first space and the bounds are the text before it. For
    // "10-30 minutes", the upper text is "30 minutes", and the lower text is "10 minutes" since 10
    // % 10 is 0. For "1+ months", the upper text is "Max", and the lower bound "1" drops the
    // unit's last letter to give "1 month".
    const QString text = ToQString(label);
    const QString unit = text.section(' ', 1);
    const QString bounds = text.section(' ', 0, 0);
    if (upper)
        return bounds.endsWith('+') ? "Max" : bounds.section('-', 1) + ' ' + unit;
    const QString from = bounds.section('-', 0, 0).remove('+');
    return from + ' ' + (from.toInt() % 10 == 1 ? unit.chopped(1) : unit);
}

// Item i of this list must show value i of TimeBounds with the same flag. Both start with one
// entry for "All" and then follow TimeGroups in the same order.
QStringList TimeTexts(bool upper) {
    QStringList texts{"All"};
    for (const TTimeGroups& group : TimeGroups)
        texts << TimeText(group.Label, upper);
    return texts;
}

std::vector<int> TimeBounds(bool upper) {
    // AnyTime pairs with "All" at index 0. A field holding no listed bound shows the first item.
    std::vector<int> bounds{TStemParameter::AnyTime};
    for (const TTimeGroups& group : TimeGroups)
        bounds.push_back(upper ? group.High : group.Low);
    return bounds;
}

// "Fill from goal": a menu of the goals under the link; the chosen goal's definition fills the page.
void PopupGoals(TParameterPageForm& form, TStemParameter& page, const TGoalList* goals, QWidget* link) {
    // With no goal source, or an empty goal list, no menu appears.
    if (!goals || goals->Count() == 0)
        return;
    auto* menu = new QMenu(link);
    menu->setObjectName("GoalPopup");
    // The menu is parented to the link and deleted when it closes, so each click builds a fresh
    // menu from the current goals.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < goals->Count(); ++i) {
        const TGoalItem& goal = *goals->GetItem(i);
        // The definition is copied into the slot, so the choice does not reach back into the goal
        // list. With the form as the context object, the connection ends when the form is
        // destroyed.
        menu->addAction(ToMenuText(goal.Name), &form, [&form, &page, definition = goal.Definition] {
            page.FillFromGoal(definition);
            form.ShowChanged();
        });
    }
    // The point is the link's bottom-left corner in screen coordinates, so the menu drops just
    // below the link.
    menu->popup(link->mapToGlobal(QPoint(0, link->height())));
}

void GoalLinks(TParameterPageForm& form, TStemParameter& page, const TGoalLinks& links) {
    form.AddLinks({{"Label6", "Add this as goal",
                    [&form, &page, links](QWidget*) {
                        TParamList definition;
                        page.SaveTo(definition);
                        // The change counts only when a goal was actually added. A missing AddGoal
                        // callback does nothing.
                        if (links.AddGoal && links.AddGoal(definition.Text()))
                            form.ShowChanged();
                    }},
                   {"Label8", "Edit goals",
                    [links](QWidget*) {
                        if (links.EditGoals)
                            links.EditGoals();
                    }},
                   {"Label7", "Fill from goal", [&form, &page, links](QWidget* link) {
                        // A missing Goals callback passes null, and PopupGoals then shows no menu.
                        PopupGoals(form, page, links.Goals ? links.Goals() : nullptr, link);
                    }}});
}

void StemControls(TParameterPageForm& form, TStemParameter& page, const TGoalLinks* goalLinks) {
    QWidget* sameHit = Named(form.AddCheck("Same hit match", page.SameHit), "CheckBox1");
    sameHit->setToolTip("File, query and status must match the same hit");
    Named(form.AddRecentText("File wildcards", page.VisitedFile, "Wildcard", TTextRule::Masks), "ComboBox1");
    Named(form.AddRecentText("Query", page.VisitedQuery, "Query", TTextRule::Masks), "ComboBox2");
    Named(form.AddRecentText("Query part", page.VisitedQueryPart, "QueryPart", TTextRule::Masks),
          "ComboBox6");
    Named(form.AddRecentText("Status", page.VisitedStatus, "Status"), "ComboBox3");
    Named(form.AddTextList("Method", Items(TStemParameter::MethodNames), page.Method), "ComboBox5");
    Named(form.AddTextList("Hit bandwidth", {">=", "<="}, page.BandwidthSign), "ComboBox8");
    // This edit has no caption and sits right after the sign list, so the sign and the amount read
    // as one filter.
    form.AddKilobytes("", page.Bandwidth);
    // After a choice is stored as its bound, TimeSpentChosen runs before the controls reload, so
    // any fields it adjusts show at once.
    Named(form.AddValueList("Total time spent", TimeTexts(false), TimeBounds(false), page.TimeSpentFrom,
                            [&page] { page.TimeSpentChosen(false); }),
          "ComboBox7");
    Named(form.AddValueList(" - ", TimeTexts(true), TimeBounds(true), page.TimeSpentTo,
                            [&page] { page.TimeSpentChosen(true); }),
          "ComboBox9");
    Named(form.AddRecentText("Path", page.Path, "Path", TTextRule::Masks), "ComboBox4");
    // A page built without goal links stops here.
    if (!goalLinks)
        return;
    QWidget* showOnly = Named(
        form.AddRecentText("Show only files matching", page.ShowOnlyFiles, "Wildcard2", TTextRule::Masks),
        "ComboBox10");
    form.AddRule([&page, showOnly] { showOnly->setEnabled(page.ShowOnlyFilesEnabled); });
    GoalLinks(form, page, *goalLinks);
}

void RefererControls(TParameterPageForm& form, TRefererParameter& page) {
    // Referrer and group exclude each other, as do phrase and word: a typed one empties its partner.
    const auto filter = [&form](const char* caption, std::string& field, std::string& partner,
                                const char* stem, const char* name) {
        // Only a non-empty text clears the partner. Emptying a field leaves its partner as it was.
        const auto clearPartner = [&field, &partner] {
            if (!field.empty())
                partner.clear();
        };
        Named(form.AddRecentText(caption, field, stem, TTextRule::Masks, clearPartner), name);
    };
    filter("Referrer", page.Referer, page.RefererGroup, "Referer", "RefererCB");
    filter("Referrer Group", page.RefererGroup, page.Referer, "RefererGroup", "RefererGroupCB");
    // Index 0 is AND and index 1 is OR.
    form.AddRadios(
        {"AND", "OR"}, [&page] { return page.OrLogic ? 1 : 0; },
        [&page](int index) { page.OrLogic = index == 1; });
    filter("Search Phrase", page.SearchPhrase, page.SearchWord, "SearchPhrase", "SearchPhraseCB");
    filter("Search Word", page.SearchWord, page.SearchPhrase, "SearchWord", "SearchWordCB");
}

void VisitorControls(TParameterPageForm& form, TVisitorParameter& page) {
    Named(form.AddRecentText("Visitor's IP address", page.IP, "IP", TTextRule::AddressList), "ComboBox1");
    Named(form.AddRecentText("Visitor's host name", page.Host, "Host", TTextRule::Masks), "ComboBox2");
    Named(form.AddRecentText("Cookie ID", page.CookieID, "VisitorID", TTextRule::Masks), "ComboBox11");
    using TChoices = std::function<std::vector<std::string>(const TQuarryModel*)>;
    // Items are asked for at every load from page.Model(), so the lists follow the current model.
    const auto list = [&form, &page](const char* caption, TChoices choices, std::string& field,
                                     const char* name, std::function<void()> written = {}) {
        return Named(form.AddChoiceList(
                         caption, [choices, &page] { return Items(choices(page.Model())); }, field,
                         std::move(written)),
                     name);
    };
    // A new country offers its own regions and cities.
    list("Country", CountryChoices, page.Country, "ComboBox3", [&page] {
        page.Region = TVisitorParameter::AllItems;
        page.City = TVisitorParameter::AllItems;
    });
    // These choices read page.Country each time the items are asked for, so they follow the
    // country chosen last.
    QWidget* region = list(
        "Region", [&page](const TQuarryModel* model) { return RegionChoices(model, page.Country); },
        page.Region, "ComboBox9");
    QWidget* city = list(
        "City", [&page](const TQuarryModel* model) { return CityChoices(model, page.Country); }, page.City,
        "ComboBox10");
    form.AddRule([&page, region, city] {
        // An empty country or AllItems means no country is picked, and region and city stay
        // disabled.
        const bool country = !page.Country.empty() && page.Country != TVisitorParameter::AllItems;
        region->setEnabled(country);
        city->setEnabled(country);
    });
    list("Operating System", OperatingSystemChoices, page.OperatingSystem, "ComboBox4");
    list("Browser", BrowserChoices, page.Browser, "ComboBox5");
    list("Screen Resolution", ResolutionChoices, page.Resolution, "ComboBox12");
    Named(form.AddRecentText("Raw User Agent text", page.RawUserAgent, "UserAgent", TTextRule::Masks),
          "ComboBox6");
    list("Authenticated user", UserChoices, page.User, "ComboBox7");
    Named(form.AddTextList("Total session bandwidth", {">=", "<="}, page.BandwidthSign), "ComboBox8");
    form.AddKilobytes("", page.Bandwidth);
}

void GroupByControls(TParameterPageForm& form, TGroupByParameter& page) {
    QWidget* valueType = Named(
        form.AddTextList("Value type", Items(TGroupByParameter::ValueTypes), page.ValueType), "ComboBox1");
    Named(form.AddTextList("Group By", Items(TGroupByParameter::Groupings), page.GroupBy), "ComboBox2");
    // The spin box holds 5 to 1000.
    Named(form.AddNumber("Moving average count", 5, 1000, page.MovingAverageCount), "SpinEdit1");
    form.AddRule([&page, valueType] { valueType->setEnabled(page.ValueTypeEnabled); });
}

void PathControls(TParameterPageForm& form, TPathParameter& page) {
    Named(form.AddRadios(
              {"All", "Group first", "Group last"}, [&page] { return page.PathIndex; },
              [&page](int index) { page.PathIndex = index; }, " Pages and Files "),
          "PathRG");
    // The count runs from 1 to 999 and is enabled only when PathCountEnabled() allows it.
    QWidget* count = Named(form.AddNumber("", 1, 999, page.PathCount), "PathCountSE");
    form.AddRule([&page, count] { count->setEnabled(page.PathCountEnabled()); });
}

} // namespace

void AddPageControls(TParameterPageForm& form, TParameterSubFrame& page, const TGoalLinks* goalLinks) {
    // The first matching cast wins. A page of none of these kinds gets no controls, and goalLinks
    // is used only by the stem page.
    if (auto* date = dynamic_cast<TDateParameter*>(&page))
        DateControls(form, *date);
    else if (auto* stem = dynamic_cast<TStemParameter*>(&page))
        StemControls(form, *stem, goalLinks);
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
