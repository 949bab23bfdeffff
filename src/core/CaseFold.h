#pragma once
// One locale-free case folding for every comparison that ignores letter case: search
// filters and names that must differ in more than case. The toolkit's and the C
// library's lower-casing follow the process locale (under "C" they fold ASCII only),
// so a search and the text it runs over could be folded two different ways.

#include <string>

/// The simple (one-to-one) Unicode case folding of a code point: capitals of the Latin,
/// Greek, Cyrillic, Armenian, Georgian, Glagolitic, Coptic and full-width alphabets and
/// the letter-like signs (Kelvin, Ohm, Roman numerals, circled letters) become their
/// small letters; every other code point stays as it is.
char32_t FoldCodePoint(char32_t cp);

/// The UTF-8 text with every character case-folded by FoldCodePoint. Bytes that are no
/// valid UTF-8 are copied unchanged, so folding never loses or invents text.
std::string FoldCase(const std::string& utf8);

/// Whether a and b are the same text once both are case-folded.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
