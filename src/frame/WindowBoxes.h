#pragma once
// The boxes and dialogs every part of the window shows the same way: a session's outcome,
// the event loop a progress dialog needs, and a log viewer (WindowBoxes.cpp).
#include "core/SessionOutcome.h"

class wxDialog;
class wxWindow;

/// The message-box style of a session message's icon.
long SessionIconStyle(SessionMessage::Icon icon);
/// Shows a session outcome's message box, when it has one (no parent window).
void ShowSessionOutcome(const SessionOutcome& outcome);
/// Makes sure an event loop is active; call before creating a progress dialog.
void EnsureActiveEventLoop();
/// Shows a log viewer modally, sized to the window it opens over and centred on it.
void ShowLogViewer(wxDialog& viewer, const wxWindow& owner);
