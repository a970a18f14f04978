#pragma once

namespace qfo {

struct TAppServices;

// Help contexts of the dialogs.
inline constexpr int ProjectPropertiesHelp = 1140;
inline constexpr int LogLocationHelp = 1150;
inline constexpr int GlobalFiltersWarningHelp = 1160;
inline constexpr int GoalEditorHelp = 1170;
inline constexpr int OptionsHelp = 1180;
inline constexpr int ResolvingHelp = 1230;
inline constexpr int DataFileHelp = 1240;
inline constexpr int BookmarkHelp = 1620;
inline constexpr int CustomResolvingHelp = 1760;
// The print dialog has no topic of its own: its help opens at the contents.
inline constexpr int PrintHelp = 0;

// Opens the help at a context.
void ShowHelpTopic(TAppServices& services, int context);

} // namespace qfo
