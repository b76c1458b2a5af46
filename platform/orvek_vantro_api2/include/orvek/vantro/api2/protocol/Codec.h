#pragma once

// Writing and reading frames of the wire protocol (Protocol.h). Shared by the robot API library and vantro_sim.

#include <orvek/vantro/api2/GrapplerReadings.h>
#include <orvek/vantro/api2/protocol/Protocol.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvek::vantro::api2::protocol {

/// Builds one frame: the header is reserved at construction, fields are appended, `finish` fills the header in.
class Writer {
public:
    explicit Writer(Type type, std::size_t expectedPayload = 64);

    Writer& u8(std::uint8_t value);
    Writer& boolean(bool value) { return u8(value ? 1 : 0); }
    Writer& u32(std::uint32_t value);
    Writer& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    Writer& f32(float value);
    Writer& f64(double value);
    Writer& text(std::string_view value);
    /// A byte block: length, then the bytes.
    Writer& bytes(const void* data, std::size_t size);
    Writer& floats(const float* values, std::size_t count);
    Writer& doubles(const double* values, std::size_t count);
    Writer& ints(const std::int32_t* values, std::size_t count);
    Writer& uints(const std::uint32_t* values, std::size_t count);
    Writer& floats(const std::vector<float>& values) { return floats(values.data(), values.size()); }
    Writer& ints(const std::vector<std::int32_t>& values) { return ints(values.data(), values.size()); }
    Writer& uints(const std::vector<std::uint32_t>& values) { return uints(values.data(), values.size()); }
    Writer& readings(const GrapplerReadings& record);

    Type type() const noexcept { return type_; }
    /// The whole frame with its header filled in. The writer may not be used afterwards.
    std::vector<std::uint8_t> finish();

private:
    void raw(const void* data, std::size_t size);

    Type type_;
    std::vector<std::uint8_t> frame_;
};

/// Reads the fields of one payload in order. Reading past the end, or a count larger than the rest, marks the reader
/// failed and yields zeros and empty values from then on; check `ok` after the last field.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}
    explicit Reader(const std::vector<std::uint8_t>& payload) noexcept : Reader(payload.data(), payload.size()) {}

    std::uint8_t u8() noexcept;
    bool boolean() noexcept { return u8() != 0; }
    std::uint32_t u32() noexcept;
    std::int32_t i32() noexcept { return static_cast<std::int32_t>(u32()); }
    float f32() noexcept;
    double f64() noexcept;
    std::string text();
    /// A byte block without copying: the bytes stay in the payload. Sets `size` to its length.
    const std::uint8_t* bytes(std::size_t& size) noexcept;
    std::vector<float> floats();
    std::vector<double> doubles();
    std::vector<std::int32_t> ints();
    std::vector<std::uint32_t> uints();
    GrapplerReadings readings() noexcept;

    bool ok() const noexcept { return ok_; }
    /// True when every byte was read and nothing failed.
    bool atEnd() const noexcept { return ok_ && position_ == size_; }

private:
    const std::uint8_t* take(std::size_t size) noexcept;
    std::size_t count(std::size_t elementSize) noexcept;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

/// The header of a frame.
struct Header {
    std::uint32_t length = 0;
    Type type = Type::Ping;
};

/// Reads a header from `headerSize` bytes.
Header readHeader(const std::uint8_t* bytes) noexcept;

} // namespace orvek::vantro::api2::protocol
