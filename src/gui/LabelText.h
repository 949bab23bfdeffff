#pragma once
// Labels of buttons and menu items made from text the program holds (a genre's name, a
// question's answers): the one way such a text becomes a label the toolkit shows as written.
#include <wx/string.h>

#include <string>

/// The label that shows the UTF-8 text exactly as it is ('&' kept, never a shortcut mark).
wxString LabelFromText(const std::string& text);
/// The same for a text already held by the toolkit.
wxString LabelFromText(const wxString& text);
