#pragma once
// Small text helpers every layer shares. Byte-wise and locale-free on purpose: the
// same text must give the same key or label whatever locale the process runs in.

#include <string>

/// Whole seconds as "HH:MM:SS": a negative count shows as "00:00:00" and hours widen past
/// 99 ("100:00:00"). Callers decide how a fraction becomes whole seconds (song lengths
/// round, elapsed times truncate).
std::string FormatHms(long long seconds);
