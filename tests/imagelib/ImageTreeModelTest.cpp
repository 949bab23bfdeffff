/*
 * Checks how stored picture paths become the library tree, a flat list of nodes in which each one
 * refers to its parent by index. Describe turns a model into one short text per node, so a whole
 * tree is compared as a list, order included. Further tests cover how a path is cut down to the
 * root and how the root is looked up in the registry. Problems are gathered as issue texts while
 * the remaining paths are still handled.
 */
#include "library/ImageTreeModel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One node as "depth:label[path]" (F for a file), "-" for no payload; depth from the root.
std::vector<std::string> Describe(const ImageTreeModel& m)
{
    std::vector<std::string> out;
    for (const auto& n : m.nodes) {
        int depth = 0;
        // Climbs by parent index until it turns negative, which only the root has, so the root
        // gets 0 and "a/b.jpg" gets 2.
        for (int p = n.parent; p >= 0; p = m.nodes[p].parent) ++depth;
        std::string s = std::to_string(depth) + ":" + n.label;
        if (!n.hasPayload)
            s += "-";
        else
            s += std::string(n.isFile ? "F[" : "[") + n.path + "]";
        out.push_back(s);
    }
    return out;
}

TEST(ImageTreeModel, StoredPathsGiveTheseNodes)
{
    struct Case {
        const char* name;
        std::string root;
        std::vector<std::string> paths;
        std::vector<std::string> nodes;
        std::vector<std::string> issues;
    };
    // A folder's path ends with a slash and a file's does not. A folder node is made once and
    // reused: "2019" serves both pictures in the second case, although their stored prefixes
    // differ in case. The root and the "(No images found)" entry carry no payload.
    const std::vector<Case> cases = {
        {"sorted order, first mention creates folders",
         "/p/Pics",
         {"/p/Pics/a/b.jpg", "/p/Pics/a/c/d.jpg", "/p/Pics/a/e.jpg", "/p/Pics/top.PNG"},
         {"0:Lib-", "1:a[a/]", "2:b.jpgF[a/b.jpg]", "2:c[a/c/]", "3:d.jpgF[a/c/d.jpg]", "2:e.jpgF[a/e.jpg]",
          "1:top.PNGF[top.PNG]"},
         {}},
        {"prefix ignores case, names keep the stored case; trailing root separator",
         "/P/pics/",
         {"/p/Pics/2019/Summer/IMG_1.JPG", "/p/PICS/2019/x.jpg"},
         {"0:Lib-", "1:2019[2019/]", "2:Summer[2019/Summer/]", "3:IMG_1.JPGF[2019/Summer/IMG_1.JPG]",
          "2:x.jpgF[2019/x.jpg]"},
         {}},
        {"root plus separator and empty text are reported",
         "/p/Pics",
         {"", "/p/Pics/", "/p/Pics/ok.jpg"},
         {"0:Lib-", "1:ok.jpgF[ok.jpg]"},
         {"empty storedPath in DB (skipping)",
          "relative conversion produced empty path; full='/p/Pics/' root='/p/Pics'"}},
        {"no root: paths stay absolute with the root separator as a folder",
         "",
         {"/x/y.jpg"},
         {"0:Lib-", "1:/[//]", "2:x[//x/]", "3:y.jpgF[/x/y.jpg]"},
         {}},
        {"empty library", "/p/Pics", {}, {"0:Lib-", "1:(No images found)-"}, {}},
    };
    for (const Case& c : cases) {
        const ImageTreeModel m = BuildImageTreeModel("Lib", c.root, c.paths);
        EXPECT_EQ(Describe(m), c.nodes) << c.name;
        EXPECT_EQ(m.issues, c.issues) << c.name;
        // The root's children are to be expanded only when there is a picture, so the placeholder
        // of an empty library does not count.
        const bool anyFile = std::any_of(m.nodes.begin(), m.nodes.end(), [](auto& n) { return n.isFile; });
        EXPECT_EQ(m.expandRootChildren, anyFile) << c.name;
    }
}

TEST(ImageTreeModel, PathOutsideTheRootHangsUnderDotDot)
{
    pictavo_test::TempDir dir;
    const std::string root = dir.file("Pics");
    std::filesystem::create_directories(root);
    // The picture itself is never created. Its nodes keep the leading ".." in their paths, so each
    // still resolves from the root.
    const ImageTreeModel m = BuildImageTreeModel("Lib", root, {dir.file("Other/x.jpg")});
    EXPECT_EQ(Describe(m), (std::vector<std::string>{"0:Lib-", "1:..[../]", "2:Other[../Other/]",
                                                     "3:x.jpgF[../Other/x.jpg]"}));
}

TEST(ImageTreeModel, RelativeToRoot)
{
    EXPECT_EQ(makeRelativeToRoot("", "/a/B.jpg"), "/a/B.jpg");
    // The root is matched without regard to case, yet the rest keeps its own: "/a/B" is cut off,
    // and "./c//D.jpg" is tidied to "c/D.jpg".
    EXPECT_EQ(makeRelativeToRoot("/A/b", "/a/B/./c//D.jpg"), "c/D.jpg");
    EXPECT_EQ(makeRelativeToRoot("/A/b/", "/a/b/c/D.jpg"), "c/D.jpg");
}

TEST(ImageTreeModel, RootFromRegistry)
{
    // Shared by all the calls below. "Lib" adds nothing, and the other three add one text each, so
    // index 2 belongs to "Bad".
    std::vector<std::string> issues;
    const LibraryDirectory map = LibraryDirectory::FromRegistry(nlohmann::json{
        {"Lib", {{"filename", "Lib.db"}, {"source_folder", "/p"}}}, {"Bad", {{"source_folder", 3}}}});
    EXPECT_EQ(ImageTreeRootFromMap(&map, "Lib", issues), "/p");
    EXPECT_TRUE(issues.empty());
    EXPECT_EQ(ImageTreeRootFromMap(&map, "None", issues), "");
    EXPECT_EQ(ImageTreeRootFromMap(nullptr, "Lib", issues), "");
    EXPECT_EQ(ImageTreeRootFromMap(&map, "Bad", issues), "");
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0], "library root is empty for db 'None'");
    // Only the start is compared; the detail after it is left open.
    EXPECT_EQ(issues[2].rfind("failed reading mapping for db 'Bad': ", 0), 0u);
}

} // namespace
