// show_builds.json sits in the per-user folder and is read at every start; a kill while it
// is written, a full disc or a hand edit can leave anything in it. Its reading must answer
// every text with a list of builds (none when it cannot tell), each naming its staging
// folder, since the clean-up acts on nothing else.

#include "FuzzSupport.h"

#include "show/ShowStaging.h"

#include <cstdint>
#include <string>
#include <vector>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<PendingShowBuild> builds = ParsePendingShowBuilds(text);
    for (const PendingShowBuild& b : builds) {
        Check(!b.stagingFolder.empty(), "every build names its staging folder");
        Check(b.kind == StagingKind::ShowBuild || b.kind == StagingKind::WorkFolderMove ||
                  b.kind == StagingKind::Unknown,
              "every build has a known kind");
    }
    Check(ParsePendingShowBuilds(text).size() == builds.size(), "a second reading gives the same builds");
    return 0;
}
