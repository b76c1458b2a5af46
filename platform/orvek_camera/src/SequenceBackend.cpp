// Picture sequences as cameras: folders of pictures and video files played through OpenCV, one picture per
// sample, for demonstrations and tests without a camera.

#include <orvek/camera/Backends.h>

#include <orvek/core/Exception.h>
#include <orvek/cv/Mat.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace orvek::camera {

namespace fs = std::filesystem;

namespace {

// Decides by the file extension alone, ignoring case, so "A.PNG" matches and a file without an
// extension never does; the content is not checked, so a broken file named ".png" is still taken.
bool isPicture(const fs::path& file)
{
    static const std::set<std::string> suffixes = {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff",
                                                   ".ppm", ".pgm", ".pbm", ".pnm"};
    std::string suffix = file.extension().string();
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffixes.count(suffix) != 0;
}

// The name of an entry: its last path component, also when the entry ends in a separator.
std::string nameOf(const std::string& entry)
{
    fs::path path(entry);
    // For "/x/walk/" the filename is empty, so the parent "/x/walk" is used and the name becomes
    // "walk".
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    return path.filename().string();
}

// Video files are read by FFmpeg, or by OpenCV's own reader of motion-JPEG files. The other readers that OpenCV
// would try (camera pipelines, numbered picture files) only fill the log with their complaints about a file.
bool openVideoFile(::cv::VideoCapture& video, const std::string& file)
{
    // The readers are tried in this order and the first one that opens the file wins.
    for (const int reader : {::cv::CAP_FFMPEG, ::cv::CAP_OPENCV_MJPEG}) {
        if (video.open(file, reader)) {
            return true;
        }
    }
    return false;
}

// cameras() keeps the existing entries in listed_, and open() takes a position in that list, so
// cameras() must come first. open() checks the source and reads one picture to learn the size.
// start() rewinds, and sample() hands out one picture per call until the end.
class SequenceBackend : public Backend {
public:
    // Entries are kept in the given order and are not checked until cameras() runs.
    explicit SequenceBackend(const core::StringList& entries) : entries_(entries.begin(), entries.end()) {}

    core::StringList cameras() override
    {
        // The list is rebuilt on each call, so a position always refers to the latest list.
        listed_.clear();
        core::StringList names;
        for (const std::string& entry : entries_) {
            std::error_code error;
            // With an error_code a missing entry sets the error instead of throwing, and it is
            // left out. Entries that are neither folders nor regular files are left out as well.
            const auto status = fs::status(entry, error);
            if (!error && (fs::is_directory(status) || fs::is_regular_file(status))) {
                listed_.push_back(entry);
                // Entries with the same last component get equal names; their positions still tell
                // them apart.
                names.append(nameOf(entry));
            }
        }
        return names;
    }

    void open(int index) override
    {
        // close() clears source_, so after a failed open below nothing counts as open and start()
        // refuses.
        close();
        if (index < 0 || index >= static_cast<int>(listed_.size())) {
            throw core::Exception("No picture sequence at position " + std::to_string(index) + ".");
        }
        const std::string& entry = listed_[static_cast<std::size_t>(index)];
        std::error_code error;
        // On an error is_directory yields false, so the entry goes to openVideo, which throws if
        // it cannot play it.
        if (fs::is_directory(entry, error)) {
            openFolder(entry);
        } else {
            openVideo(entry);
        }
        // source_ is set only after openFolder or openVideo has succeeded.
        source_ = entry;
    }

    void close() override
    {
        stop();
        source_.reset();
        pictures_.clear();
        video_.release();
        // Resetting the format makes currentFormat and formats report nothing until the next open.
        format_ = Format();
    }

    void start() override
    {
        if (!source_) {
            throw core::Exception("No picture sequence open.");
        }
        // Every start plays the sequence from its beginning.
        next_ = 0;
        // An empty list means a video, because openFolder throws on a folder without pictures.
        if (pictures_.empty()) {
            // The capture opened by openVideo was local, so every start opens the file anew.
            // Releasing it first makes a second start rewind to the first frame.
            video_.release();
            if (!openVideoFile(video_, *source_)) {
                throw core::Exception("Cannot play the video " + *source_ + ".");
            }
        }
        running_ = true;
    }

    // Only the flag changes: an open video capture stays open until the next start or close.
    void stop() override { running_ = false; }

    // The flag is ignored because the list holds the single format either way, and it is empty
    // while nothing is open.
    core::Vector<Format> formats(bool) override
    {
        return source_ ? core::Vector<Format>{format_} : core::Vector<Format>();
    }

    void setFormat(int id) override
    {
        // Only the one format's id (0) is accepted, and nothing changes because it is already
        // current.
        if (!source_ || id != format_.id) {
            throw core::Exception("The picture sequence has no format " + std::to_string(id) + ".");
        }
    }

    Format currentFormat() override { return source_ ? format_ : Format(); }

    core::image::Image sample() override
    {
        // A sequence that is not running gives empty images, as does one past its last picture or
        // frame; it never loops.
        if (!running_) {
            return core::image::Image();
        }
        ::cv::Mat picture;
        if (!pictures_.empty()) {
            if (next_ >= pictures_.size()) {
                return core::image::Image();
            }
            // next_ moves on before the read, so after an unreadable picture throws, the next
            // sample continues with the following file.
            const fs::path& file = pictures_[next_++];
            // Pictures are decoded one per sample. IMREAD_COLOR gives three channels in blue,
            // green, red order even for grey files; only the first picture's size went into
            // format_.
            picture = ::cv::imread(file.string(), ::cv::IMREAD_COLOR);
            if (picture.empty()) {
                throw core::Exception("Cannot read the picture " + file.string() + ".");
            }
        } else if (!video_.read(picture) || picture.empty()) {
            return core::image::Image();
        }
        return orvek::cv::fromMat(picture);
    }

private:
    void openFolder(const std::string& folder)
    {
        std::vector<fs::path> pictures;
        std::error_code error;
        // Each step reports errors into error, which ends the loop and is thrown below. A failing
        // is_regular_file also sets error.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file(error) && isPicture(it->path())) {
                pictures.push_back(it->path());
            }
        }
        if (error) {
            throw core::Exception("Cannot read the folder " + folder + ": " + error.message() + ".");
        }
        // Sorting compares file names byte by byte: "frame_01.png" < "frame_02.png" <
        // "frame_03.bmp", but "10.png" comes before "2.png".
        std::sort(pictures.begin(), pictures.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
        if (pictures.empty()) {
            throw core::Exception("The folder " + folder + " holds no pictures.");
        }
        // The first picture is decoded once here only to learn the width and height.
        const ::cv::Mat first = ::cv::imread(pictures.front().string(), ::cv::IMREAD_COLOR);
        if (first.empty()) {
            throw core::Exception("Cannot read the picture " + pictures.front().string() + ".");
        }
        // The members are changed only after every check has passed.
        pictures_ = std::move(pictures);
        format_ = Format{0, first.cols, first.rows, "BGR3"};
    }

    void openVideo(const std::string& file)
    {
        ::cv::VideoCapture video;
        ::cv::Mat first;
        // The first frame gives the size; this local capture is dropped at return, and start()
        // opens the file again.
        if (!openVideoFile(video, file) || !video.read(first) || first.empty()) {
            throw core::Exception("Cannot play the video " + file + ".");
        }
        format_ = Format{0, first.cols, first.rows, "BGR3"};
    }

    std::vector<std::string> entries_;
    /// The existing entries of the last cameras() list, in its order.
    std::vector<std::string> listed_;
    /// The entry open now.
    std::optional<std::string> source_;
    /// The pictures of an open folder, in name order; empty for a video.
    std::vector<fs::path> pictures_;
    ::cv::VideoCapture video_;
    // Position of the next picture in pictures_; a video does not use it.
    std::size_t next_ = 0;
    Format format_;
    bool running_ = false;
};

} // namespace

std::unique_ptr<Backend> makeSequenceBackend(const core::StringList& entries)
{
    return std::make_unique<SequenceBackend>(entries);
}

// An unset variable gives an empty list. The value is split at ':' and empty pieces are dropped,
// so "/a/b::/c/:" gives "/a/b" and "/c/", keeping the trailing separator, which nameOf handles.
core::StringList sequenceEntriesFromEnvironment()
{
    core::StringList entries;
    const char* value = std::getenv("VANVIEW_CAMERA_SEQUENCES");
    if (!value) {
        return entries;
    }
    for (const std::string& entry : core::split(value, ':')) {
        if (!entry.empty()) {
            entries.append(entry);
        }
    }
    return entries;
}

} // namespace orvek::camera
