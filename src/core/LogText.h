#pragma once
// Showing the application log: its tail decoded for display and the viewer's size.
#include <string>

/// The log tail as valid UTF-8 for display. The tail may start inside a character (the
/// file was cut at a byte count) and the log may hold bytes that are not UTF-8: a cut
/// character at the start of the text, or right after the truncation line, is dropped;
/// every other invalid byte (and NUL) becomes U+FFFD.
std::string DecodeLogTextLeniently(const std::string& bytes);

/// Text safe for one log line: CR, LF, tab, the other C0 controls, DEL and the C1
/// controls are written as escapes ("\\r", "\\n", "\\t", "\\xNN", "\\u0085"), so a
/// name from outside cannot split a line or forge one. Other bytes stay as they are.
std::string EscapeLogLineText(const std::string& text);

/// Width and height of the log viewer.
struct ViewerSize {
    int width = 0;
    int height = 0;
};

/// The viewer's size for a main window client area of clientWidth x clientHeight:
/// three quarters of each, at least 600 x 400.
ViewerSize LogViewerSize(int clientWidth, int clientHeight);
