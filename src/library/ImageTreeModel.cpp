/*
 * Turns a flat list of stored image paths into a tree held in one vector, where parents are
 * indices. BuildImageTreeModel makes each path relative to the library root, splits it, and finds
 * or creates its folders through a map from folder key to node index. Plain text handling covers
 * the usual path; the file system is consulted just for paths that fail the prefix test against
 * the root. A path that cannot be used becomes an issue text and the build goes on with the next
 * one.
 */
#include "library/ImageTreeModel.h"

#include "core/ScanLog.h"
#include "core/TextUtil.h"

#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// Whether a generic path text is already in lexical normal form, so the common case needs
// no path object at all.
bool LooksNormal(const std::string& p)
{
    // A false answer merely costs the slower conversion, so a doubtful text such as ".." may get
    // one although it is normal already. A wrong true would let an unnormalized path through.
    // Separators are expected to be "/".
    if (p.empty() || p == "." || p == "..") return p.empty();
    if (p.find("//") != std::string::npos) return false;
    if (p.compare(0, 2, "./") == 0 || p.compare(0, 3, "../") == 0) return false;
    if (p.find("/./") != std::string::npos || p.find("/../") != std::string::npos) return false;
    const std::size_t n = p.size();
    if ((n >= 2 && p.compare(n - 2, 2, "/.") == 0) || (n >= 3 && p.compare(n - 3, 3, "/..") == 0))
        return false;
    return true;
}

// The path made lexically normal, generic form ("/" separators), as UTF-8.
std::string NormalGeneric(const std::string& p)
{
    if (LooksNormal(p)) return p;
    return fs::u8path(p).lexically_normal().generic_u8string();
}

// The elements of a path as the standard path iteration gives them on this system: a root
// "/" of its own, the names, and one empty element for a trailing separator.
void SplitElements(const std::string& p, std::vector<std::string>& out)
{
    // Cleared rather than replaced, so the vector keeps its capacity from path to path. "/a//b/"
    // gives "/", "a", "b" and an empty element.
    out.clear();
    std::size_t i = 0;
    if (!p.empty() && p[0] == '/') {
        out.emplace_back("/");
        while (i < p.size() && p[i] == '/') ++i;
    }
    while (i < p.size()) {
        std::size_t j = p.find('/', i);
        if (j == std::string::npos) {
            out.emplace_back(p.substr(i));
            return;
        }
        out.emplace_back(p.substr(i, j - i));
        while (j < p.size() && p[j] == '/') ++j;
        if (j == p.size()) {
            out.emplace_back();
            return;
        }
        i = j;
    }
}

// The root in the two forms the prefix test needs, made once per build.
struct RootForms {
    std::string normal; ///< lexically normal, generic
    std::string lower;  ///< ASCII lower case, ending in "/" (unless empty)
};

RootForms MakeRootForms(const std::string& root)
{
    RootForms f;
    f.normal = NormalGeneric(root);
    f.lower = AsciiLower(f.normal);
    // The closing "/" makes the prefix test stop at a folder boundary: without it the root "/pics"
    // would also match "/pics2/a.jpg".
    if (!f.lower.empty() && f.lower.back() != '/') f.lower += '/';
    return f;
}

std::string RelativeToRoot(const std::string& root, const RootForms& forms, const std::string& stored,
                           std::vector<std::string>* issues)
{
    if (root.empty()) return stored;
    try {
        const std::string normalStored = NormalGeneric(stored);
        // Case-blind prefix test; the rest keeps the stored letter case.
        const std::string& lr = forms.lower;
        bool prefix = normalStored.size() >= lr.size();
        // Folding is ASCII only, so other letters must match byte for byte. It keeps the length,
        // so positions in the folded root and the stored path correspond.
        for (std::size_t k = 0; prefix && k < lr.size(); ++k)
            if (AsciiLower(normalStored[k]) != lr[k]) prefix = false;
        if (prefix) {
            // Cuts by the root's length without the added "/", then drops the separator: with the
            // root "/pics", "/Pics/a/B.jpg" leaves "/a/B.jpg" and then "a/B.jpg".
            std::string rest = normalStored.substr(std::min(forms.normal.size(), normalStored.size()));
            if (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
            return rest;
        }
        // The texts differ, but both may still lead to the same place, for instance through a
        // symbolic link. Resolving them reads the disk, which is why it comes second.
        std::error_code ec1, ec2;
        const fs::path s = fs::weakly_canonical(fs::u8path(stored), ec1);
        const fs::path r = fs::weakly_canonical(fs::u8path(root), ec2);
        if (ec1 || ec2) return stored;
        const fs::path rel = s.lexically_relative(r);
        // Empty means no relative path exists, as between two Windows drives; the stored path is
        // then kept whole.
        if (rel.empty()) return stored;
        return rel.generic_u8string();
    } catch (const std::exception& e) {
        if (issues) issues->push_back(std::string("makeRelativeToRoot exception: ") + e.what());
        return stored;
    } catch (...) {
        if (issues) issues->push_back("makeRelativeToRoot unknown exception");
        return stored;
    }
}

} // namespace

std::string makeRelativeToRoot(const std::string& root, const std::string& storedPath,
                               std::vector<std::string>* issues)
{
    return RelativeToRoot(root, MakeRootForms(root), storedPath, issues);
}

void LogTreeFolderIssue(const std::string& text)
{
    AppendScanLog("tree folder issue: " + text);
}

std::string ImageTreeRootFromMap(const LibraryDirectory* map, const std::string& libraryName,
                                 std::vector<std::string>& issues)
{
    // A null map, an empty name and an unknown library all end as a null entry, and so as the
    // "library root is empty" issue below.
    const LibraryEntry* entry = map && !libraryName.empty() ? map->Find(libraryName) : nullptr;
    if (entry && entry->isObject && entry->source == LibraryEntry::Source::NotText) {
        issues.push_back("failed reading mapping for db '" + libraryName + "': source_folder is not text");
        return {};
    }
    const std::string* folder = entry ? entry->Folder() : nullptr;
    const std::string root = folder ? *folder : std::string();
    if (root.empty()) issues.push_back("library root is empty for db '" + libraryName + "'");
    return root;
}

ImageTreeModel BuildImageTreeModel(const std::string& libraryName, const std::string& root,
                                   const std::vector<std::string>& storedPaths)
{
    ImageTreeModel model;
    model.nodes.reserve(storedPaths.size() + storedPaths.size() / 8 + 2);
    model.nodes.push_back(ImageTreeNode{libraryName, std::string(), false, false, -1});

    const RootForms forms = MakeRootForms(root);
    std::unordered_map<std::string, int> folders; // folder key -> node index
    folders.reserve(storedPaths.size() / 4 + 16);
    folders.emplace(std::string(), 0);

    std::vector<std::string> elements;
    std::string key;
    for (const std::string& stored : storedPaths) {
        if (stored.empty()) {
            model.issues.push_back("empty storedPath in DB (skipping)");
            continue;
        }
        try {
            const std::string rel = RelativeToRoot(root, forms, stored, &model.issues);
            // Happens when the stored path is the root itself with a trailing separator, such as
            // "/pics/" under "/pics".
            if (rel.empty()) {
                model.issues.push_back("relative conversion produced empty path; full='" +
                                       NormalGeneric(stored) + "' root='" + root + "'");
                continue;
            }
            const std::string normalRel = NormalGeneric(rel);
            SplitElements(rel, elements);
            key.clear();
            int parent = 0;
            for (std::size_t e = 0; e < elements.size(); ++e) {
                const std::string& seg = elements[e];
                // A trailing separator leaves an empty last element, so "a/b/" creates the folders
                // a and b but no file node.
                if (seg.empty() || seg == ".") {
                    model.issues.push_back("skipping empty/'.' segment in rel='" + normalRel + "'");
                    continue;
                }
                if (e + 1 == elements.size()) {
                    // Files are not looked up first, so a path stored twice gets two nodes.
                    model.nodes.push_back(ImageTreeNode{seg, normalRel, true, true, parent});
                    ++model.fileCount;
                    continue;
                }
                // The key holds the whole way down, "a/" and then "a/b/", so folders of the same
                // name under different parents stay apart.
                key += seg;
                key += '/';
                auto it = folders.find(key);
                if (it != folders.end()) {
                    parent = it->second;
                    continue;
                }
                // Taken before the append, so it is the new node's own position. Its parent
                // already exists, which keeps parents ahead of children.
                const int index = static_cast<int>(model.nodes.size());
                model.nodes.push_back(ImageTreeNode{seg, key, false, true, parent});
                ++model.folderCount;
                folders.emplace(key, index);
                parent = index;
            }
        } catch (const std::exception& ex) {
            // Folder nodes created before the exception stay in the tree.
            model.issues.push_back("exception processing storedPath='" + stored + "': " + ex.what());
        } catch (...) {
            model.issues.push_back("unknown exception processing storedPath='" + stored + "'");
        }
    }

    // Files are counted, not nodes: skipped paths can leave folders behind, and the placeholder is
    // added under the root even then.
    if (model.fileCount > 0) {
        model.expandRootChildren = true;
    } else {
        model.nodes.push_back(ImageTreeNode{kNoImagesFoundLabel, std::string(), false, false, 0});
        model.expandRootChildren = false;
    }
    return model;
}
