#pragma once
// The boxes and dialogs every part of the window shows the same way: a session's outcome
// and the event loop a progress dialog needs.
#include "core/SessionOutcome.h"

/// The message-box style of a session message's icon (FrameImageLibrary.cpp).
long SessionIconStyle(SessionMessage::Icon icon);
/// Shows a session outcome's message box, when it has one (no parent window).
void ShowSessionOutcome(const SessionOutcome& outcome);
/// Makes sure an event loop is active; call before creating a progress dialog (FrameCore.cpp).
void EnsureActiveEventLoop();
