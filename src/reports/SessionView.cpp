/*
 * Holds the reports' session view in one file-wide variable that starts at All.
 */
#include "reports/SessionView.h"

namespace qfo {
namespace {

TSessionView current = TSessionView::All;

} // namespace

TSessionView CurrentSessionView() {
    return current;
}

void SetSessionView(TSessionView view) {
    current = view;
}

} // namespace qfo
