#pragma once

#include <functional>

class wxNotebook;
class wxWindow;

namespace platform {

/// Lets content, the one window that holds everything on page `page` of book, take part in
/// the toolkit's styling only while that page is the one shown.
///
/// GTK restyles every widget of a window, shown page or not, whenever the window's state
/// changes: each time it loses or gets the focus (any dialog or message box opening over
/// it) and each time it is disabled. With the pages not shown taken out of that, the
/// window's answer to such a change costs what the shown page costs. The content is
/// hidden from the toolkit only: the program still sees it shown, its place and sizes
/// stay as they are, and it is given back before its page is drawn.
///
/// GTK measures some widgets under a hidden window a little smaller than shown: shown
/// runs once GTK has styled the content shown again, to measure and place it anew.
void KeepContentToItsPage(wxNotebook* book, int page, wxWindow* content, std::function<void()> shown);

} // namespace platform
