#pragma once
#include <cstddef>
#include <string>

/// One file carried inside the program, generated at build time from resources/.
struct EmbeddedResource {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

/// The table of embedded files, ended by a record with a null name.
extern const EmbeddedResource kEmbeddedResources[];

/// The embedded file called name ("mysplash_png"), or nullptr.
const EmbeddedResource* FindEmbeddedResource(const std::string& name);
