// The upload's body read as it arrives, against what Qt's JSON parser and Base64 decoder make of the whole body at
// once (which the simulator used before it streamed uploads): the same uploads are taken with the same data, the
// same ones refused with the same words, whether the body comes whole, in pieces or a byte at a time.

#include "UploadBody.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using vantrosim::UploadBody;

namespace {

// 64 MiB, that is 67108864 bytes, the largest size the reader and the Qt check accept.
constexpr long long maxSize = 64 * 1024 * 1024;

// Collects the decoded bytes; restart discards what was written so far and counts how often that
// happened.
struct MemorySink : vantrosim::UploadSink {
    std::string data;
    int restarts = 0;
    void restart() override
    {
        data.clear();
        ++restarts;
    }
    void write(const std::uint8_t* bytes, std::size_t size) override
    {
        data.append(reinterpret_cast<const char*>(bytes), size);
    }
};

// Common shape for both readers so they can be compared field by field; data stays empty whenever
// there is a problem.
struct Outcome {
    std::string problem;
    std::string name;
    long long size = 0;
    std::string data;  // when there is no problem
};

// What Qt makes of the whole body; names are plain in these cases.
Outcome whole(const std::string& body)
{
    // The order of checks decides which message wins: array, then not an object, then member
    // types, then the size's range and wholeness, then the Base64 and its length.
    Outcome outcome;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &parseError);
    const QJsonObject object = document.object();
    const double size = object.value("size").toDouble();
    // Checked before the null test, so an array gets this message and not the parser's words.
    if (document.isArray()) {
        outcome.problem = "The upload is not a JSON object but an array";
    } else if (document.isNull() || !document.isObject()) {
        // For text that is no JSON at all, the reader must reproduce Qt's own error string.
        outcome.problem = "The upload is not a JSON object: " + parseError.errorString().toStdString();
    } else if (!object.value("name").isString() || !object.value("size").isDouble()
               || !object.value("data").isString()) {
        outcome.problem = "The upload needs \"name\" (text), \"size\" (number) and \"data\" (Base64 text)";
    } else if (!(size >= 0 && size <= static_cast<double>(maxSize)) || size != std::floor(size)) {
        outcome.problem = "The upload's \"size\" is not a number of bytes from 0 to " + std::to_string(maxSize);
    } else {
        outcome.name = object.value("name").toString().toStdString();
        outcome.size = static_cast<long long>(size);
        // With this option any character outside the alphabet, such as a space or a star, fails
        // the whole decoding; missing padding does not.
        const auto decoded = QByteArray::fromBase64Encoding(object.value("data").toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            outcome.problem = "The upload's \"data\" is not Base64";
        } else if (static_cast<long long>(decoded.decoded.size()) != outcome.size) {
            outcome.problem = "The upload's \"size\" " + std::to_string(outcome.size) + " differs from its data's "
                + std::to_string(decoded.decoded.size()) + " bytes";
        } else {
            outcome.data = decoded.decoded.toStdString();
        }
    }
    return outcome;
}

// What the reader makes of the body given in pieces of `piece` bytes.
Outcome streamed(const std::string& body, std::size_t piece)
{
    // Feeds the body in pieces; the last piece is the remainder, for example 10 bytes in pieces of
    // 7 go as 7 then 3.
    MemorySink sink;
    UploadBody reader(sink, maxSize);
    // An empty body never calls take, so finish alone must report the problem.
    for (std::size_t at = 0; at < body.size(); at += piece) {
        reader.take(body.data() + at, std::min(piece, body.size() - at));
    }
    const UploadBody::Result result = reader.finish();
    Outcome outcome;
    outcome.problem = result.problem;
    outcome.name = result.name;
    outcome.size = result.size;
    // Data is taken from the sink only on success, matching whole.
    if (result.problem.empty()) {
        outcome.data = sink.data;
    }
    return outcome;
}

// Builds a compact body whose size is the raw data's length; the name goes in unescaped, so it
// must already be valid JSON string text.
std::string upload(const std::string& data, const std::string& name = "a.tbpx")
{
    return "{\"name\": \"" + name + "\", \"size\": " + std::to_string(data.size()) + ", \"data\": \""
        + QByteArray::fromStdString(data).toBase64().toStdString() + "\"}";
}

} // namespace

TEST(UploadBody, ReadsWhatQtReadsFromTheWholeBodyInPiecesOfAnySize)
{
    // A fixed seed keeps the large upload the same on every run.
    std::mt19937 random(68);
    std::string large(200 * 1024 + 1, '\0');  // several blocks of the writer, and one byte more
    for (char& byte : large) {
        // Each random value is truncated to one byte.
        byte = static_cast<char>(random());
    }
    const std::string bodies[] = {
        // Proper uploads: as the editor writes them (indented, "data" first), compact, with a byte-order mark,
        // members beside ours of every kind, escapes, Base64 without its padding, sizes written otherwise, a
        // member named twice, names beyond ASCII, no data at all.
        QJsonDocument(QJsonObject{{"name", "large.tbpx"}, {"size", static_cast<qint64>(large.size())},
                                  {"data", QString::fromLatin1(QByteArray::fromStdString(large).toBase64())}})
            .toJson(QJsonDocument::Indented)
            .toStdString(),
        upload("hello"),
        "\xef\xbb\xbf" + upload("hello"),
        R"({"x": [1, -2.5e3, {"y": [true, false, null, "s\"\\\/\b\f\n\r\t\u00e9"]}, []], "name": "a", "z": {},
            "size": 5, "data": "aGVsbG8=", "w": 0})",
        R"({"name": "a", "size": 5, "data": "\u0061\u0047VsbG8\u003d"})",
        R"({"name": "a", "size": 5, "data": "aGVsbG8"})",
        R"({"name": "a", "size": 5.0, "data": "aGVsbG8="})",
        R"({"name": "a", "size": 5e0, "data": "aGVsbG8="})",
        R"({"name": "a", "size": 0.5e1, "data": "aGVsbG8="})",
        R"({"name": "a", "size": 1, "data": "aGVsbG8=", "size": 5, "data": "aGVsbG8=", "name": "b"})",
        R"({"name": "a", "size": 3, "data": "aGVsbG8=", "data": "YWJj"})",
        "{\"name\": \"caf\xc3\xa9 \xf0\x9f\xa4\x96 \\ud83e\\udd16 \\q\", \"size\": 0, \"data\": \"\"}",
        R"({"name": "a", "size": 2, "data": "aGk="})",
        R"({"name": "a", "size": 1, "data": "aA=="})",
        R"({"name": "a", "size": 1, "data": "aB"})",
        // Bodies that are no JSON object, and where each is refused.
        "", " ", "not json", "5", "\"text\"", "[1, 2]", "[]", "{", "{\"a\"", "{\"a\" 1}", "{\"a\":", "{\"a\": 1",
        "{\"a\": 1,", "{\"a\": 1,}", "{\"a\": 1 \"b\": 2}", "{,}", "{\"a\": ,}", "{\"a\": }", "{\"a\": ]}",
        "{\"a\": nul}", "{\"a\": nul", "{\"a\": null", "{\"a\": tru}", "{\"a\": fals", "{\"a\": xyz}",
        "{\"a\": 1}x", "{\"a\": 1} ", "{} {}", "{\"a\": \"b", "{\"a\": \"b\\", "{\"a\": \"b\"", "{\"a\": \"b\\\"", "{\"a\": \"b\\u",
        "{\"a\": \"b\\u12\"", "{\"a\": \"b\\q", "[\"a\"", "[\"a\"]", "{\"a\": \"\\u12\"}",
        "{\"a\": \"\\uZZZZ\"}", "{\"a\": \"\xff\"}", "{\"a\": \"\xc0\x80\"}", "{\"a\": \"\xed\xa0\x80\"}",
        "{\"a\": \"\xe2\x82\"}", "{\"a\": \"\xe2\x82", "{\"a\": \"\xf4\x90\x80\x80\"}", "{\"a\": -}",
        "{\"a\": 1e400}", "{\"a\": .5}", "{\"a\": 1.}", "{\"a\": 01}", "{\"a\": 1e}", "{\"a\": --1}", "{\"a\": 1",
        "[1 x", "[1 x]", "[1,]", "[,", "{\"a\": [1, 2", "{\"a\": [1, 2}", "\xef\xbb{}", "\xef\xbb\xbf",
        "\xef\xbb\xbf{}", "{\"a\": \"b\"}\xef",
        std::string(1024, '[') + std::string(1024, ']'), std::string(1025, '[') + std::string(1025, ']'),
        // Objects that are no upload.
        "{}", R"({"name": "a", "size": 5})", R"({"name": 1, "size": 5, "data": "aGVsbG8="})",
        R"({"name": "a", "size": "5", "data": "aGVsbG8="})", R"({"name": "a", "size": 5, "data": 5})",
        R"({"name": "a", "size": 5, "data": "aGVsbG8=", "data": null})",
        R"({"name": "a", "size": -1, "data": ""})", R"({"name": "a", "size": 1e300, "data": ""})",
        R"({"name": "a", "size": 4.5, "data": ""})", R"({"name": "a", "size": 67108865, "data": ""})",
        R"({"name": "a", "size": 67108864, "data": ""})", R"({"name": "a", "size": 9, "data": "aGVsbG8="})",
        R"({"name": "a", "size": 5, "data": "aGVs*G8="})", R"({"name": "a", "size": 5, "data": "aGVsbG8=="})",
        R"({"name": "a", "size": 5, "data": "aGVsbG8=a"})", R"({"name": "a", "size": 1, "data": "aA="})",
        R"({"name": "a", "size": 1, "data": "aA=A"})", R"({"name": "a", "size": 0, "data": "===="})",
        R"({"name": "a", "size": 5, "data": "aGVs bG8="})", "{\"name\": \"a\", \"size\": 5, \"data\": \"aGVs\xc3\xa9G8=\"}",
        R"({"name": "a", "size": 5, "data": "aGVs\u00e9G8="})", R"({"name": "a", "size": 5, "data": "aGVs\u0000G8="})",
    };
    for (const std::string& body : bodies) {
        const Outcome expected = whole(body);
        // Three ways to feed each body: all at once with room to spare, 7 bytes at a time, and one
        // byte at a time.
        for (const std::size_t piece : {body.size() + 1, std::size_t(7), std::size_t(1)}) {
            const Outcome outcome = streamed(body, piece);
            // The body is cut to 120 characters so a failure on the large upload prints a readable
            // line.
            const std::string where = "body " + body.substr(0, 120) + " in pieces of " + std::to_string(piece);
            EXPECT_EQ(outcome.problem, expected.problem) << where;
            EXPECT_EQ(outcome.name, expected.name) << where;
            EXPECT_EQ(outcome.size, expected.size) << where;
            // Compared with EXPECT_TRUE so a failure does not print two copies of the 200 KiB
            // data.
            EXPECT_TRUE(outcome.data == expected.data) << where;
        }
    }
}

TEST(UploadBody, RefusesANameLongerThanAFileNameAndANameThatIsNoPlainFileName)
{
    const char* const tooLong = "The program's name is longer than a file name may be (255 bytes)";
    std::string twoByteCharacters;
    // 127 two-byte characters make 254 bytes; one more "n" makes 255 and is accepted, one more
    // two-byte character makes 256 and is refused.
    for (int i = 0; i < 127; ++i) {
        twoByteCharacters += "\xc3\xa9";
    }
    const struct {
        std::string name;
        const char* problem;
    } cases[] = {
        {std::string(255, 'n'), ""},
        {std::string(256, 'n'), tooLong},
        {std::string(1024, 'n'), tooLong},
        {std::string(1025, 'n'), tooLong},
        // Bytes of UTF-8 count, not characters.
        {twoByteCharacters + "n", ""},
        {twoByteCharacters + "\xc3\xa9", tooLong},
        {"..", "The program's name \"..\" is not a plain file name"},
        {"a/b", "The program's name \"a/b\" is not a plain file name"},
        {"a\\\\b", "The program's name \"a\\b\" is not a plain file name"},
        {"", "The program's name \"\" is not a plain file name"},
        {".hidden", "The program's name \".hidden\" begins with a dot"},
    };
    // Each case gets its own sink and reader, so no state carries over from the previous name.
    for (const auto& c : cases) {
        MemorySink sink;
        UploadBody reader(sink, maxSize);
        // The name is inserted raw, so the JSON text a\\b decodes to the name a\b, which the
        // message then shows.
        const std::string body = upload("hello", c.name);
        reader.take(body.data(), body.size());
        EXPECT_EQ(reader.finish().problem, c.problem) << c.name;
    }
}
