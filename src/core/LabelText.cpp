/*
 * Copies the text and doubles each '&', so "A&B" becomes "A&&B".
 */
#include "core/LabelText.h"

std::string EscapeLabelMnemonics(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}
