/*
 * Turns a report row's text into entries for the project's global file filter and the spider list.
 * PathEnd splits a file text into its path and its name, and QuotedLiteral wraps masked text in
 * quotes with unmasked wildcard parts around it. FileFilterEntry builds an entry from the dialog's
 * choice, and AddToGlobalFileFilter appends it to the project as an exclusion. AddSpider stores
 * lowercased text, has the model's robots reclassified, and saves the list.
 */
#include "reports/ReportActions.h"

#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/SpiderList.h"
#include "model/TextCompare.h"
#include "model/Wildcards.h"
#include "reports/SelectionTerm.h"

#include <algorithm>

namespace qfo {
namespace {

// Where the path of a file text ends: after its last "/", "\" or ":".
std::size_t PathEnd(std::string_view text) {
    // For "/img/logo.gif" the last '/' is at 4, so the path ends at 5; a text with no separator
    // gives 0, so all of it is the name.
    const std::size_t at = text.find_last_of("/\\:");
    return at == std::string_view::npos ? 0 : at + 1;
}

// Only text is masked; before and after are added as they are, so a "*" passed there stays a
// wildcard.
std::string QuotedLiteral(std::string_view text, std::string_view before = {}, std::string_view after = {}) {
    return "\"" + std::string(before) + MaskLiteral(text) + std::string(after) + "\"";
}

} // namespace

TFileFilterChoice InitialFileFilterChoice(int kind) {
    // Kind 1 gives WholeDirectory and 2 or more gives FileType; 0 and any negative kind give
    // ThisFile.
    return kind == 1 ? TFileFilterChoice::WholeDirectory
                     : (kind >= 2 ? TFileFilterChoice::FileType : TFileFilterChoice::ThisFile);
}

bool FileFilterChoiceOffered(int kind, TFileFilterChoice choice) {
    switch (choice) {
    case TFileFilterChoice::ThisFile:
        return kind <= 0;
    case TFileFilterChoice::WholeDirectory:
        return kind <= 1;
    case TFileFilterChoice::FileType:
        return kind != 1;
    case TFileFilterChoice::Custom:
        break;
    }
    return true;
}

std::string FileFilterEntry(std::string_view fileText, TFileFilterChoice choice, std::string_view custom) {
    switch (choice) {
    case TFileFilterChoice::ThisFile:
        return QuotedLiteral(fileText);
    case TFileFilterChoice::WholeDirectory: {
        // The path keeps its trailing separator, and backslashes become '/', so "\img\logo.gif"
        // yields "/img/" before the "*" is appended.
        std::string path(fileText.substr(0, PathEnd(fileText)));
        std::replace(path.begin(), path.end(), '\\', '/');
        return QuotedLiteral(path, {}, "*");
    }
    case TFileFilterChoice::FileType: {
        const std::string_view name = fileText.substr(PathEnd(fileText));
        const std::size_t dot = name.rfind('.');
        // A name without a dot, or one ending in a dot, gives the bare unquoted "*.".
        if (dot == std::string_view::npos || dot + 1 == name.size())
            return "*.";
        // The dot is kept, so "logo.gif" passes ".gif" to be masked, with "*" placed before it.
        return QuotedLiteral(name.substr(dot), "*");
    }
    case TFileFilterChoice::Custom:
        break;
    }
    // The user's wildcard stays a wildcard; quotes keep it one entry after the exclusion sign.
    std::string entry(Trim(custom));
    // Only one pair of surrounding quotes is removed, and inner quotes become '?', so they cannot
    // end the entry early.
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
        entry = entry.substr(1, entry.size() - 2);
    std::replace(entry.begin(), entry.end(), '"', '?');
    return entry.empty() ? std::string() : "\"" + entry + "\"";
}

bool AddToGlobalFileFilter(TQFOFile& project, std::string_view entry) {
    const std::string_view mask = CleanMask(Trim(entry));
    // Masks made only of asterisks, such as "*" or "**", are refused along with empty ones.
    if (mask.empty() || mask.find_first_not_of('*') == std::string_view::npos)
        return false;
    // The trimmed entry is appended rather than the cleaned mask.
    project.SetFileFilter(project.GetFileFilter() + "; -" + std::string(Trim(entry)));
    return true;
}

std::string SpiderTextOf(std::string_view rowText) {
    return LowerCaseAscii(rowText);
}

bool AddSpider(TQuarryModel* model, TSpiderList& list, std::string_view text, const std::string& fileName) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    list.Add(LowerCaseAscii(trimmed));
    if (model)
        model->ReclassifyRobots();
    // The list is saved last, so if saving throws, the list in memory and the model's verdicts
    // already reflect the new entry.
    list.SaveToFile(fileName);
    return true;
}

} // namespace qfo
