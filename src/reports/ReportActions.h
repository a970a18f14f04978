#pragma once

#include <string>
#include <string_view>

namespace qfo {

class TQFOFile;
class TQuarryModel;
class TSpiderList;

// The report actions that change data: excluding a file from the project's global file filter, and adding
// a raw user agent or a client to the spider lists. The window asks the user; these do the rest.

// The choices of the "Add file to Global Filters" dialog.
enum class TFileFilterChoice { ThisFile, WholeDirectory, FileType, Custom };

// The choice the dialog starts with for a text of the file report: kind 0 a stem, 1 a directory, 2 a file
// type; and whether a choice is offered for that kind.
TFileFilterChoice InitialFileFilterChoice(int kind);
bool FileFilterChoiceOffered(int kind, TFileFilterChoice choice);

// The entry the dialog shows for the choice, matching the text literally in one quoted entry: the file,
// everything in its directory ("/img/logo.gif" gives "/img/*"), or every file of its extension ("*.gif";
// "*." for a text without one). A custom entry is the user's text, kept as one entry.
std::string FileFilterEntry(std::string_view fileText, TFileFilterChoice choice,
                            std::string_view custom = {});

// Appends the entry as an exclusion to the project's file filter (its old value + "; -" + entry). An empty
// entry, or one that would exclude every file (a bare "*"), is refused: false, and the project unchanged.
bool AddToGlobalFileFilter(TQFOFile& project, std::string_view entry);

// The question asked after the filter changed; Yes saves the project and reads its logs again.
inline constexpr std::string_view ReanalyzeQuestion =
    "You need to save and analyze log files again in order to this change takes effect.\r\rDo you want to "
    "do this now?";

// The "Add spider" box: its caption, its prompts and the text it starts from (the row's agent or client
// name, lower-cased).
inline constexpr std::string_view AddSpiderCaption = "Add spider";
inline constexpr std::string_view AddSpiderAgentPrompt =
    "Please edit spider recognition text. For best performance, remove any irrelevant parts.";
inline constexpr std::string_view AddSpiderDomainPrompt =
    "Please edit spider recognition text. For best performance, remove any irrelevant parts. If you are "
    "entering IP address, consider using wildcar (\"1.2.*\")";
std::string SpiderTextOf(std::string_view rowText);

// Appends the edited text, lower-cased, to the spider list (an agent in square brackets becomes an exact
// entry, a domain that reads as an address mask an address entry), makes every robot verdict of the model
// (when there is one) be decided again, then writes the list to its file (raising std::runtime_error naming
// it when that fails). Text that is empty or blank is refused: false, and nothing changes. The caller
// refreshes the report.
bool AddSpider(TQuarryModel* model, TSpiderList& list, std::string_view text, const std::string& fileName);

} // namespace qfo
