/*
 * Returns the first existing folder among the current path and the defaults, in that order.
 */
#include "core/FolderChooserStart.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsFolder(const std::string& path)
{
    // With ec, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::u8path(path), ec);
}

} // namespace

std::string FolderChooserStart(const std::string& current, std::initializer_list<std::string> defaults)
{
    if (IsFolder(current)) return current;
    for (const std::string& folder : defaults)
        if (IsFolder(folder)) return folder;
    return "/";
}
