#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrosim {

/// Where the decoded "data" of an upload goes as it is decoded.
class UploadSink {
public:
    virtual ~UploadSink() = default;
    /// Drops what was written: the body names "data" once more, and the last one counts.
    virtual void restart() = 0;
    virtual void write(const std::uint8_t* bytes, std::size_t size) = 0;
};

/// Reads the body of a program upload as it arrives, in pieces of any size, and decodes its "data" into a sink on
/// the way, so that no more than a few buffers of it are held at once however large it is.
///
/// The body is a JSON object {"name": text, "size": number, "data": Base64 text} with its members in any order (the
/// editor writes "data" first) and any others beside them. The reader takes what the JSON parser of Qt 5 takes, as
/// that parser and `QByteArray::fromBase64Encoding` with `AbortOnBase64DecodingErrors` would read the whole body
/// (a byte-order mark first, unknown escapes, Base64 without padding; a member named twice counts the last time),
/// and refuses what they refuse with the same words, in the order the upload's checks are made. Two bounds keep
/// its memory small: a number of more than 1024 characters is an illegal number, and no more than 1024
/// characters of the "name" are kept (a name longer than a file name may be, `NAME_MAX` bytes of UTF-8, is refused).
///
/// Threads: one object is used by one thread.
class UploadBody {
public:
    /// What the body holds once it has ended.
    struct Result {
        /// Empty when the body is a proper upload, else why not ("The upload's \"data\" is not Base64").
        std::string problem;
        /// The "name" and "size", set once both are of their types and the size is a number of bytes.
        std::string name;
        long long size = 0;
        bool described = false;
    };

    /// Decoded bytes are collected up to this many before they are written to the sink.
    static constexpr std::size_t writeBlock = 48 * 1024;
    static constexpr std::size_t maxNumberText = 1024;
    static constexpr std::size_t maxNameLength = 1024;

    /// `maxSize`: the largest "size" taken.
    UploadBody(UploadSink& sink, long long maxSize);

    /// Takes the next bytes of the body.
    void take(const char* bytes, std::size_t size);
    /// Ends the body (after its last byte) and tells what it held; the sink holds the data when there is no problem.
    Result finish();

private:
    enum class State {
        Bom, Top, ObjectFirst, ObjectNext, AfterKey, MemberValue, ArrayFirst, ArrayNext, AfterValue, ArrayBad,
        Literal, Number, String, End, Failed
    };
    enum class Member { Other, Name, Size, Data };
    enum class Kind { Missing, String, Number, Other };

    void step(unsigned char c);
    void startValue(unsigned char c);
    void valueDone(Kind kind);
    void open(char bracket);
    void close();
    void fail(int qtError);
    bool numberByte(unsigned char c);
    void endNumber();
    void stringByte(unsigned char c);
    void endString();
    void character(char32_t c);
    void unit(char16_t u);
    void base64(char16_t u);
    void sextet(std::uint32_t value);
    void flush();

    UploadSink& sink_;
    const long long maxSize_;
    State state_ = State::Bom;
    int bomAt_ = 0;
    int error_ = 0;  // a QJsonParseError::ParseError
    std::vector<char> open_;   // the brackets of the values that enclose the reader's place
    bool topIsObject_ = false;

    // The member whose value is read, and the kind of the last value of each of ours.
    Member member_ = Member::Other;
    bool readingKey_ = false;
    Kind nameKind_ = Kind::Missing;
    Kind sizeKind_ = Kind::Missing;
    Kind dataKind_ = Kind::Missing;

    // A literal (true, false, null): what is left of it.
    const char* literal_ = nullptr;
    // Qt wants a byte after a literal and after a string: the error when the body ends just after one.
    int needMore_ = 0;

    // A number: its text so far and which part of it comes next.
    std::string number_;
    int numberPart_ = 0;
    bool numberTooLong_ = false;
    double sizeValue_ = 0;

    // A string: an escape or a character of several bytes in progress, and the key or name read.
    int escape_ = 0;           // 0 none, 1 after the backslash, 2..5 reading the hex digits of \u
    char32_t pending_ = 0;     // the \u value or the character being decoded
    int continuation_ = 0;     // continuation bytes still to come
    char32_t least_ = 0;       // the least value of the character being decoded (longer forms are overlong)
    std::u16string key_;
    std::u16string name_;
    bool nameTooLong_ = false;

    // Base64: the bits not yet a byte, the characters seen, the padding, and the bytes not yet written.
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::uint64_t dataCharacters_ = 0;
    int padding_ = 0;
    bool base64Bad_ = false;
    std::uint64_t decoded_ = 0;
    std::vector<std::uint8_t> block_;
    std::size_t blockFill_ = 0;
};

} // namespace vantrosim
