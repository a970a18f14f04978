#pragma once

namespace qfo {

// Which sessions the reports show: the main window's view choice. The visitor page applies it.
enum class TSessionView { All, Human, Spiders, JavaScript };

TSessionView CurrentSessionView();
void SetSessionView(TSessionView view);

} // namespace qfo
