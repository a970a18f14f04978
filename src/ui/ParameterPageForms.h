#pragma once

namespace qfo {

class TParameterPageForm;
class TParameterSubFrame;

// Puts the controls of the page object's kind on the form, bound to its fields.
void AddPageControls(TParameterPageForm& form, TParameterSubFrame& page);

} // namespace qfo
