/*
 * Encodes and decodes the robot protocol's frames. A Writer reserves a header, appends payload
 * fields in host (little-endian) layout, and prefixes each string or array with a u32 element
 * count; finish writes the payload length and the 16-bit type into the header and hands over the
 * buffer. A Reader walks a payload with bounds checks and a sticky ok flag: after the first
 * failure every read returns zero, null or empty, so callers make a group of reads and check ok()
 * once. readHeader decodes the fixed header that precedes each payload.
 */
#include <orvek/vantro/api2/protocol/Codec.h>

#include <algorithm>

// The wire is little-endian; numbers are copied as they lie in memory.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire codec copies numbers on a little-endian host");

namespace orvek::vantro::api2::protocol {

Writer::Writer(Type type, std::size_t expectedPayload) : type_(type)
{
    frame_.reserve(headerSize + expectedPayload);
    // The header bytes stay zero until finish fills them, so payload fields always start at
    // headerSize.
    frame_.resize(headerSize, 0);
}

void Writer::raw(const void* data, std::size_t size)
{
    // Skipping empty copies keeps memcpy away from a null source, e.g. an empty string_view.
    if (size == 0) {
        return;
    }
    const std::size_t at = frame_.size();
    frame_.resize(at + size);
    std::memcpy(frame_.data() + at, data, size);
}

Writer& Writer::u8(std::uint8_t value)
{
    frame_.push_back(value);
    return *this;
}

Writer& Writer::u32(std::uint32_t value)
{
    raw(&value, sizeof value);
    return *this;
}

Writer& Writer::f32(float value)
{
    raw(&value, sizeof value);
    return *this;
}

Writer& Writer::f64(double value)
{
    raw(&value, sizeof value);
    return *this;
}

Writer& Writer::text(std::string_view value)
{
    return bytes(value.data(), value.size());
}

// A length-prefixed field: "ab" becomes the u32 2 followed by 'a' and 'b', 6 bytes in all.
Writer& Writer::bytes(const void* data, std::size_t size)
{
    u32(static_cast<std::uint32_t>(size));
    raw(data, size);
    return *this;
}

Writer& Writer::floats(const float* values, std::size_t count)
{
    u32(static_cast<std::uint32_t>(count));
    raw(values, count * sizeof(float));
    return *this;
}

Writer& Writer::doubles(const double* values, std::size_t count)
{
    u32(static_cast<std::uint32_t>(count));
    raw(values, count * sizeof(double));
    return *this;
}

Writer& Writer::ints(const std::int32_t* values, std::size_t count)
{
    u32(static_cast<std::uint32_t>(count));
    raw(values, count * sizeof(std::int32_t));
    return *this;
}

Writer& Writer::uints(const std::uint32_t* values, std::size_t count)
{
    u32(static_cast<std::uint32_t>(count));
    raw(values, count * sizeof(std::uint32_t));
    return *this;
}

// Each array is written with its numAxes count, so Reader::readings can check the count for each
// field.
Writer& Writer::readings(const GrapplerReadings& record)
{
    constexpr std::size_t n = GrapplerReadings::numAxes;
    floats(record.positions, n);
    floats(record.speeds, n);
    ints(record.errors, n);
    ints(record.channels, n);
    ints(record.ids, n);
    floats(record.cwAxesLimits, n);
    floats(record.ccwAxesLimits, n);
    u32(record.numServosFound);
    u32(record.sequenceNumber);
    boolean(record.isValid);
    return *this;
}

// The length excludes the header, e.g. a Ping with no payload carries length 0; the buffer is
// moved out, so each Writer yields one frame.
std::vector<std::uint8_t> Writer::finish()
{
    const std::uint32_t length = static_cast<std::uint32_t>(frame_.size() - headerSize);
    const std::uint16_t type = static_cast<std::uint16_t>(type_);
    std::memcpy(frame_.data(), &length, 4);
    std::memcpy(frame_.data() + 4, &type, 2);
    return std::move(frame_);
}

const std::uint8_t* Reader::take(std::size_t size) noexcept
{
    // Comparing against the bytes left instead of adding to position_ cannot overflow; once ok_ is
    // false every later take fails too.
    if (!ok_ || size > size_ - position_) {
        ok_ = false;
        return nullptr;
    }
    const std::uint8_t* at = data_ + position_;
    position_ += size;
    return at;
}

std::size_t Reader::count(std::size_t elementSize) noexcept
{
    const std::uint32_t n = u32();
    // Dividing the bytes left by the element size rejects a count the payload cannot hold before
    // anything is allocated: with 12 bytes left, at most 3 floats are accepted.
    if (!ok_ || n > (size_ - position_) / elementSize) {
        ok_ = false;
        return 0;
    }
    return n;
}

std::uint8_t Reader::u8() noexcept
{
    const std::uint8_t* at = take(1);
    return at ? *at : 0;
}

std::uint32_t Reader::u32() noexcept
{
    std::uint32_t value = 0;
    if (const std::uint8_t* at = take(sizeof value)) {
        std::memcpy(&value, at, sizeof value);
    }
    return value;
}

float Reader::f32() noexcept
{
    float value = 0;
    if (const std::uint8_t* at = take(sizeof value)) {
        std::memcpy(&value, at, sizeof value);
    }
    return value;
}

double Reader::f64() noexcept
{
    double value = 0;
    if (const std::uint8_t* at = take(sizeof value)) {
        std::memcpy(&value, at, sizeof value);
    }
    return value;
}

std::string Reader::text()
{
    std::size_t size = 0;
    const std::uint8_t* at = bytes(size);
    return at ? std::string(reinterpret_cast<const char*>(at), size) : std::string();
}

const std::uint8_t* Reader::bytes(std::size_t& size) noexcept
{
    // A failed count yields 0 and a failed reader, so take is skipped and the caller sees size 0
    // and null.
    size = count(1);
    const std::uint8_t* at = ok_ ? take(size) : nullptr;
    if (!at) {
        size = 0;
    }
    return at;
}

namespace {

template <class T>
std::vector<T> readArray(std::size_t n, const std::uint8_t* at)
{
    std::vector<T> values(n);
    // When count failed, n is 0 and the vector is empty.
    if (at && n > 0) {
        std::memcpy(values.data(), at, n * sizeof(T));
    }
    return values;
}

} // namespace

std::vector<float> Reader::floats()
{
    const std::size_t n = count(sizeof(float));
    return readArray<float>(n, take(n * sizeof(float)));
}

std::vector<double> Reader::doubles()
{
    const std::size_t n = count(sizeof(double));
    return readArray<double>(n, take(n * sizeof(double)));
}

std::vector<std::int32_t> Reader::ints()
{
    const std::size_t n = count(sizeof(std::int32_t));
    return readArray<std::int32_t>(n, take(n * sizeof(std::int32_t)));
}

std::vector<std::uint32_t> Reader::uints()
{
    const std::size_t n = count(sizeof(std::uint32_t));
    return readArray<std::uint32_t>(n, take(n * sizeof(std::uint32_t)));
}

GrapplerReadings Reader::readings() noexcept
{
    GrapplerReadings record;
    constexpr std::size_t n = GrapplerReadings::numAxes;
    // Copies at most numAxes elements per field: extra elements on the wire are consumed but
    // dropped, and fewer leave the rest as a default GrapplerReadings has them.
    auto fill = [this, n](auto* target, std::size_t elementSize) {
        const std::size_t size = count(elementSize);
        const std::uint8_t* at = take(size * elementSize);
        if (at) {
            std::memcpy(target, at, std::min<std::size_t>(size, n) * elementSize);
        }
    };
    fill(record.positions, sizeof(float));
    fill(record.speeds, sizeof(float));
    fill(record.errors, sizeof(int));
    fill(record.channels, sizeof(int));
    fill(record.ids, sizeof(int));
    fill(record.cwAxesLimits, sizeof(float));
    fill(record.ccwAxesLimits, sizeof(float));
    record.numServosFound = u32();
    record.sequenceNumber = u32();
    record.isValid = boolean();
    // A record read from a failed payload is replaced whole by a default one, so no half-filled
    // fields reach the caller.
    return ok_ ? record : GrapplerReadings();
}

// The caller must supply at least headerSize bytes; a type value the enum does not name is cast
// all the same.
Header readHeader(const std::uint8_t* bytes) noexcept
{
    Header header;
    std::uint16_t type = 0;
    std::memcpy(&header.length, bytes, 4);
    std::memcpy(&type, bytes + 4, 2);
    header.type = static_cast<Type>(type);
    return header;
}

} // namespace orvek::vantro::api2::protocol
