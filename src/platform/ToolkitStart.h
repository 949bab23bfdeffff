#pragma once

namespace platform {

/// Called first thing in main, before the toolkit starts. On X11 the toolkit probes the
/// OpenGL driver while it starts, which loads the driver and its compiler (about 100 ms
/// of the start here) for a program that draws nothing with OpenGL; the probe is
/// skipped unless the user has chosen the toolkit's OpenGL behaviour themselves.
void PrepareToolkitStart();

/// Called once the toolkit has started: the environment is as the user gave it again,
/// so programs started from this one (a file manager, an editor) probe as they like.
void EndToolkitStart();

} // namespace platform
