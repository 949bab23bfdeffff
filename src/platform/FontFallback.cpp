#include "platform/FontFallback.h"

#include <wx/fontenum.h>
#include <wx/string.h>

#include <map>

namespace {

wxString FallbackSansFace()
{
    // Faces a Linux desktop commonly has; "Sans" is fontconfig's generic alias.
    static const char* const candidates[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans",
                                             "Nimbus Sans", "Arial",           "Sans"};
    for (const char* face : candidates)
        if (wxFontEnumerator::IsValidFacename(face)) return face;
    return wxString();
}

} // namespace

wxFont platform::ResolveInstalledFont(const wxFont& font)
{
    if (!font.IsOk()) return wxFont(wxFontInfo(36).Family(wxFONTFAMILY_SWISS));
    const wxString face = font.GetFaceName();
    // Asking fontconfig is slow and faces do not come and go while the program runs.
    static std::map<wxString, bool> known;
    auto it = known.find(face);
    if (it == known.end())
        it = known.emplace(face, face.empty() || wxFontEnumerator::IsValidFacename(face)).first;
    if (it->second) return font;

    static const wxString fallback = FallbackSansFace();
    wxFont resolved(font);
    if (!fallback.empty()) {
        resolved.SetFaceName(fallback);
    } else {
        resolved = wxFont(wxFontInfo(font.GetFractionalPointSize())
                              .Family(wxFONTFAMILY_SWISS)
                              .Style(font.GetStyle())
                              .Weight(font.GetNumericWeight()));
    }
    return resolved;
}
