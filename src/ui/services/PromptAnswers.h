#pragma once

namespace qfo {

// The answers of the prompter's questions and the ways to open a project. The task dialogs identify their
// command buttons by these numbers, and the open modes keep the same ones; nothing else converts them.

enum class TYesNoCancel { Yes, No, Cancel };

// How OpenProject opens the current project.
enum class TOpenMode {
    Ask = -1,           // the "Open project" choice when the user wants it, otherwise Analyse
    Analyse = 100,      // download remote logs where needed and analyse
    SkipDownload = 101, // analyse without downloading
    ForEditing = 102,   // the project properties instead of an analysis
};

// The "Page tagging not detected" task dialog.
enum class TPageTaggingAnswer { MoreInformation = 100, NotNow = 101 };

// The "Global filters warning" task dialog.
enum class TGlobalFiltersAnswer { Cancel = 0, EditFilters = 100, LeftEmpty = 101 };

} // namespace qfo
