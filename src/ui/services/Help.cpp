#include "ui/services/Help.h"

#include "ui/services/AppServices.h"

namespace qfo {

void ShowHelpTopic(TAppServices& services, int context) {
    // The help pages are not installed with this version.
    (void)context;
    services.Prompter.ShowError("Help is not installed");
}

} // namespace qfo
