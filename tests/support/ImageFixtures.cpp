/*
 * Draws synthetic pictures with wxImage and encodes them in memory, for callers that want bytes,
 * single files or a whole folder of large JPEGs. The encoders throw when wxWidgets cannot save,
 * while the colour check reports through GoogleTest. The folder builder encodes a small set of
 * pictures on parallel threads and then spreads them over the requested names.
 */
#include "support/ImageFixtures.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace pictavo_test {

namespace {
// Looks before adding, so repeated calls register no second handler; wxImage takes ownership of
// the new objects.
void EnsureHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}
} // namespace

std::string MakeImageBytes(int width, int height, bool png, int seed)
{
    EnsureHandlers();
    wxImage image(width, height, false);
    unsigned char* px = image.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = px + (static_cast<std::size_t>(y) * width + x) * 3;
            // Ramps from 0 at the left edge to 255 at the right; the divisor falls back to 1 for a
            // one-pixel width. The seed's shift wraps at 256, so seed 7 adds 259, which acts as 3.
            p[0] = static_cast<unsigned char>((x * 255) / (width > 1 ? width - 1 : 1) + seed * 37);
            p[1] = static_cast<unsigned char>((y * 255) / (height > 1 ? height - 1 : 1) + seed * 11);
            // Blue is a checkerboard of 64-pixel squares, alternating between 0 and 128 before the
            // seed's shift.
            p[2] = static_cast<unsigned char>(((x / 64 + y / 64) % 2) * 128 + seed * 5);
        }
    }
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG))
        throw std::runtime_error("could not encode a test picture");
    std::string bytes(out.GetSize(), '\0');
    if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string MakeRedCornerJpegBytes(int width, int height)
{
    EnsureHandlers();
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Halves round down: a picture 5 pixels wide is red in columns 0 and 1 only.
            const bool corner = x < width / 2 && y < height / 2;
            image.SetRGB(x, y, corner ? 230 : 20, 20, corner ? 20 : 230);
        }
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_JPEG)) throw std::runtime_error("could not encode a test picture");
    std::string bytes(out.GetSize(), '\0');
    if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool IsRedAt(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), b = image.GetBlue(x, y);
    // The wide margins leave room for JPEG loss. EXPECT does not stop the test, so the caller
    // still gets an answer after a failure.
    EXPECT_TRUE((r > 150 && b < 100) || (b > 150 && r < 100))
        << "neither red nor blue at " << x << "," << y << ": " << r << "/" << b;
    return r > b;
}

void WriteImageFile(const std::string& path, int width, int height, bool png, int seed)
{
    WriteFile(path, MakeImageBytes(width, height, png, seed));
}

std::string EnsureEightMegapixelJpegs(const std::string& folder, std::size_t count)
{
    // Done before any thread starts, so the parallel MakeImageBytes calls only look handlers up
    // and never change wxWidgets' shared list.
    EnsureHandlers();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A few distinct pictures, copied under every name: decoding cost is what matters.
    const int distinct = 8;
    std::vector<std::string> encoded(distinct);
    bool needed = false;
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img_%04zu.jpg", i);
        // Only existence counts here, not content; a single missing name is enough to encode the
        // whole set again.
        if (!fs::exists(fs::path(folder) / name)) needed = true;
    }
    if (!needed) return folder;
    std::vector<std::thread> makers;
    // Each thread fills its own slot of a vector that is already full size, so no lock is needed;
    // k is captured by value because the loop goes on changing it.
    for (int k = 0; k < distinct; ++k)
        makers.emplace_back([&, k] { encoded[k] = MakeImageBytes(3264, 2448, false, k); });
    for (auto& t : makers) t.join();
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img_%04zu.jpg", i);
        const fs::path file = fs::path(folder) / name;
        // Files already present are kept. Number 10 gets picture 10 % 8 = 2.
        if (!fs::exists(file)) WriteFile(file.string(), encoded[i % distinct]);
    }
    return folder;
}

} // namespace pictavo_test
