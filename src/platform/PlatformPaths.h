#pragma once
#include <string>

namespace platform {

/// The per-user configuration root: $XDG_CONFIG_HOME, else ~/.config.
std::string UserConfigDir();
/// The user's documents folder: XDG_DOCUMENTS_DIR (env or user-dirs.dirs), else ~/Documents.
std::string DocumentsDir();
/// The user's home folder ($HOME, else the password database).
std::string HomeDir();

} // namespace platform
