/*
 * Uses expat to check that a text is one complete XML document with the expected root element.
 */
#include "support/TestEnv.h"

#include <expat.h>

namespace pictavo_test {

bool IsWellFormedXml(const std::string& text, const std::string& root)
{
    struct State {
        std::string root;
        bool first = true;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) return false;
    XML_SetUserData(parser, &state);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char**) {
        auto* s = static_cast<State*>(data);
        // The root starts before its descendants, so the first call names it.
        if (s->first) s->root = name;
        s->first = false;
    });
    // The final 1 marks the end of input, so truncated or empty text fails.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok && state.root == root;
}

} // namespace pictavo_test
