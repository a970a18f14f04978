/*
 * Builds the file report, which counts requested stems, directories or file types per session, and
 * gives that table its text, filters and drill-downs. Compute reads VALUE into a mode and stores
 * it in the result. It then passes CountSessions a lambda that turns each session's hits into keys
 * and counts each key with its bytes, the bounce and the goal flags. The display methods read that
 * mode back through FileMode to choose cell text, status noun, help context, drill-downs and
 * selection filters. The registry learns the report through RegisterFileReport.
 */
#include "reports/FileReport.h"

#include "model/CsUriStem.h"
#include "model/Session.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"
#include "reports/SessionKeys.h"
#include "reports/StemParameter.h"

namespace qfo {
namespace {

constexpr int BouncesColumn = 6;
constexpr int BouncesPercentColumn = 7;

// The match is exact and case-sensitive, and any other text, the empty one included, gives
// AllStems: "pages" in lower case counts every stem.
TFileReport::TMode ModeOf(std::string_view value) {
    if (value == "Directories")
        return TFileReport::Directories;
    if (value == "File types")
        return TFileReport::FileTypes;
    if (value == "Pages")
        return TFileReport::Pages;
    if (value == "Files")
        return TFileReport::Files;
    if (value == "Images")
        return TFileReport::Images;
    return TFileReport::AllStems;
}

// Whether a session of the mode counts at all: the kind modes skip sessions without that kind.
bool HasKind(TSessionItem& session, TFileReport::TMode mode) {
    switch (mode) {
    case TFileReport::Pages:
        return session.GetPageCount() > 0;
    case TFileReport::Files:
        return session.GetFileCount() > 0;
    case TFileReport::Images:
        return session.GetImageCount() > 0;
    // Directories, file types and all stems accept every session, whatever it requested.
    default:
        return true;
    }
}

// The key a hit of the stem gives in the mode; nil when the hit gives none.
const TCsUriStemItem* KeyOfStem(const TCsUriStemItem& stem, TFileReport::TMode mode) {
    // In directory and file-type mode the key is a shared stem item, so the hits of different
    // stems in one directory give one key. It is nil when the stem has no directory or type.
    switch (mode) {
    case TFileReport::Directories:
        return stem.Directory;
    case TFileReport::FileTypes:
        return stem.FileType;
    case TFileReport::Pages:
        return stem.IsPage ? &stem : nullptr;
    case TFileReport::Files:
        return stem.IsFile ? &stem : nullptr;
    case TFileReport::Images:
        return stem.IsImage ? &stem : nullptr;
    case TFileReport::AllStems:
        break;
    }
    return &stem;
}

// The stems that the file page's "Show only files matching" leaves in the list; nil for all of them.
const TStemMarks* ShownStems(const TParameterFrame& frame) {
    // The first stem page of the frame gives the set, which may itself be nil. Only stem rows use
    // it, since a directory or type key is not a stem of that list.
    for (const auto& page : frame.Pages())
        if (const auto* stems = dynamic_cast<const TStemParameter*>(page.get()))
            return stems->ShowOnlyStems();
    return nullptr;
}

} // namespace

TFileReport::TFileReport(TReportManager& manager)
    : TKeyedTableReport(manager, TColumnFamily::C) {}

void TFileReport::Compute(TTableResult& result) {
    const TMode mode = ModeOf(Params.Value("VALUE"));
    result.Mode = mode;
    // Only the stem modes have stems as keys, so only they apply the page's list of shown stems.
    const bool stemRows = mode != Directories && mode != FileTypes;
    const TStemMarks* shown = stemRows ? ShownStems(GetParameterFrame()) : nullptr;
    // Only the exact text "1" turns on the hit-level tests.
    const bool hitLevel = Params.Value("HITLEVEL") == "1";
    const TCsUriStemItem* tagImage = Model() ? Model()->TagImageStem : nullptr;
    const auto count = [&](TSessionItem& session, TTableResult& counted) {
        // Each thread that runs the lambda reuses its own key buffer, and it is cleared at the
        // start of every session that counts.
        thread_local TSessionKeys keys;
        // False leaves the session out of the count altogether.
        if (!HasKind(session, mode))
            return false;
        keys.Clear();
        for (const TLogItem* hit : session.Hits) {
            const TCsUriStemItem* stem = hit->Stem;
            // A hit is skipped when it has no stem, is the tagging image, is outside the shown
            // stems or fails the page tests at hit level.
            if (!stem || stem == tagImage || (shown && !shown->Has(hit->Stem, PlainTermMatched)) ||
                (hitLevel && !PassesHitTests(*hit)))
                continue;
            // The keys are gathered with their bytes over all hits first, and counted per entry
            // afterwards.
            if (const TCsUriStemItem* key = KeyOfStem(*stem, mode))
                keys.Add(key, hit->Bytes);
        }
        // Only a page row counts the session's bounce.
        const bool bounce = IsBounce(session);
        for (const TSessionKeys::TEntry& entry : keys.Entries())
            counted.Count(entry.Key, Megabytes(entry.Bytes),
                          bounce && static_cast<const TCsUriStemItem*>(entry.Key)->IsPage, session.GoalFlags);
        return true;
    };
    CountSessions(result, count, true, TSessionReach::EveryHit);
}

std::string_view TFileReport::KeyText(const TCsUriStemItem& key) const {
    return key.Text;
}

std::string TFileReport::CellText(int row, int column) const {
    // Compute gives bounces only to page keys, so these two columns would read as zero on other
    // rows; a dash says they do not apply.
    if ((column == BouncesColumn || column == BouncesPercentColumn) && !KeyOf(row)->IsPage)
        return "-";
    return TKeyedTableReport::CellText(row, column);
}

// Every stem mode shares the noun "Files: ".
std::string TFileReport::StatusNoun() const {
    switch (FileMode()) {
    case Directories:
        return "Directories: ";
    case FileTypes:
        return "File types: ";
    default:
        return "Files: ";
    }
}

int TFileReport::HelpContext() const {
    switch (FileMode()) {
    case Directories:
        return 1400;
    case FileTypes:
        return 1390;
    default:
        return 1350;
    }
}

// A selected of -1 or less means no row is selected, which disables every item. The Files item's
// third value is true only in directory and file-type modes, where a row stands for several stems.
std::vector<TDrillDownItem> TFileReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    const bool grouped = FileMode() == Directories || FileMode() == FileTypes;
    return {{"&Sessions", SessionsReportIndex, true, any},
            {"&Hits", HitsReportIndex, true, any},
            {"&Queries", QueriesReportIndex, true, any},
            {"&Files", AllFilesReportIndex, grouped, any}};
}

void TFileReport::AddSelectionFilter(int row, TParamList& params) const {
    const std::string_view text = RowText(row);
    const std::string literal = "\"" + MaskLiteral(text);
    std::string filter;
    switch (FileMode()) {
    case Directories:
        // One term with its exception: the stems directly in the directory. (An exclusion term would drop
        // every session that also visited a subdirectory.)
        filter = literal + "*\"|" + literal + "*/*\"";
        break;
    case FileTypes: {
        // Stems without an extension have the empty type, which "*." stands for. The tagging image has no
        // row, so its type leaves it out.
        filter = text.empty() ? "*." : "\"*" + MaskLiteral(text) + "\"";
        const TCsUriStemItem* tagImage = Model() ? Model()->TagImageStem : nullptr;
        if (tagImage && !text.empty())
            filter += "|" + SelectionTerm(tagImage->Text);
        break;
    }
    default:
        filter = SelectionTerm(text);
        break;
    }
    // The whole filter goes under the single key VISITEDFILE, whatever the mode.
    params.SetValue("VISITEDFILE", filter);
}

std::string_view TFileReport::RowText(int row) const {
    return KeyOf(row)->Text;
}

int TFileReport::FilterKind() const {
    // Directories give 1, file types 2 and every stem mode 0.
    return FileMode() == Directories ? 1 : (FileMode() == FileTypes ? 2 : 0);
}

void RegisterFileReport(TReportRegistry& registry) {
    registry.Register<TFileReport>();
}

} // namespace qfo
