#include "platform/AppIcon.h"

#include "app/Resources.h"

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstring>

namespace platform {

namespace {
// The table is generated into the library itself, so walk it here rather than
// through the application's lookup (this room must link without src/app).
const EmbeddedResource* FindRecord(const char* name)
{
    for (const EmbeddedResource* r = kEmbeddedResources; r->name != nullptr; ++r)
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}
} // namespace

wxIconBundle LoadAppIconBundle(int id)
{
    wxIconBundle bundle;
    if (id != kAppIconId) return bundle;
    static const char* const kRecords[] = {"icon_48_png", "icon_64_png", "icon_128_png", "icon_256_png"};
    for (const char* name : kRecords) {
        const EmbeddedResource* r = FindRecord(name);
        if (!r || !r->data || r->size == 0) continue;
        wxMemoryInputStream in(r->data, r->size);
        wxImage image(in, wxBITMAP_TYPE_PNG);
        if (!image.IsOk()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        if (icon.IsOk()) bundle.AddIcon(icon);
    }
    return bundle;
}

} // namespace platform
