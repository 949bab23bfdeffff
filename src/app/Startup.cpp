#include "app/Startup.h"

#include "app/Resources.h"
#include "core/AppFolders.h"
#include "core/Defaults.h"
#include "platform/PlatformPaths.h"
#include "platform/SingleInstance.h"

#include <png.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

bool ReadSplashScreenSetting(const std::string& path, bool& value)
{
    try {
        std::error_code ec;
        if (!fs::exists(fs::u8path(path), ec)) return false;
        std::ifstream in(fs::u8path(path));
        if (!in) return false;
        const nlohmann::json root = nlohmann::json::parse(in);
        if (!root.is_object()) return false;
        auto it = root.find("showSplashScreen");
        if (it == root.end() || !it->is_boolean()) return false;
        value = it->get<bool>();
        return true;
    } catch (...) {
        return false;
    }
}

bool SplashScreenWanted()
{
    // The per-user folder is not created just to peek at one key.
    bool wanted = true;
    ReadSplashScreenSetting(platform::UserConfigDir() + "/Pictavo/settings.json", wanted);
    return wanted;
}

namespace {

struct FreeBuffer {
    void operator()(unsigned char* p) const { std::free(p); }
};
/// A buffer a wxImage can take over: it frees its data with free.
using ImageBuffer = std::unique_ptr<unsigned char, FreeBuffer>;

ImageBuffer NewImageBuffer(std::size_t bytes)
{
    return ImageBuffer(static_cast<unsigned char*>(std::malloc(bytes)));
}

/// A picture decoded apart from the toolkit: its colours and its opacity, row by row.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    ImageBuffer rgb;
    ImageBuffer alpha;
};

/// Decodes a PNG file held in memory; an empty picture when it cannot.
DecodedPicture DecodePng(const unsigned char* data, std::size_t size)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return {};
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    const std::size_t pixels = std::size_t(png.width) * png.height;
    DecodedPicture picture{int(png.width), int(png.height), NewImageBuffer(pixels * 3),
                           NewImageBuffer(pixels)};
    if (!picture.rgb || !picture.alpha) return {};
    unsigned char* const rgb = picture.rgb.get();
    unsigned char* const alpha = picture.alpha.get();
    bool opaque = true;
    for (std::size_t i = 0; i < pixels; ++i) {
        std::memcpy(rgb + i * 3, &rgba[i * 4], 3);
        alpha[i] = rgba[i * 4 + 3];
        opaque = opaque && alpha[i] == 255;
    }
    // An opacity that is full everywhere says nothing, and a picture without one is drawn
    // as it is, where one with it is converted on every paint.
    if (opaque) picture.alpha.reset();
    return picture;
}

DecodedPicture DecodeSplash()
{
    const EmbeddedResource* r = FindEmbeddedResource("mysplash_png");
    if (!r || !r->data || r->size == 0) return {};
    return DecodePng(r->data, r->size);
}

std::future<DecodedPicture>& SplashDecode()
{
    static std::future<DecodedPicture> decode;
    return decode;
}

} // namespace

void BeginSplashDecode()
{
    try {
        SplashDecode() = std::async(std::launch::async, DecodeSplash);
    } catch (const std::system_error&) {
        // No thread to spare: LoadSplashBitmap decodes the picture itself.
    }
}

wxBitmap LoadSplashBitmap()
{
    DecodedPicture picture;
    try {
        std::future<DecodedPicture>& started = SplashDecode();
        picture = started.valid() ? started.get() : DecodeSplash();
    } catch (const std::exception&) {
        return wxBitmap(); // out of memory: the program starts without its splash
    }
    if (picture.width <= 0 || picture.height <= 0) return wxBitmap();
    wxImage image(picture.width, picture.height, picture.rgb.release());
    if (picture.alpha) image.SetAlpha(picture.alpha.release());
    if (!image.IsOk()) return wxBitmap();
    return wxBitmap(image);
}

std::string GetDocumentsSubfolder(const wxString& sub)
{
    const std::string base = platform::DocumentsDir() + "/" + defaults::kDocumentsRootName;
    std::error_code ec;
    fs::create_directories(fs::u8path(base), ec);
    if (sub.empty()) return base;
    const std::string path = base + "/" + sub.utf8_string();
    fs::create_directories(fs::u8path(path), ec);
    return path;
}

bool CheckSingleInstance(const platform::SingleInstanceGuard& guard)
{
    if (guard.state() != platform::SingleInstanceGuard::State::AlreadyRunning) return true;
    std::fprintf(stderr, "%s\n", kAlreadyRunningMessage);
    std::fflush(stderr);
    wxMessageBox(wxString::FromUTF8(kAlreadyRunningMessage), "Pictavo", wxOK | wxICON_INFORMATION | wxCENTRE,
                 nullptr);
    return false;
}
