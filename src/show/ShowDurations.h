#pragma once
// The arithmetic between a video's length and its slides: how many slides fill a
// duration, and how long a number of slides lasts with the transition overlap.

/// The transition overlap in seconds: the set length capped at 30, or 0 when
/// transitions are off (switched off, mode "None" or no length).
double EffectiveTransitionFor(bool useTransitions, int transitionMode, double transitionSeconds);

/// The fewest slides of imageSeconds each, overlapping by transitionSeconds, that last
/// at least totalSeconds (so the pictures cover the whole video); 0 when either length
/// is below one second.
int ComputeImagesNeeded(int totalSeconds, int imageSeconds, double transitionSeconds);

/// Whole seconds that count slides last: each slide imageSeconds, neighbours
/// overlapping by transitionSeconds when transitions are active (rounded half away
/// from zero); 0 for no slides.
long long CalculatedDurationSeconds(int count, int imageSeconds, double transitionSeconds,
                                    bool transitionsActive);
