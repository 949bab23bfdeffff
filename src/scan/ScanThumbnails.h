#pragma once
// How an image scan gets the thumbnail it stores with each picture. The scan only asks; the
// caller decides how thumbnails are made (decoding pictures needs an image library the scan
// does not link) and whether they are made ahead on other threads.

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

/// Thrown by a thumbnail maker for a file that is not a picture it can decode (a text file
/// named .jpg, an empty or cut file, an absurd size); what() says why. The scan stores no
/// row for it and names it in scan.log.
struct UnreadablePicture : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The thumbnail of one picture, or why it could not be made.
struct ThumbnailResult {
    bool exception = false;        ///< making it threw; `error` holds the text
    bool unknownException = false; ///< it threw something that is not a std::exception
    bool unreadable = false;       ///< the file is not a picture that decodes; `error` says why
    std::string error;
    std::vector<unsigned char> bytes; ///< empty when no thumbnail was made
};

/// Runs make and keeps its bytes, or what it threw, in a result.
template <typename Make>
ThumbnailResult CaptureThumbnail(Make&& make)
{
    ThumbnailResult r;
    try {
        r.bytes = make();
    } catch (const UnreadablePicture& e) {
        r.unreadable = true;
        r.error = e.what();
    } catch (const std::exception& e) {
        r.exception = true;
        r.error = e.what();
    } catch (...) {
        r.exception = true;
        r.unknownException = true;
    }
    return r;
}

/// One picture the import wants a thumbnail of.
struct ScanThumbnailJob {
    std::string path;   ///< UTF-8 path of the picture as found on disk
    bool asPng = false; ///< encode the thumbnail as PNG (else JPEG)
};

/// Hands the import its thumbnails strictly in list order.
class ScanThumbnailer {
public:
    virtual ~ScanThumbnailer() = default;
    /// The import is about to take jobs[first..] in order; a maker may start on them ahead.
    virtual void Begin(std::vector<ScanThumbnailJob> jobs, std::size_t first) = 0;
    /// The thumbnail of job `index` (asked for with first, first+1, ... in order).
    virtual ThumbnailResult Take(std::size_t index) = 0;
    /// No more thumbnails are wanted (the import ended or was canceled).
    virtual void End() = 0;
};

/// Makes each thumbnail when it is taken, on the scan's own thread, with one function:
/// given a picture's path and whether to encode PNG, the stored bytes (empty: stored without
/// a thumbnail). UnreadablePicture marks a file that is no picture; anything else it throws
/// is reported in the result.
class FunctionThumbnailer : public ScanThumbnailer {
public:
    using Maker = std::function<std::vector<unsigned char>(const std::string& path, bool asPng)>;
    explicit FunctionThumbnailer(Maker maker) : maker_(std::move(maker)) {}

    void Begin(std::vector<ScanThumbnailJob> jobs, std::size_t) override { jobs_ = std::move(jobs); }
    ThumbnailResult Take(std::size_t index) override
    {
        return CaptureThumbnail([&] { return maker_(jobs_.at(index).path, jobs_.at(index).asPng); });
    }
    void End() override { jobs_.clear(); }

private:
    Maker maker_;
    std::vector<ScanThumbnailJob> jobs_;
};
