// databases.json lists the image libraries. A registry that cannot be read must be
// kept aside byte for byte, never lost, and replaced by a fresh one.

#include "FuzzSupport.h"

#include "core/DatabaseMap.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using fuzzsupport::Check;

// The private home has to be in place before the first input, because each run deletes and
// rewrites files beside the path GetDatabaseMapPath returns.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = GetDatabaseMapPath();
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    // Inputs share one process and one folder, so files from the previous input go first, the
    // ".corrupt" copy included; a leftover copy would fail the check that follows a good load.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("databases.json", 0) == 0) fs::remove(entry.path(), ec);
    fuzzsupport::WriteBytes(path, bytes);

    nlohmann::json out;
    const bool loaded = LoadDatabaseMap(out, "/fuzz/database");
    Check(out.is_object(), "the registry handed back is an object");
    if (loaded) {
        // parse throws on text that is not JSON, so claiming success for such bytes also stops the
        // run. Values are compared, so spacing and key order do not matter.
        Check(out == nlohmann::json::parse(bytes), "a loaded registry is the file's document");
        Check(!fs::exists(path + ".corrupt"), "a good registry is not set aside");
    } else {
        std::string kept;
        Check(fuzzsupport::ReadBytes(path + ".corrupt", kept), "a bad registry is kept aside");
        Check(kept == bytes, "the kept copy holds the bad bytes");
        Check(out.contains("_meta"), "a fresh registry replaces a bad one");
        std::string fresh;
        // accept tests syntax only and does not throw.
        Check(fuzzsupport::ReadBytes(path, fresh) && nlohmann::json::accept(fresh),
              "the fresh registry on disk is JSON");
    }
    return 0;
}
