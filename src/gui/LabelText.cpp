/*
 * Escapes label text as UTF-8; the wxString overload converts and delegates.
 */
#include "gui/LabelText.h"

#include "core/LabelText.h"

wxString LabelFromText(const std::string& text)
{
    // FromUTF8 yields an empty string when its bytes are not valid UTF-8.
    return wxString::FromUTF8(EscapeLabelMnemonics(text));
}

wxString LabelFromText(const wxString& text)
{
    return LabelFromText(text.utf8_string());
}
