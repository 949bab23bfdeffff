// Pictures come from any camera, phone or editor, and some files are cut short or damaged.
// The orientation reader walks the JPEG segments before the image data, from bytes in
// memory (the preview) and from a file (the viewer); it must answer every input with an
// orientation of 1..8 (upright when it cannot tell), and the two readings must agree.

#include "FuzzSupport.h"

#include "library/ExifOrientation.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fromBytes = ExifOrientationOfJpeg(data, size);
    Check(fromBytes >= 1 && fromBytes <= 8, "an orientation from bytes is 1..8");

    const std::string path = fuzzsupport::Root() + "/picture.jpg";
    fuzzsupport::WriteBytes(path, std::string(reinterpret_cast<const char*>(data), size));
    const int fromFile = ReadExifOrientation(path);
    Check(fromFile >= 1 && fromFile <= 8, "an orientation from a file is 1..8");
    // The file reader gives up after 64 segments; every segment takes at least two bytes,
    // so below that many bytes both readers walk the same segments.
    if (size <= 2 + 64 * 2) Check(fromBytes == fromFile, "bytes and file readings agree");

    Check(ExifOrientationSwapsSides(fromBytes) == (fromBytes >= 5), "quarter turns swap the sides");
    return 0;
}
