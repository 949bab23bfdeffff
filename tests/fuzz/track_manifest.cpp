// ptv_tracks.json travels with exported shows and may be edited or truncated by hand.

#include "FuzzSupport.h"

#include "export/TrackManifest.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using fuzzsupport::Check;

// Stores the fuzzer's bytes as a show folder's track manifest, then runs the three readers over it
// and holds their results against each other. The folder path is the same for each input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string folder = fuzzsupport::Root() + "/show";
    // Also makes the show folder itself, which the write below needs; a folder left by an earlier
    // input is no error.
    std::filesystem::create_directories(folder + "/audio");
    fuzzsupport::WriteBytes(folder + "/" + kTrackManifestName, bytes);

    std::map<std::string, std::string> names;
    const bool readNames = ReadTrackDisplayNames(folder, names);
    // Checked both ways: a failed read must leave the map empty too.
    Check(readNames == !names.empty(), "success means at least one name");
    for (const auto& [file, display] : names)
        Check(!file.empty() && !display.empty(), "names and display texts are not empty");

    std::vector<std::string> order;
    const bool readOrder = loadTrackOrder(folder, order);
    Check(readOrder == !order.empty(), "success means at least one song");
    for (const auto& name : order) Check(!name.empty(), "song names are not empty");

    std::vector<std::string> listed;
    ListTrackOrder(folder, listed);
    // After a failed order read the listing goes unchecked.
    if (readOrder) Check(listed == order, "the listing follows the manifest");
    return 0;
}
