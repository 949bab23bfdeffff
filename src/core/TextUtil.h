#pragma once
// Small text helpers every layer shares. Byte-wise and locale-free on purpose: the
// same text must give the same key or label whatever locale the process runs in.

#include <cstddef>
#include <string>

/// The byte with A-Z put to lower case; every other byte (UTF-8 ones too) unchanged.
char AsciiLower(char c);
/// The text with A-Z put to lower case; every other byte unchanged (as SQLite's LOWER does).
std::string AsciiLower(std::string text);
/// Whether a and b have the same length and the same bytes once A-Z are lower-cased.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);

/// Whether c is an ASCII blank: space, tab, line feed, vertical tab, form feed or carriage return.
bool IsAsciiBlank(char c);
/// Whether c is one of 0-9.
bool IsAsciiDigit(char c);
/// The text without the ASCII blanks at either end.
std::string TrimAsciiBlanks(const std::string& text);

/// Whole seconds as "HH:MM:SS": a negative count shows as "00:00:00" and hours widen past
/// 99 ("100:00:00"). Callers decide how a fraction becomes whole seconds (song lengths
/// round, elapsed times truncate).
std::string FormatHms(long long seconds);

/// The length (1 to 4) of the UTF-8 sequence at text[at] with its code point in cp; 0 when
/// the bytes there are no character (overlong, surrogate, past U+10FFFF, cut short).
std::size_t DecodeUtf8At(const std::string& text, std::size_t at, char32_t& cp);
/// Whether the whole text is valid UTF-8 in the sense of DecodeUtf8At.
bool IsValidUtf8(const std::string& text);
/// Appends the UTF-8 form of a code point (U+10FFFF at most) to out.
void AppendUtf8(std::string& out, char32_t cp);

/// The path text without the "/" that end it ("/" itself stays "/").
std::string WithoutTrailingSlashes(std::string path);
/// A folder's own name, its last "/"-separated component: trailing separators are dropped
/// first, "/" itself has none (""). backslashEndsToo also drops trailing "\" (for folder
/// texts written on Windows) without making "\" a separator inside the text.
std::string FolderOwnName(std::string folder, bool backslashEndsToo = false);
/// A file's name: the text after the last "/" or "\" (the whole text when there is none).
std::string LastPathComponent(const std::string& path);
