#pragma once

// Project files that are small on disk but grow far beyond their size when read, made by the tests
// themselves: a document whose one internal entity is referenced over and over, and a compressed project
// that inflates to more than any project holds.

#include <zlib.h>

#include <cstddef>
#include <string>
#include <vector>

namespace hostile {

/// A project document whose internal entity of `entityBytes` characters is referenced `references` times
/// in the text of its root element (by default 100 KiB referenced 30,000 times: about 3 GB of text from
/// a file of 250 KB).
inline std::string entityExpansion(std::size_t entityBytes = std::size_t(100) << 10, int references = 30000) {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE md:model [<!ENTITY big \"" +
                       std::string(entityBytes, 'x') + "\">]>\n<md:model xmlns:md=\"m\">";
    text.reserve(text.size() + 5 * static_cast<std::size_t>(references) + 16);
    for (int i = 0; i < references; ++i)
        text += "&big;";
    return text + "</md:model>\n";
}

/// A gzip stream of a project document padded with white space to `inflatedBytes` (by default 65 MiB, just
/// beyond what a project file may hold, in 66 KB; 1 GiB takes about 1 MB). Compressed as it is made, so the
/// document itself is never held in memory.
inline std::string inflationBomb(std::size_t inflatedBytes = std::size_t(65) << 20) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string compressed;
    std::vector<char> buffer(std::size_t(1) << 16);
    const auto feed = [&](const std::string& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            compressed.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    const std::string head = "<?xml version=\"1.0\"?>\n<md:model xmlns:md=\"m\">";
    const std::string tail = "</md:model>\n";
    const std::string spaces(std::size_t(1) << 20, ' ');
    feed(head, Z_NO_FLUSH);
    for (std::size_t padded = head.size() + tail.size(); padded < inflatedBytes; padded += spaces.size())
        feed(inflatedBytes - padded < spaces.size() ? spaces.substr(0, inflatedBytes - padded) : spaces, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

} // namespace hostile
