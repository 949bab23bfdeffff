#pragma once
// Colour settings as texts: "#RRGGBB" (a number sign and six upper-case hex digits).
#include <cstdint>
#include <optional>
#include <string>

/// An opaque colour.
struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RgbColour& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

/// Reads "#RRGGBB" or "#RGB" (either letter case, surrounding blanks ignored) and
/// "rgb(r, g, b)" with components 0..255; nothing for an empty or other text.
std::optional<RgbColour> ParseColourText(const std::string& text);

/// The stored form of a colour: "#RRGGBB" with upper-case digits.
std::string FormatColourText(const RgbColour& colour);
