// The robot's HTTP program upload: "PUT /data/uploadProgram" with a JSON body {"name", "size", "data" (Base64)},
// answered with a JSON object whose "message" says what happened. The whole request must arrive within the time
// limit; the program is stored as a file and not kept in memory.

#include "Json.h"
#include "Server.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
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

// Receives more bytes into `buffer`: Late once the deadline has passed, End at the end of the stream or on an error.
Received receive(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline)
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
    char chunk[16384];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) {
        return Received::End;
    }
    buffer.append(chunk, static_cast<std::size_t>(got));
    return Received::Some;
}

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

// A name that stays a plain file name inside the upload directory.
bool plainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

void Server::serveHttp(int fd, std::string buffer)
{
    // The whole request must arrive within the time limit, however slowly it trickles in.
    const auto deadline = std::chrono::steady_clock::now() + options_.requestTimeLimit;
    std::size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > maxHeaderBytes) {
            answer(fd, {400, "The request's header is too long"});
            return;
        }
        const Received received = receive(fd, buffer, deadline);
        if (received == Received::Late) {
            answer(fd, {408, "The request did not arrive within " + std::to_string(options_.requestTimeLimit.count())
                                 + " ms"});
        }
        if (received != Received::Some) {
            return;
        }
    }
    std::istringstream header(buffer.substr(0, headerEnd));
    std::string method, target, version;
    header >> method >> target >> version;
    std::string line;
    std::getline(header, line);
    long long length = -1;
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
            length = byteCount(value, static_cast<long long>(maxBodyBytes));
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
    std::string body = buffer.substr(headerEnd + 4);
    buffer.clear();
    while (body.size() < static_cast<std::size_t>(length)) {
        if (receive(fd, body, deadline) != Received::Some) {
            answer(fd, {408, "The upload ended before its " + std::to_string(length) + " bytes"});
            return;
        }
    }
    body.resize(static_cast<std::size_t>(length));

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &parseError);
    body.clear();
    body.shrink_to_fit();
    const QJsonObject object = document.object();
    Reply reply;
    Upload upload;
    QByteArray data;
    const double size = object.value("size").toDouble();
    if (document.isNull() || !document.isObject()) {
        reply = {400, "The upload is not a JSON object: " + parseError.errorString().toStdString()};
    } else if (!object.value("name").isString() || !object.value("size").isDouble()
               || !object.value("data").isString()) {
        reply = {400, "The upload needs \"name\" (text), \"size\" (number) and \"data\" (Base64 text)"};
    } else if (!(size >= 0 && size <= static_cast<double>(maxBodyBytes)) || size != std::floor(size)) {
        // Checked before it becomes an integer: a size of 1e300 or -1 is no byte count.
        reply = {400, "The upload's \"size\" is not a number of bytes from 0 to " + std::to_string(maxBodyBytes)};
    } else {
        upload.name = object.value("name").toString().toStdString();
        upload.size = static_cast<long long>(size);
        auto decoded = QByteArray::fromBase64Encoding(object.value("data").toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            reply = {400, "The upload's \"data\" is not Base64"};
        } else if (static_cast<long long>(decoded.decoded.size()) != upload.size) {
            reply = {400, "The upload's \"size\" " + std::to_string(upload.size) + " differs from its data's "
                              + std::to_string(decoded.decoded.size()) + " bytes"};
        } else if (!plainName(upload.name)) {
            reply = {400, "The program's name \"" + upload.name + "\" is not a plain file name"};
        } else {
            data = std::move(decoded.decoded);
            reply = {200, "Program \"" + upload.name + "\" received (" + std::to_string(upload.size) + " bytes)"};
        }
    }
    if (reply.status == 200) {
        // Kept on disk only.
        upload.file = uploadFolder_ + "/" + upload.name;
        const std::string temporary = upload.file + ".part";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.constData(), static_cast<std::streamsize>(data.size()));
        if (!out.flush() || std::rename(temporary.c_str(), upload.file.c_str()) != 0) {
            std::remove(temporary.c_str());
            reply = {500, "The robot cannot store \"" + upload.name + "\""};
            upload.file.clear();
        }
    }
    record(std::string("PUT ") + uploadPath,
           json::Object().add("name", upload.name).add("size", static_cast<double>(upload.size))
               .add("status", reply.status).str());
    if (reply.status == 200) {
        std::lock_guard<std::mutex> lock(recordMutex_);
        uploads_.push_back(std::move(upload));
    }
    answer(fd, reply);
}

} // namespace vantrosim
