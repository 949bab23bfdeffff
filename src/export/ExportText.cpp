/*
 * Gives export code a whole-file text writer that reports failure as false instead of throwing,
 * and a shared number format for songs.
 */
#include "export/ExportText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

bool WriteWholeTextFile(const std::string& path, const std::string& text)
{
    try {
        std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing and closing before the check lets a late write error count as failure.
        out.flush();
        out.close();
        return static_cast<bool>(out);
    } catch (...) {
        return false;
    }
}

std::string MarkerNumber(std::size_t number)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03zu", number);
    return buf;
}
