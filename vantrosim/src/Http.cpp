// The robot's HTTP program upload: "PUT /data/uploadProgram" with a JSON body {"name", "size", "data" (Base64)},
// answered with a JSON object whose "message" says what happened. The whole request must arrive within the time
// limit; the program is decoded as it arrives into a file beside its place, which takes its name once the whole
// body has been found right: memory does not grow with the upload.

#include "Json.h"
#include "Server.h"
#include "UploadBody.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

namespace vantrosim {

namespace {

constexpr std::size_t maxHeaderBytes = 16 * 1024;
constexpr std::size_t maxBodyBytes = 64 * 1024 * 1024;
const char* const uploadPath = "/data/uploadProgram";

struct Reply {
    int status = 200;
    std::string message;
};

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    default: return "Internal Server Error";
    }
}

void answer(int fd, const Reply& reply)
{
    const std::string body = json::Object().add("message", reply.message).str();
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    if (reply.status == 405) {
        response += "Allow: PUT\r\n";
    }
    response += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    std::string error;
    protocol::sendAll(fd, response.data(), response.size(), error);
}

enum class Received { Some, End, Late };

// Receives up to `room` bytes into `into` (`got` of them): Late once the deadline has passed, End at the end of the
// stream or on an error.
Received receive(int fd, char* into, std::size_t room, std::size_t& got,
                 std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const int left = protocol::millisecondsUntil(deadline);
        if (left == 0) {
            return Received::Late;
        }
        const protocol::Wait waited = protocol::waitFor(fd, -1, left);
        if (waited == protocol::Wait::Ready) {
            break;
        }
        if (waited != protocol::Wait::TimedOut) {
            return Received::End;
        }
    }
    const ssize_t received = ::recv(fd, into, room, 0);
    if (received <= 0) {
        return Received::End;
    }
    got = static_cast<std::size_t>(received);
    return Received::Some;
}

/// The file into which an upload's data is decoded: a new file in the upload folder under a name of its own, which
/// is removed unless it is kept under the program's name. Its name begins with a dot, which no program's name may,
/// and has a random part, so that no other upload (nor anyone else who writes to the folder) can name it.
class UploadFile : public UploadSink {
public:
    explicit UploadFile(const std::string& folder)
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            char part[17];
            std::snprintf(part, sizeof part, "%08x%08x", random(), random());
            path_ = folder + "/.upload-" + part + ".part";
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
        failed_ = fd_ < 0;
    }
    ~UploadFile() override
    {
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(path_.c_str());
        }
    }
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;

    void restart() override
    {
        if (!failed_ && (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)) {
            failed_ = true;
        }
    }
    void write(const std::uint8_t* bytes, std::size_t size) override
    {
        while (!failed_ && size > 0) {
            const ssize_t written = ::write(fd_, bytes, size);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                failed_ = true;
                break;
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    /// Gives the file the path `file` (replacing what is there); false when it could not be written or moved.
    bool keepAs(const std::string& file)
    {
        if (failed_) {
            return false;
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 || std::rename(path_.c_str(), file.c_str()) != 0) {
            ::unlink(path_.c_str());
            return false;
        }
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The decimal number of a header's value (digits only, no sign); -1 for anything else or a number beyond `limit`,
// which then stands for "too large" as `limit` + 1.
long long byteCount(const std::string& text, long long limit)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    long long value = 0;
    for (const char digit : text) {
        value = value * 10 + (digit - '0');
        if (value > limit) {
            return limit + 1;
        }
    }
    return value;
}

} // namespace

void Server::serveHttp(int fd, std::string buffer)
{
    // The whole request must arrive within the time limit, however slowly it trickles in.
    const auto deadline = std::chrono::steady_clock::now() + options_.requestTimeLimit;
    char chunk[16384];
    std::size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > maxHeaderBytes) {
            answer(fd, {400, "The request's header is too long"});
            return;
        }
        std::size_t got = 0;
        const Received received = receive(fd, chunk, sizeof chunk, got, deadline);
        if (received == Received::Late) {
            answer(fd, {408, "The request did not arrive within " + std::to_string(options_.requestTimeLimit.count())
                                 + " ms"});
        }
        if (received != Received::Some) {
            return;
        }
        buffer.append(chunk, got);
    }
    std::istringstream header(buffer.substr(0, headerEnd));
    std::string method, target, version;
    header >> method >> target >> version;
    std::string line;
    std::getline(header, line);
    long long length = -1;
    bool lengthSeen = false;
    bool lengthsDiffer = false;  // which one would count is not for us to guess
    bool expectContinue = false;
    while (std::getline(header, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string name = lower(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        if (name == "content-length") {
            const long long count = byteCount(value, static_cast<long long>(maxBodyBytes));
            lengthsDiffer = lengthsDiffer || (lengthSeen && count != length);
            length = count;
            lengthSeen = true;
        } else if (name == "expect" && lower(value) == "100-continue") {
            expectContinue = true;
        }
    }
    // A request through a proxy names the whole URL ("http://host[:port]/path"): the path is what follows the
    // host.
    std::string origin = target;
    if (lower(origin.substr(0, 7)) == "http://") {
        const std::size_t slash = origin.find('/', 7);
        origin = slash == std::string::npos ? std::string("/") : origin.substr(slash);
    }
    const std::string path = origin.substr(0, origin.find('?'));
    if (path != uploadPath) {
        answer(fd, {404, "Nothing is served at " + path});
        return;
    }
    if (method != "PUT") {
        answer(fd, {405, "Programs are uploaded with PUT"});
        return;
    }
    if (lengthsDiffer) {
        answer(fd, {400, "The request's Content-Length headers differ"});
        return;
    }
    if (length < 0) {
        answer(fd, {411, "The upload needs a Content-Length"});
        return;
    }
    if (static_cast<unsigned long long>(length) > maxBodyBytes) {
        answer(fd, {413, "The upload is larger than " + std::to_string(maxBodyBytes) + " bytes"});
        return;
    }
    if (expectContinue) {
        const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
        std::string error;
        protocol::sendAll(fd, proceed.data(), proceed.size(), error);
    }
    // The body goes through the decoder into the file as it arrives.
    UploadFile file(uploadFolder_);
    UploadBody body(file, static_cast<long long>(maxBodyBytes));
    std::size_t left = static_cast<std::size_t>(length);
    const std::size_t early = std::min(buffer.size() - headerEnd - 4, left);
    body.take(buffer.data() + headerEnd + 4, early);
    left -= early;
    buffer.clear();
    buffer.shrink_to_fit();
    while (left > 0) {
        std::size_t got = 0;
        if (receive(fd, chunk, std::min(sizeof chunk, left), got, deadline) != Received::Some) {
            answer(fd, {408, "The upload ended before its " + std::to_string(length) + " bytes"});
            return;
        }
        body.take(chunk, got);
        left -= got;
    }
    const UploadBody::Result result = body.finish();
    Reply reply;
    Upload upload;
    if (result.described) {
        upload.name = result.name;
        upload.size = result.size;
    }
    if (!result.problem.empty()) {
        reply = {400, result.problem};
    } else {
        // Kept on disk only.
        upload.file = uploadFolder_ + "/" + upload.name;
        if (file.keepAs(upload.file)) {
            reply = {200, "Program \"" + upload.name + "\" received (" + std::to_string(upload.size) + " bytes)"};
        } else {
            reply = {500, "The robot cannot store \"" + upload.name + "\""};
            upload.file.clear();
        }
    }
    record(std::string("PUT ") + uploadPath,
           json::Object().add("name", upload.name).add("size", static_cast<double>(upload.size))
               .add("status", reply.status).str());
    if (reply.status == 200) {
        std::lock_guard<std::mutex> lock(recordMutex_);
        uploads_.add(std::move(upload));
    }
    answer(fd, reply);
}

} // namespace vantrosim
