#pragma once

namespace platform {

/// Starts loading the system's font configuration and font list on a thread of its own.
/// The toolkit loads them the first time it measures a text, which a start does while it
/// builds the window; loaded beforehand, while the toolkit starts, the window's thread only
/// finds them there. Called first thing in main; safe to call more than once.
void BeginFontConfigurationLoad();

} // namespace platform
