#pragma once
#include <initializer_list>
#include <string>

/// The folder a folder chooser opens in: `current` (what its field holds) when that is a
/// folder that exists, else the first existing one of `defaults`, else the root folder. A
/// chooser given no folder opens on GTK's list of recent files, where a typed path comes
/// out garbled.
std::string FolderChooserStart(const std::string& current, std::initializer_list<std::string> defaults);
