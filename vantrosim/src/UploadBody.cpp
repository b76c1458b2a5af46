/*
 * Parses a JSON upload body incrementally, one byte at a time, with a state machine that follows
 * Qt's parser, so a large body can be checked and decoded without holding it whole. take feeds
 * bytes to step, which dispatches on state_; string bytes go through stringByte, which turns UTF-8
 * and escapes into UTF-16 units via character and unit, and unit routes each unit to the key, the
 * name or the Base64 decoder according to member_. Decoded bytes gather in block_ and reach the
 * sink through flush. Only members of the top-level object are tracked: open_.size() == 1 with
 * topIsObject_ means the reader sits directly inside it. finish is called once after the last
 * byte.
 */
#include "UploadBody.h"

#include <QByteArray>
#include <QJsonParseError>
#include <QString>

#include <array>
#include <climits>
#include <cmath>

namespace vantrosim {

namespace {

bool space(unsigned char c)
{
    // Only these four bytes count as whitespace between JSON tokens.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Returns the value of a hex digit in either case, or -1 for any other byte.
int hexValue(unsigned char c)
{
    if (digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of each Base64 character, -1 for the other bytes.
const std::array<std::int8_t, 256> base64Values = [] {
    // Built once and indexed by byte: 'A' maps to 0 and '/' to 63, while '=' stays -1 so that
    // padding is handled apart from data characters.
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int value = 0; value < 64; ++value) {
        values[static_cast<unsigned char>(alphabet[value])] = static_cast<std::int8_t>(value);
    }
    return values;
}();

std::string parseErrorText(int error)
{
    // A QJsonParseError carrying only the code is built so that Qt's own message text for that
    // code can be reported.
    QJsonParseError parseError{};
    parseError.error = static_cast<QJsonParseError::ParseError>(error);
    return parseError.errorString().toStdString();
}

// A name that stays a plain file name inside the upload directory.
bool plainName(const std::string& name)
{
    // Refuses separators of either kind, NUL bytes, and the names of the directory itself and its
    // parent.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

UploadBody::UploadBody(UploadSink& sink, long long maxSize) : sink_(sink), maxSize_(maxSize)
{
    // block_ keeps this size for the object's life; blockFill_ says how much of it holds bytes.
    block_.resize(writeBlock);
}

void UploadBody::take(const char* bytes, std::size_t size)
{
    // Once the reader has failed, the rest of the piece is ignored.
    for (std::size_t i = 0; i < size && state_ != State::Failed; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // The bulk of a body is its Base64 text: its plain characters are decoded on the spot.
        if (state_ == State::String && escape_ == 0 && continuation_ == 0 && !readingKey_ && member_ == Member::Data
            && open_.size() == 1 && padding_ == 0 && !base64Bad_) {
            // from marks the start of the run so its characters can be added to dataCharacters_ at
            // once, as base64 would add them one by one.
            const std::size_t from = i;
            std::int8_t value;
            // The run stops at the first byte outside the alphabet, such as '"', '=', a backslash
            // or a byte of 0x80 or more, and step then handles that byte the slow way.
            while ((value = base64Values[c]) >= 0) {
                sextet(static_cast<std::uint32_t>(value));
                // When the piece ends inside the run, the count is settled and take returns; the
                // next piece enters the fast path again.
                if (++i == size) {
                    dataCharacters_ += i - from;
                    return;
                }
                c = static_cast<unsigned char>(bytes[i]);
            }
            dataCharacters_ += i - from;
        }
        step(c);
    }
}

void UploadBody::step(unsigned char c)
{
    // Any following byte clears needMore_, so it stays set only when the body ends right after a
    // literal or a string.
    needMore_ = 0;
    switch (state_) {
    case State::Bom: {
        // Qt skips a UTF-8 byte-order mark; a part of one is no value.
        static const unsigned char mark[] = {0xef, 0xbb, 0xbf};
        // A body that does not start with the first mark byte goes straight to Top with that byte;
        // a body starting 0xef 0xbb then '{' fails as an illegal value.
        if (c == mark[bomAt_]) {
            if (++bomAt_ == 3) {
                state_ = State::Top;
            }
            return;
        }
        if (bomAt_ > 0) {
            fail(QJsonParseError::IllegalValue);
            return;
        }
        state_ = State::Top;
        // The byte that was not part of a mark is read again as the first byte of the value.
        step(c);
        return;
    }
    case State::Top:
        if (space(c)) {
            return;
        }
        // Only the outermost value decides topIsObject_; nested objects never set it.
        if (c == '{') {
            topIsObject_ = true;
            open('{');
        } else if (c == '[') {
            open('[');
        } else {
            fail(QJsonParseError::IllegalValue);
        }
        return;
    case State::ObjectFirst:
    case State::ObjectNext:
        if (space(c)) {
            return;
        }
        if (c == '"') {
            readingKey_ = true;
            key_.clear();
            state_ = State::String;
        } else if (c == '}') {
            // A '}' right after a comma is a trailing comma, which Qt reports as a missing object.
            if (state_ == State::ObjectNext) {
                fail(QJsonParseError::MissingObject);
            } else {
                close();
            }
        } else {
            fail(QJsonParseError::UnterminatedObject);
        }
        return;
    case State::AfterKey:
        if (space(c)) {
            return;
        }
        if (c == ':') {
            state_ = State::MemberValue;
        } else {
            fail(QJsonParseError::MissingNameSeparator);
        }
        return;
    case State::MemberValue:
    case State::ArrayNext:
        // A ']' here, after a comma in an array, reaches startValue and fails as a missing object,
        // as in Qt.
        if (!space(c)) {
            startValue(c);
        }
        return;
    case State::ArrayFirst:
        if (space(c)) {
            return;
        }
        if (c == ']') {
            close();
        } else {
            startValue(c);
        }
        return;
    case State::AfterValue:
        if (space(c)) {
            return;
        }
        if (c == ',') {
            // After a comma the innermost bracket decides whether a key or a value comes next.
            state_ = open_.back() == '{' ? State::ObjectNext : State::ArrayNext;
        } else if (c == (open_.back() == '{' ? '}' : ']')) {
            close();
        } else if (open_.back() == '{') {
            fail(QJsonParseError::UnterminatedObject);
        } else {
            // Qt tells an array that ends here from one that goes on without a comma.
            state_ = State::ArrayBad;
        }
        return;
    case State::ArrayBad:
        if (!space(c)) {
            // The error waits for the next non-space byte; if the body ends first, finish reports
            // an unterminated array.
            fail(QJsonParseError::MissingValueSeparator);
        }
        return;
    case State::Literal:
        // literal_ points at the letters still expected: after 't' it is "rue", matched byte by
        // byte until its terminating NUL is reached.
        if (c != static_cast<unsigned char>(*literal_)) {
            fail(QJsonParseError::IllegalValue);
        } else if (*++literal_ == '\0') {
            valueDone(Kind::Other);
            // Set after valueDone so that a body ending right after the literal fails as an
            // illegal value.
            needMore_ = QJsonParseError::IllegalValue;
        }
        return;
    case State::Number:
        // The first byte that cannot continue the number ends it and is then read again in the
        // state endNumber leaves.
        if (!numberByte(c)) {
            endNumber();
            if (state_ != State::Failed) {
                step(c);
            }
        }
        return;
    case State::String:
        stringByte(c);
        return;
    case State::End:
        if (!space(c)) {
            // After the outermost value only whitespace may follow.
            fail(QJsonParseError::GarbageAtEnd);
        }
        return;
    case State::Failed:
        return;
    }
}

void UploadBody::startValue(unsigned char c)
{
    switch (c) {
    case 'n':
        // The first letter has been read already; literal_ holds the remaining ones.
        literal_ = "ull";
        state_ = State::Literal;
        return;
    case 't':
        literal_ = "rue";
        state_ = State::Literal;
        return;
    case 'f':
        literal_ = "alse";
        state_ = State::Literal;
        return;
    case '"':
        readingKey_ = false;
        state_ = State::String;
        // A repeated top-level "name" or "data" throws away what the earlier one left, so only the
        // last counts.
        if (open_.size() == 1 && topIsObject_) {
            if (member_ == Member::Name) {
                name_.clear();
                nameTooLong_ = false;
            } else if (member_ == Member::Data) {
                // The sink drops the bytes of an earlier "data", and the decoder starts from
                // nothing.
                sink_.restart();
                blockFill_ = 0;
                bits_ = 0;
                bitCount_ = 0;
                dataCharacters_ = 0;
                padding_ = 0;
                base64Bad_ = false;
                decoded_ = 0;
            }
        }
        return;
    case '{':
    case '[':
        open(static_cast<char>(c));
        return;
    case ',':
        fail(QJsonParseError::IllegalValue);
        return;
    case '}':
    case ']':
        fail(QJsonParseError::MissingObject);
        return;
    default:
        // Whatever else starts a value is read as a number, as Qt reads it.
        number_.clear();
        numberPart_ = 0;
        numberTooLong_ = false;
        state_ = State::Number;
        if (!numberByte(c)) {
            endNumber();
            if (state_ != State::Failed) {
                step(c);
            }
        }
        return;
    }
}

void UploadBody::valueDone(Kind kind)
{
    // Only values directly in the top-level object are recorded, and a member named again
    // overwrites its kind: "size": "7" after "size": 7 leaves sizeKind_ String.
    if (open_.size() == 1 && topIsObject_) {
        switch (member_) {
        case Member::Name: nameKind_ = kind; break;
        case Member::Size: sizeKind_ = kind; break;
        case Member::Data: dataKind_ = kind; break;
        case Member::Other: break;
        }
    }
    // An empty bracket stack means the outermost value itself has ended.
    state_ = open_.empty() ? State::End : State::AfterValue;
}

void UploadBody::open(char bracket)
{
    // Nesting stops at 1024 open brackets, which keeps open_ small.
    if (open_.size() >= 1024) {
        fail(QJsonParseError::DeepNesting);
        return;
    }
    open_.push_back(bracket);
    state_ = bracket == '{' ? State::ObjectFirst : State::ArrayFirst;
}

void UploadBody::close()
{
    // The closed container counts as one value of its parent, so "data": [] leaves dataKind_
    // Other.
    open_.pop_back();
    valueDone(Kind::Other);
}

void UploadBody::fail(int qtError)
{
    // Failed is final: step and take ignore every later byte, and finish reports error_.
    error_ = qtError;
    state_ = State::Failed;
}

// Takes the byte into the number when it continues it: [-] (0 | digits) [. digits] [(e|E) [+|-] digits], each
// part possibly empty, as Qt scans it before it converts the text.
bool UploadBody::numberByte(unsigned char c)
{
    // append always takes the byte; past maxNumberText it is only marked, so endNumber later fails
    // the number as illegal without storing more text.
    const auto append = [this](unsigned char byte) {
        if (number_.size() < maxNumberText) {
            number_ += static_cast<char>(byte);
        } else {
            numberTooLong_ = true;
        }
        return true;
    };
    // numberPart_ steps through sign (0), first digit (1), more digits (2), dot (3), fraction (4),
    // exponent mark (5), exponent sign (6) and exponent digits (7); for "-0.5e+3" each byte lands
    // in the next part in turn, and a ',' after it returns false.
    for (;;) {
        switch (numberPart_) {
        case 0:
            numberPart_ = 1;
            if (c == '-') {
                return append(c);
            }
            continue;
        case 1:
            // A leading zero skips the integer digits, so in "012" the number ends after "0" and
            // '1' is read as whatever follows it.
            if (c == '0') {
                numberPart_ = 3;
                return append(c);
            }
            numberPart_ = 2;
            continue;
        case 2:
            if (digit(c)) {
                return append(c);
            }
            numberPart_ = 3;
            continue;
        case 3:
            if (c == '.') {
                numberPart_ = 4;
                return append(c);
            }
            numberPart_ = 5;
            continue;
        case 4:
            if (digit(c)) {
                return append(c);
            }
            numberPart_ = 5;
            continue;
        case 5:
            if (c == 'e' || c == 'E') {
                numberPart_ = 6;
                return append(c);
            }
            return false;
        case 6:
            numberPart_ = 7;
            if (c == '+' || c == '-') {
                return append(c);
            }
            continue;
        default:
            // Parts 7 and beyond take exponent digits only.
            return digit(c) && append(c);
        }
    }
}

void UploadBody::endNumber()
{
    bool ok = false;
    double value = 0;
    if (!numberTooLong_) {
        // The text is wrapped without a copy; number_ is not changed while text is in use.
        const QByteArray text = QByteArray::fromRawData(number_.data(), static_cast<int>(number_.size()));
        const qlonglong whole = text.toLongLong(&ok);
        value = ok ? static_cast<double>(whole) : text.toDouble(&ok);
    }
    if (!ok) {
        fail(QJsonParseError::IllegalNumber);
        return;
    }
    // Only the top-level "size" keeps its value; other numbers are checked and dropped.
    if (open_.size() == 1 && topIsObject_ && member_ == Member::Size) {
        sizeValue_ = value;
    }
    valueDone(Kind::Number);
}

void UploadBody::stringByte(unsigned char c)
{
    if (continuation_ > 0) {
        // Each continuation byte must have the form 10xxxxxx and adds six bits.
        if ((c & 0xc0) != 0x80) {
            fail(QJsonParseError::IllegalUTF8String);
            return;
        }
        pending_ = (pending_ << 6) | (c & 0x3f);
        if (--continuation_ == 0) {
            // Refuses overlong forms, surrogate values and values past U+10FFFF: E0 80 80 decodes
            // to 0, below least_ 0x800.
            if (pending_ < least_ || (pending_ >= 0xd800 && pending_ <= 0xdfff) || pending_ > 0x10ffff) {
                fail(QJsonParseError::IllegalUTF8String);
                return;
            }
            character(pending_);
        }
        return;
    }
    if (escape_ == 1) {
        escape_ = 0;
        switch (c) {
        case 'b': character('\b'); return;
        case 'f': character('\f'); return;
        case 'n': character('\n'); return;
        case 'r': character('\r'); return;
        case 't': character('\t'); return;
        case 'u':
            escape_ = 2;
            pending_ = 0;
            return;
        default:
            // Qt takes any other escaped byte as itself.
            character(c);
            return;
        }
    }
    if (escape_ > 1) {
        const int value = hexValue(c);
        if (value < 0) {
            fail(QJsonParseError::IllegalEscapeSequence);
            return;
        }
        pending_ = (pending_ << 4) | static_cast<char32_t>(value);
        if (++escape_ == 6) {
            escape_ = 0;
            unit(static_cast<char16_t>(pending_));
        }
        return;
    }
    if (c == '"') {
        endString();
    } else if (c == '\\') {
        escape_ = 1;
    } else if (c < 0x80) {
        character(c);
    } else if (c < 0xc2) {
        fail(QJsonParseError::IllegalUTF8String);
    } else if (c < 0xe0) {
        // For "é", C3 A9: pending_ starts at 3, and (3 << 6) | 0x29 gives 0xE9, at least 0x80.
        continuation_ = 1;
        pending_ = c & 0x1f;
        least_ = 0x80;
    } else if (c < 0xf0) {
        continuation_ = 2;
        pending_ = c & 0x0f;
        least_ = 0x800;
    } else if (c < 0xf5) {
        continuation_ = 3;
        pending_ = c & 0x07;
        least_ = 0x10000;
    } else {
        fail(QJsonParseError::IllegalUTF8String);
    }
}

void UploadBody::endString()
{
    // A body that ends right after the closing quote is reported as an unterminated string, as Qt
    // does.
    needMore_ = QJsonParseError::UnterminatedString;
    if (readingKey_) {
        readingKey_ = false;
        if (open_.size() == 1 && topIsObject_) {
            // key_ holds at most five units, so "data_file" is kept as "data_", which matches none
            // of the names.
            member_ = key_ == u"name" ? Member::Name
                : key_ == u"size"     ? Member::Size
                : key_ == u"data"     ? Member::Data
                                      : Member::Other;
        }
        state_ = State::AfterKey;
        return;
    }
    if (open_.size() == 1 && topIsObject_ && member_ == Member::Data) {
        // '=' pads the text to a multiple of four characters, or has no place in it.
        if (padding_ > 0 && dataCharacters_ % 4 != 0) {
            base64Bad_ = true;
        }
        // Sends the last partial block; bits left over from unpadded text make no byte.
        flush();
    }
    valueDone(Kind::String);
}

void UploadBody::character(char32_t c)
{
    if (c >= 0x10000) {
        // Characters beyond U+FFFF become a surrogate pair: U+1F600 gives 0xD83D then 0xDE00.
        unit(static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10)));
        unit(static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff)));
    } else {
        unit(static_cast<char16_t>(c));
    }
}

void UploadBody::unit(char16_t u)
{
    if (readingKey_) {
        if (key_.size() < 5) {  // longer than our names: some other member
            key_ += u;
        }
        return;
    }
    // Units of strings that are not top-level members are dropped.
    if (open_.size() != 1 || !topIsObject_) {
        return;
    }
    if (member_ == Member::Name) {
        // The name keeps at most maxNameLength units; nameTooLong_ tells finish that more came.
        if (name_.size() < maxNameLength) {
            name_ += u;
        } else {
            nameTooLong_ = true;
        }
    } else if (member_ == Member::Data) {
        base64(u);
    }
}

// Decodes as QByteArray::fromBase64Encoding does with AbortOnBase64DecodingErrors: any character outside the
// alphabet is an error, '=' may only end the text (once or twice, the text then a multiple of four characters
// long), and the text need not be padded.
void UploadBody::base64(char16_t u)
{
    // Every character is counted, '=' and bad ones too, for the padding check in endString.
    ++dataCharacters_;
    if (base64Bad_) {
        return;
    }
    // After one '=', only a second one may follow; a third '=' or any other character marks the
    // data bad, and endString then checks the length: "QQ==" is 4 characters and passes, "QQ=" is
    // 3 and fails.
    if (padding_ > 0) {
        if (u == '=' && padding_ == 1) {
            padding_ = 2;
        } else {
            base64Bad_ = true;
        }
        return;
    }
    // Units above 255 lie outside the table and outside the alphabet.
    const int value = u < 256 ? base64Values[u] : -1;
    if (value < 0) {
        if (u == '=') {
            padding_ = 1;
        } else {
            base64Bad_ = true;
        }
        return;
    }
    sextet(static_cast<std::uint32_t>(value));
}

void UploadBody::sextet(std::uint32_t value)
{
    // For "TW", T is 19 and W is 22: after W the 12 bits are 1238, which emits 1238 >> 4 = 77 and
    // keeps 1238 & 15 = 6; bits_ never holds more than 12 bits.
    bits_ = (bits_ << 6) | value;
    bitCount_ += 6;
    if (bitCount_ >= 8) {
        bitCount_ -= 8;
        block_[blockFill_++] = static_cast<std::uint8_t>(bits_ >> bitCount_);
        bits_ &= (1u << bitCount_) - 1;
        ++decoded_;
        // A full block goes to the sink at once, so at most writeBlock decoded bytes wait in
        // memory.
        if (blockFill_ == writeBlock) {
            flush();
        }
    }
}

void UploadBody::flush()
{
    // Once the data is bad, no more bytes reach the sink; bytes written before stay there, and
    // finish reports the problem.
    if (blockFill_ > 0 && !base64Bad_) {
        sink_.write(block_.data(), blockFill_);
    }
    blockFill_ = 0;
}

UploadBody::Result UploadBody::finish()
{
    // needMore_ still set means the body ended right after a literal or a string, and that error
    // is the one reported.
    if (needMore_ != 0) {
        fail(needMore_);
    }
    switch (state_) {
    case State::Bom:
    case State::Top:
    case State::Literal:
        fail(QJsonParseError::IllegalValue);
        break;
    case State::ObjectFirst:
    case State::ObjectNext:
    case State::MemberValue:
        fail(QJsonParseError::UnterminatedObject);
        break;
    case State::AfterKey:
        fail(QJsonParseError::MissingNameSeparator);
        break;
    case State::ArrayFirst:
    case State::ArrayNext:
    case State::ArrayBad:
        fail(QJsonParseError::UnterminatedArray);
        break;
    case State::AfterValue:
        // A body cut off after a value is unterminated in the kind of its innermost bracket.
        fail(open_.back() == '{' ? QJsonParseError::UnterminatedObject : QJsonParseError::UnterminatedArray);
        break;
    case State::Number:
        fail(QJsonParseError::TerminationByNumber);
        break;
    case State::String:
        // A backslash at the end leaves the string unterminated; a \u cut short is an escape gone wrong.
        fail(escape_ > 1 ? QJsonParseError::IllegalEscapeSequence
                 : continuation_ > 0 ? QJsonParseError::IllegalUTF8String
                                     : QJsonParseError::UnterminatedString);
        break;
    case State::End:
    case State::Failed:
        break;
    }
    Result result;
    if (state_ == State::Failed) {
        // Any JSON error is reported in Qt's words for its code.
        result.problem = "The upload is not a JSON object: " + parseErrorText(error_);
        return result;
    }
    if (!topIsObject_) {
        result.problem = "The upload is not a JSON object but an array";
        return result;
    }
    // Each member must have been seen with its own kind; a member never seen is still Missing and
    // fails here.
    if (nameKind_ != Kind::String || sizeKind_ != Kind::Number || dataKind_ != Kind::String) {
        result.problem = "The upload needs \"name\" (text), \"size\" (number) and \"data\" (Base64 text)";
        return result;
    }
    // NaN fails the range comparisons and 2.5 fails the floor check.
    if (!(sizeValue_ >= 0 && sizeValue_ <= static_cast<double>(maxSize_)) || sizeValue_ != std::floor(sizeValue_)) {
        // Checked before it becomes an integer: a size of 1e300 or -1 is no byte count.
        result.problem = "The upload's \"size\" is not a number of bytes from 0 to " + std::to_string(maxSize_);
        return result;
    }
    result.name = QString::fromUtf16(name_.data(), static_cast<int>(name_.size())).toStdString();
    // The cast happens only after the range check, so it stays within 0 to maxSize_.
    result.size = static_cast<long long>(sizeValue_);
    // name and size are set from here on even when a later check fails, so the caller can still
    // use them.
    result.described = true;
    if (base64Bad_) {
        result.problem = "The upload's \"data\" is not Base64";
    } else if (static_cast<long long>(decoded_) != result.size) {
        result.problem = "The upload's \"size\" " + std::to_string(result.size) + " differs from its data's "
            + std::to_string(decoded_) + " bytes";
    } else if (nameTooLong_ || result.name.size() > NAME_MAX) {
        result.problem = "The program's name is longer than a file name may be (" + std::to_string(NAME_MAX)
            + " bytes)";
    } else if (!plainName(result.name)) {
        result.problem = "The program's name \"" + result.name + "\" is not a plain file name";
    } else if (result.name[0] == '.') {
        // Names that begin with a dot are the simulator's own: its uploads in progress are kept under such names.
        result.problem = "The program's name \"" + result.name + "\" begins with a dot";
    }
    return result;
}

} // namespace vantrosim
