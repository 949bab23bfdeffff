#pragma once
// The image page's video length: the steps between whole seconds and the three duration
// spins.

/// A duration as the three spins show it.
struct SpinDuration {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

/// Whole seconds of a spin duration (negative parts count 0).
long long SpinDurationSeconds(const SpinDuration& d);

/// Splits whole seconds into hours, minutes (< 60) and seconds (< 60), carrying minutes
/// and seconds into hours; the result is held at maxHours:59:59 (negative gives 0:00:00).
SpinDuration SplitForSpins(long long totalSeconds, int maxHours);

/// A stored default such as 0 h 70 min carried into 1 h 10 min for the spins.
SpinDuration CarryIntoSpins(int hours, int minutes, int seconds, int maxHours);
