#pragma once
#include <wx/iconbndl.h>

namespace platform {

/// The application icon's identifier, kept from the Windows resource it replaces.
inline constexpr int kAppIconId = 101;

/// The application icon (48, 64, 128 and 256 px) from the embedded file table;
/// empty when the pictures are missing or cannot be decoded.
wxIconBundle LoadAppIconBundle(int id = kAppIconId);

} // namespace platform
