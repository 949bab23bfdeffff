#pragma once
#include <wx/colour.h>
#include <wx/font.h>

#include <string>
#include <vector>

/// The default slide font: "Segoe UI", 36 points, default family, normal style and weight.
wxFont MakeDefaultTriviaFont();

/// The trivia wizard's settings record, shared by its three pages and the generation run.
struct TriviaSettings {
    std::string textFile;
    std::string backgroundImage;
    std::string rootFolder;
    std::string subject = "General";
    std::string outputFolder;
    std::string pattern = "trivia-${num}.png";
    int width = 1920;
    int height = 1080;
    int margin = 80;
    wxColour textColour = wxColour(255, 255, 255, 255);
    wxColour shadowColour = wxColour(0, 0, 0, 128);
    bool shadowEnabled = true;
    int shadowOffset = 3;
    wxFont font = MakeDefaultTriviaFont();
    int maxEntries = 20;
    int hAlign = 3;
    int vAlign = 3;
    bool randomizePerImage = true;
    int seed = 12345;
    std::vector<std::string> entries;
    bool subjectFromFile = false;
    std::vector<std::string> files;
    bool batchMode = false;
    int bgPercent = 30;
};
