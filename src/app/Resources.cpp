/*
 * Scans the embedded table by exact name; the first match wins.
 */
#include "app/Resources.h"

const EmbeddedResource* FindEmbeddedResource(const std::string& name)
{
    for (const EmbeddedResource* r = kEmbeddedResources; r->name != nullptr; ++r) {
        if (name == r->name) return r;
    }
    return nullptr;
}
