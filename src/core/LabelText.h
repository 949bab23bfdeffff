#pragma once
#include <string>
#include <string_view>

/// A text as the label of a button or a menu item must be written for the toolkit to show it
/// as it is: the toolkit reads a lone '&' as the mark of the next letter's keyboard shortcut
/// and drops it ("Disable Unique & Add" would show as "Disable Unique  Add"), so each '&' is
/// doubled.
std::string EscapeLabelMnemonics(std::string_view text);
