/*
 * Keeps taught colour segments. SegmentColorIndex is a bitset of accepted values for one channel.
 * Segment holds up to four such indexes, a dilation amount per channel and running RGB sums for
 * its mean colour. addPixel teaches a pixel by adding its channel values to the indexes and its
 * colour to the sums; applyDilation grows or shrinks each index by its amount; accepts tests a
 * pixel against the indexes. Segment lists go to and from a nested parenthesised text in which
 * each index is a hex string, and a list is read completely before the caller's is replaced.
 */
#include <orvek/cv/Segment.h>

#include <orvek/core/TextForm.h>
#include <orvek/core/image/Format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace orvek::cv {

namespace {

// Segments keep at most this many channel indexes; setColorIndex, addPixel and the text reader all
// stop there.
constexpr int maxChannels = 4;

// Bounds for values and mean colour components. Values outside it are ignored by insert and remove
// and are never contained.
bool inRange(int value) { return value >= 0 && value < SegmentColorIndex::size; }

} // namespace

// ---- SegmentColorIndex ----

bool SegmentColorIndex::contains(int value) const { return inRange(value) && m_flags.test(value); }

void SegmentColorIndex::insert(int value)
{
    if (inRange(value)) {
        m_flags.set(value);
    }
}

void SegmentColorIndex::remove(int value)
{
    if (inRange(value)) {
        m_flags.reset(value);
    }
}

void SegmentColorIndex::dilate(int amount)
{
    if (amount == 0) {
        return;
    }
    // A negative amount narrows by the same reach. Amount 2 or -2 checks the five values from
    // value-2 to value+2.
    const int reach = std::abs(amount);
    std::bitset<size> result;
    for (int value = 0; value < size; ++value) {
        // Widening: some value within reach is accepted; narrowing: all values within reach are (values outside
        // 0 to 255 count as not accepted).
        bool any = false;
        bool all = true;
        for (int other = value - reach; other <= value + reach; ++other) {
            const bool accepted = inRange(other) && m_flags.test(other);
            any = any || accepted;
            all = all && accepted;
        }
        // Example: accepted {10, 11, 12}. dilate(1) accepts 9 to 13, while dilate(-1) keeps only
        // 11, because 10 and 12 each have a neighbour that is not accepted.
        result.set(value, amount > 0 ? any : all);
    }
    // The result is built apart from m_flags so that each value is judged on the flags as they
    // were before this call.
    m_flags = result;
}

std::string SegmentColorIndex::toHex() const
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size / 4);
    // Four values per hex digit, highest values first. The first character covers values size-4 to
    // size-1, with size-1 as its most significant bit.
    for (int first = size - 4; first >= 0; first -= 4) {
        int digit = 0;
        for (int bit = 3; bit >= 0; --bit) {
            digit = digit * 2 + (m_flags.test(first + bit) ? 1 : 0);
        }
        text += digits[digit];
    }
    return text;
}

bool SegmentColorIndex::fromHex(const std::string& text)
{
    // The text needs exactly one digit per four values; upper-case digits are accepted.
    if (text.size() != size / 4) {
        return false;
    }
    std::bitset<size> flags;
    for (std::size_t position = 0; position < text.size(); ++position) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[position])));
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        // Mirrors toHex: position 0 fills values size-4 to size-1, and bit 0 of each digit is the
        // lowest of its four values.
        const int first = size - 4 * static_cast<int>(position + 1);
        for (int bit = 0; bit < 4; ++bit) {
            flags.set(first + bit, (digit >> bit) & 1);
        }
    }
    // Flags change only after the whole string has parsed, so a bad digit leaves the index as it
    // was.
    m_flags = flags;
    return true;
}

// ---- Segment ----

const SegmentColorIndex& Segment::colorIndex(int channel) const
{
    // A channel without an index gets a shared default index, whose flags are all clear, so it
    // accepts nothing.
    static const SegmentColorIndex none;
    return channel >= 0 && channel < channelCount() ? m_indexes[channel] : none;
}

void Segment::setColorIndex(int channel, const SegmentColorIndex& index)
{
    // Channels from maxChannels up are ignored. Setting a higher channel grows both vectors, new
    // dilations start at 0, and any channels in between get default, empty indexes.
    if (channel < 0 || channel >= maxChannels) {
        return;
    }
    if (channel >= channelCount()) {
        m_indexes.resize(channel + 1);
        m_dilations.resize(channel + 1, 0);
    }
    m_indexes[channel] = index;
}

void Segment::addPixel(const core::image::Image& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) {
        return;
    }
    // At most four channels are taught, but the pixel's offset uses the picture's full channel
    // count.
    const int channels = std::min(picture.channels(), maxChannels);
    const std::uint8_t* pixel = picture.data().data() + static_cast<std::size_t>(y) * picture.step()
                                + static_cast<std::size_t>(x) * picture.channels();
    if (channels > channelCount()) {
        m_indexes.resize(channels);
        m_dilations.resize(channels, 0);
    }
    for (int channel = 0; channel < channels; ++channel) {
        m_indexes[channel].insert(pixel[channel]);
    }
    // The mean is kept in RGB through the picture's format, apart from the raw channel values that
    // go into the indexes.
    const core::Color color = core::image::toRgb(core::image::getFormat(picture), pixel);
    m_sums[0] += color.r;
    m_sums[1] += color.g;
    m_sums[2] += color.b;
    ++m_count;
}

core::Color Segment::meanColor() const
{
    if (m_count == 0) {
        return core::Color{0, 0, 0, 255};
    }
    const auto mean = [this](int channel) {
        // Each sum is divided by the count, rounded and clamped to 0..255. Example: a red sum of
        // 301 over 2 pixels gives 150.5, rounded to 151.
        return static_cast<std::uint8_t>(std::clamp(std::lround(m_sums[channel] / m_count), 0L, 255L));
    };
    return core::Color{mean(0), mean(1), mean(2), 255};
}

// Rebuilds the sums so that meanColor returns color whenever count is above 0. With count 0,
// meanColor gives opaque black whatever color was.
void Segment::setMeanColor(core::Color color, std::uint64_t count)
{
    m_count = count;
    m_sums[0] = static_cast<double>(color.r) * count;
    m_sums[1] = static_cast<double>(color.g) * count;
    m_sums[2] = static_cast<double>(color.b) * count;
}

int Segment::dilation(int channel) const
{
    return channel >= 0 && channel < channelCount() ? m_dilations[channel] : 0;
}

void Segment::setDilation(int channel, int amount)
{
    // Only existing channels take a dilation, so the colour index must be set first.
    if (channel >= 0 && channel < channelCount()) {
        m_dilations[channel] = amount;
    }
}

// Dilation rewrites the indexes in place; calling this twice applies the amounts twice.
void Segment::applyDilation()
{
    for (int channel = 0; channel < channelCount(); ++channel) {
        m_indexes[channel].dilate(m_dilations[channel]);
    }
}

bool Segment::accepts(const std::uint8_t* pixel, int channels) const
{
    // Only channels that both the pixel and the segment have are checked. A segment with 3 indexes
    // tests only channel 0 of a 1-channel pixel, and a segment with no indexes accepts nothing.
    const int common = std::min(channels, channelCount());
    if (channelCount() == 0) {
        return false;
    }
    for (int channel = 0; channel < common; ++channel) {
        if (!m_indexes[channel].contains(pixel[channel])) {
            return false;
        }
    }
    return true;
}

bool Segment::operator==(const Segment& other) const
{
    // Mean colours are compared as rounded values, not as raw sums.
    return m_name == other.m_name && m_indexes == other.m_indexes && m_dilations == other.m_dilations
        && m_count == other.m_count && meanColor() == other.meanColor();
}

// ---- text form ----

namespace {

void writeName(std::ostream& out, const std::string& name)
{
    // Quotes and backslashes get a leading backslash, which Reader::name removes again.
    out << '"';
    for (const char c : name) {
        if (c == '"' || c == '\\') {
            out << '\\';
        }
        out << c;
    }
    out << '"';
}

/// A reader of the text form: parentheses, quoted names and plain tokens, with white space between them.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    // White space before the character is skipped, so "( (" and "((" read alike.
    bool take(char c)
    {
        skipSpace();
        if (m_position < m_text.size() && m_text[m_position] == c) {
            ++m_position;
            return true;
        }
        return false;
    }

    bool name(std::string& out)
    {
        if (!take('"')) {
            return false;
        }
        out.clear();
        while (m_position < m_text.size()) {
            // Inside quotes nothing is skipped. A backslash makes the next character literal, and
            // a text ending in a lone backslash or without a closing quote fails.
            char c = m_text[m_position++];
            if (c == '"') {
                return true;
            }
            if (c == '\\') {
                if (m_position >= m_text.size()) {
                    return false;
                }
                c = m_text[m_position++];
            }
            out += c;
        }
        return false;
    }

    bool token(std::string& out)
    {
        skipSpace();
        const std::size_t start = m_position;
        // A token stops at white space, a parenthesis or a quote, so "12)" yields "12" and leaves
        // the parenthesis for take.
        while (m_position < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_position]))
               && m_text[m_position] != '(' && m_text[m_position] != ')' && m_text[m_position] != '"') {
            ++m_position;
        }
        out = m_text.substr(start, m_position - start);
        return !out.empty();
    }

    template <class T>
    bool number(T& out)
    {
        std::string text;
        return token(text) && core::text::parse(text, out);
    }

    bool atEnd()
    {
        skipSpace();
        return m_position == m_text.size();
    }

private:
    void skipSpace()
    {
        while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position]))) {
            ++m_position;
        }
    }

    // Held by reference, so the reader must not outlive the text it was given.
    const std::string& m_text;
    std::size_t m_position = 0;
};

bool readSegment(Reader& in, Segment& segment)
{
    std::string name;
    int rgb[3] = {0, 0, 0};
    std::uint64_t count = 0;
    // Expected form: ("name" r g b count (dilations) (hex indexes)), for example ("red" 200 10 10
    // 50 (0 1) (hex hex)).
    if (!in.take('(') || !in.name(name) || !in.number(rgb[0]) || !in.number(rgb[1]) || !in.number(rgb[2])
        || !in.number(count)) {
        return false;
    }
    // Each mean colour component must lie in range before it is narrowed to 8 bits.
    for (const int value : rgb) {
        if (!inRange(value)) {
            return false;
        }
    }
    std::vector<int> dilations;
    if (!in.take('(')) {
        return false;
    }
    while (!in.take(')')) {
        int amount = 0;
        // More than maxChannels dilations, or indexes below, makes the whole text invalid.
        if (!in.number(amount) || dilations.size() >= maxChannels) {
            return false;
        }
        dilations.push_back(amount);
    }
    std::vector<SegmentColorIndex> indexes;
    if (!in.take('(')) {
        return false;
    }
    while (!in.take(')')) {
        std::string hex;
        SegmentColorIndex index;
        if (!in.token(hex) || !index.fromHex(hex) || indexes.size() >= maxChannels) {
            return false;
        }
        indexes.push_back(index);
    }
    // Every channel needs both a dilation and an index, and the segment's closing parenthesis must
    // follow.
    if (dilations.size() != indexes.size() || !in.take(')')) {
        return false;
    }
    // Indexes are set before dilations because setDilation only touches channels that already
    // exist.
    Segment read(name);
    for (std::size_t channel = 0; channel < indexes.size(); ++channel) {
        read.setColorIndex(static_cast<int>(channel), indexes[channel]);
        read.setDilation(static_cast<int>(channel), dilations[channel]);
    }
    read.setMeanColor(core::Color{static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                  static_cast<std::uint8_t>(rgb[2]), 255},
                      count);
    segment = read;
    return true;
}

} // namespace

std::string toText(const SegmentList& list)
{
    std::ostringstream out;
    out << '(';
    bool first = true;
    for (const Segment& segment : list) {
        if (!first) {
            out << ' ';
        }
        first = false;
        const core::Color mean = segment.meanColor();
        out << '(';
        writeName(out, segment.name());
        // Only the rounded mean and the pixel count are written. Reading back rebuilds the sums as
        // mean times count, not as the exact sums.
        out << ' ' << int(mean.r) << ' ' << int(mean.g) << ' ' << int(mean.b) << ' ' << segment.pixelCount() << " (";
        for (int channel = 0; channel < segment.channelCount(); ++channel) {
            out << (channel ? " " : "") << segment.dilation(channel);
        }
        out << ") (";
        for (int channel = 0; channel < segment.channelCount(); ++channel) {
            out << (channel ? " " : "") << segment.colorIndex(channel).toHex();
        }
        out << "))";
    }
    out << ')';
    return out.str();
}

bool fromText(const std::string& text, SegmentList& list)
{
    Reader in(text);
    SegmentList read;
    if (!in.take('(')) {
        return false;
    }
    while (!in.take(')')) {
        Segment segment;
        if (!readSegment(in, segment)) {
            return false;
        }
        read.push_back(segment);
    }
    // Any text after the list's closing parenthesis makes the whole text invalid; list changes
    // only on full success.
    if (!in.atEnd()) {
        return false;
    }
    list = read;
    return true;
}

} // namespace orvek::cv
