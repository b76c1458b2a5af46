// The wire codec and the frame reader: what one side writes the other reads back, truncated payloads are caught,
// and frames are cut from a stream however it arrives.

#include <orvek/vantro/api2/Address.h>
#include <orvek/vantro/api2/VantroException.h>
#include <orvek/vantro/api2/protocol/Codec.h>
#include <orvek/vantro/api2/protocol/Socket.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace orvek::vantro::api2;
using protocol::Type;

// Writes one value of each field kind and reads them back in the same order, because the Reader
// has no field names and relies on position alone.
TEST(Codec, AFrameReadsBackFieldByField)
{
    GrapplerReadings record;
    record.positions[2] = 12.5f;
    record.cwAxesLimits[0] = -150;
    record.numServosFound = 3;
    record.sequenceNumber = 77;
    record.isValid = true;
    // A NaN is included because it never compares equal to itself; it is checked with std::isnan
    // when read back.
    const std::vector<float> floats = {1.5f, -2.25f, NAN};
    std::vector<std::uint8_t> frame = protocol::Writer(Type::LaserScan)
                                          .u32(7)
                                          .i32(-3)
                                          .f32(0.1f)
                                          .f64(-1e300)
                                          .boolean(true)
                                          .text("frame\0id")
                                          .floats(floats)
                                          .readings(record)
                                          .finish();
    const protocol::Header header = protocol::readHeader(frame.data());
    EXPECT_EQ(header.type, Type::LaserScan);
    // The header's length counts only the payload, so it equals the frame size minus headerSize.
    ASSERT_EQ(header.length, frame.size() - protocol::headerSize);

    // The Reader starts just past the header and is limited to the payload's length.
    protocol::Reader reader(frame.data() + protocol::headerSize, header.length);
    EXPECT_EQ(reader.u32(), 7u);
    EXPECT_EQ(reader.i32(), -3);
    EXPECT_EQ(reader.f32(), 0.1f);
    EXPECT_EQ(reader.f64(), -1e300);
    EXPECT_TRUE(reader.boolean());
    // Only "frame", the part before the embedded NUL in the literal, is expected to come back.
    EXPECT_EQ(reader.text(), "frame");
    const std::vector<float> back = reader.floats();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1], -2.25f);
    EXPECT_TRUE(std::isnan(back[2]));
    // The whole readings record, including the set position, limit, count, sequence and flag, must
    // compare equal after the round trip.
    EXPECT_EQ(reader.readings(), record);
    // atEnd confirms that the reads consumed every payload byte, with nothing left over.
    EXPECT_TRUE(reader.atEnd());
}

TEST(Codec, ATruncatedPayloadFailsAndYieldsEmptyValues)
{
    // floats() is the only field, so the payload holds a count followed by four floats.
    std::vector<std::uint8_t> frame = protocol::Writer(Type::Distances).floats({1, 2, 3, 4}).finish();
    // Every shorter cut of the payload is caught, never read beyond.
    for (std::size_t cut = 0; cut < frame.size() - protocol::headerSize; ++cut) {
        // Every length from zero up to one byte short of the full payload is tried as a separate
        // Reader.
        protocol::Reader reader(frame.data() + protocol::headerSize, cut);
        EXPECT_TRUE(reader.floats().empty()) << cut;
        EXPECT_FALSE(reader.ok()) << cut;
    }
    // A count larger than the payload is not believed.
    const std::vector<std::uint8_t> lying = protocol::Writer(Type::Distances).u32(1000000).f32(1).finish();
    protocol::Reader reader(lying.data() + protocol::headerSize, lying.size() - protocol::headerSize);
    EXPECT_TRUE(reader.floats().empty());
    EXPECT_FALSE(reader.ok());
}

TEST(FrameReader, CutsSmallAndLargeFramesFromAStreamAsItArrives)
{
    int pair[2];
    // A connected pair of Unix stream sockets stands in for the TCP link. Each Fd owns one end.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    protocol::Fd sender(pair[0]);
    protocol::Fd receiver(pair[1]);
    std::vector<std::uint8_t> picture(640 * 480 * 3);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        // The product i * 7 is truncated to a byte, so the picture's content varies along its
        // whole length and any misplaced byte shows up in the final comparison.
        picture[i] = static_cast<std::uint8_t>(i * 7);
    }
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < 3; ++i) {
        const auto small = protocol::Writer(Type::BumperState).boolean(i == 1).finish();
        // Each large frame carries a u32 ahead of the raw picture bytes, the same layout that is
        // read back further down.
        const auto large = protocol::Writer(Type::CameraImage).u32(0).bytes(picture.data(), picture.size()).finish();
        stream.insert(stream.end(), small.begin(), small.end());
        stream.insert(stream.end(), large.begin(), large.end());
    }
    // Written in odd pieces, so headers and payloads are split anywhere.
    std::thread writer([&] {
        std::string error;
        for (std::size_t at = 0; at < stream.size(); at += 9973) {
            const std::size_t piece = std::min<std::size_t>(9973, stream.size() - at);
            ASSERT_TRUE(protocol::sendAll(sender.get(), stream.data() + at, piece, error));
        }
        // Closing the sending end is what makes the receiver's fill report end of stream once
        // every byte has been read.
        sender.reset();
    });
    protocol::FrameReader reader;
    std::vector<protocol::Frame> frames;
    std::string error;
    protocol::Frame frame;
    while (true) {
        // next hands out every whole frame already buffered before the loop reads more. Returning
        // false with an empty error only means no further whole frame is waiting yet.
        while (reader.next(frame, error)) {
            frames.push_back(std::move(frame));
        }
        ASSERT_TRUE(error.empty()) << error;
        // fill returns false at end of stream or on a read error, and the error text then tells
        // the two apart.
        if (!reader.fill(receiver.get(), error)) {
            break;
        }
    }
    writer.join();
    EXPECT_EQ(error, "end of stream");
    // Six frames are expected: three small and three large, alternating in the order they were
    // written.
    ASSERT_EQ(frames.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[2 * i].type, Type::BumperState);
        // A BumperState frame's payload is the single boolean byte, which is 1 only for the second
        // small frame.
        EXPECT_EQ(frames[2 * i].payload, std::vector<std::uint8_t>{i == 1 ? std::uint8_t(1) : std::uint8_t(0)});
        EXPECT_EQ(frames[2 * i + 1].type, Type::CameraImage);
        protocol::Reader pixels(frames[2 * i + 1].payload);
        // The u32 written before the picture is read and discarded.
        pixels.u32();
        std::size_t size = 0;
        // bytes reports the block's length through size and returns a pointer into the frame's
        // payload.
        const std::uint8_t* data = pixels.bytes(size);
        ASSERT_EQ(size, picture.size());
        EXPECT_TRUE(std::equal(picture.begin(), picture.end(), data));
    }
}

TEST(FrameReader, RefusesAFrameLongerThanTheProtocolAllows)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    protocol::Fd sender(pair[0]);
    protocol::Fd receiver(pair[1]);
    const std::uint8_t header[8] = {0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0};
    std::string error;
    // Only this header is sent and no payload follows it, so the refusal has to come from the
    // header alone.
    ASSERT_TRUE(protocol::sendAll(sender.get(), header, sizeof header, error));
    protocol::FrameReader reader;
    // fill succeeds because bytes did arrive. The refusal comes from next.
    ASSERT_TRUE(reader.fill(receiver.get(), error));
    protocol::Frame frame;
    EXPECT_FALSE(reader.next(frame, error));
    EXPECT_NE(error.find("longer than the protocol allows"), std::string::npos) << error;
}

TEST(BufferPool, HandsOutAKeptBufferAgainAndKeepsOnlyLargeOnesUpToItsLimit)
{
    // The pool keeps at most two buffers.
    protocol::BufferPool pool(2);
    std::vector<std::uint8_t> picture = pool.take(640 * 480 * 3);
    ASSERT_EQ(picture.size(), 640u * 480u * 3u);
    const std::uint8_t* memory = picture.data();
    pool.give(std::move(picture));
    const std::vector<std::uint8_t> again = pool.take(640 * 480 * 3);
    // The same memory coming back shows that the buffer given back was kept and handed out again.
    EXPECT_EQ(again.data(), memory);
    // A smaller request fits into a kept buffer too.
    pool.give(std::vector<std::uint8_t>(200000));
    // A kept buffer of 200000 bytes serves the request for 100000, and the vector comes back at
    // the requested size.
    EXPECT_EQ(pool.take(100000).size(), 100000u);
    // Small buffers are not kept, nor more than the limit: a kept buffer comes back with its old content, a new one
    // is zeroed.
    constexpr std::uint8_t marker = 0xab;
    pool.give(std::vector<std::uint8_t>(100, marker));
    // Here the pool holds nothing: the buffer taken at the previous step was dropped, not given
    // back. The 100-byte buffer was not kept either, so a fresh zeroed one is returned.
    EXPECT_EQ(pool.take(100)[0], 0);
    for (int i = 0; i < 3; ++i) {
        // Buffers of exactly minimumSize count as large enough to keep, but three of them exceed
        // the limit of two.
        pool.give(std::vector<std::uint8_t>(protocol::BufferPool::minimumSize, marker));
    }
    std::vector<std::vector<std::uint8_t>> taken;
    int reused = 0;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(pool.take(protocol::BufferPool::minimumSize));
        reused += taken.back()[0] == marker ? 1 : 0;
    }
    // Two of the three takes get kept buffers that still hold the marker. The third gets a new,
    // zeroed buffer.
    EXPECT_EQ(reused, 2);
}

TEST(Address, ReadsHostAndPortOrTheDefaultPort)
{
    struct Case {
        const char* text;
        const char* host;
        std::uint16_t port;
    };
    // Text without a colon gets defaultPort. The leading space stays in the host, because no
    // trimming is done. Brackets around an IPv6 host are removed, with or without a port after
    // them.
    const Case cases[] = {{"robot.local", "robot.local", defaultPort},
                          {"192.168.0.5:80", "192.168.0.5", 80},
                          {" 10.0.0.1:1", " 10.0.0.1", 1},
                          {"[::1]:9000", "::1", 9000},
                          {"[fe80::1]", "fe80::1", defaultPort}};
    for (const Case& c : cases) {
        const Address address = parseAddress(c.text);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

// Each bad text must throw a VantroException carrying exactly the listed message. A text that is
// accepted is recorded as a failure and the loop goes on.
TEST(Address, RefusesTextsWithoutHostOrWithABadPort)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"", "No robot address is given"},
                 {":9720", "The robot address \":9720\" names no host"},
                 {"host:", "The robot address \"host:\" has no valid port (1 to 65535) after its ':'"},
                 {"host:0", "The robot address \"host:0\" has no valid port (1 to 65535) after its ':'"},
                 {"host:65536", "The robot address \"host:65536\" has no valid port (1 to 65535) after its ':'"},
                 {"host:12ab", "The robot address \"host:12ab\" has no valid port (1 to 65535) after its ':'"},
                 {"host:1:2", "The robot address \"host:1:2\" has no valid port (1 to 65535) after its ':'"},
                 {"[::1", "The robot address \"[::1\" lacks the ']' of its IPv6 address"},
                 {"[::1]x", "The robot address \"[::1]x\" has text after its IPv6 address"}};
    for (const auto& c : cases) {
        try {
            parseAddress(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const VantroException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
