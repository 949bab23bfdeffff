#pragma once
// A scan control for tests that only want a scan to run to its end: it never asks to stop,
// ignores progress and keeps the errors the scan reports. Header-only, so the support
// library itself stays free of program code.
#include "scan/ImageScan.h"

#include <string>
#include <vector>

namespace pictavo_test {

class QuietScanControl : public ScanControl {
public:
    bool CancelRequested() override { return false; }
    void Progress(int, const std::string&, const std::string&, const std::string&,
                  const std::string&) override
    {
    }
    void Error(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
};

} // namespace pictavo_test
