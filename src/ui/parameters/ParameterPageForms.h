#pragma once

namespace qfo {

struct TGoalLinks;
class TParameterPageForm;
class TParameterSubFrame;

// Puts the controls of the page object's kind on the form, bound to its fields. The "File" page of a
// report offers the goal links; without them it is a goal's definition (the goal editor's page), which
// has no links and no "Show only files matching", and whose changes refresh no report.
void AddPageControls(TParameterPageForm& form, TParameterSubFrame& page, const TGoalLinks* goalLinks);

} // namespace qfo
