/*
 * Holds a non-negative time as whole seconds plus nanoseconds kept below one second. Constructors
 * carry excess nanoseconds into seconds and drop the sign of their input. Addition saturates at
 * the largest value and subtraction stops at zero, so neither wraps. Conversion to std::chrono
 * clamps to the nanosecond maximum, and printing writes seconds with nine zero-padded fraction
 * digits.
 */
#include <lumutil/XTime.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>

namespace util {

namespace {

template <class Clock>
XTime sinceEpoch() {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    // A clock reading before its epoch counts as zero.
    const long long magnitude = ns < 0 ? 0 : ns;
    return XTime(static_cast<std::uint64_t>(magnitude / XTime::nanosecondsPerSecond),
                 static_cast<std::uint32_t>(magnitude % XTime::nanosecondsPerSecond));
}

} // namespace

XTime::XTime() : XTime(now()) {}

// Carrying keeps nanoseconds below one second: (1, 2500000000) becomes 3 s and 500000000 ns.
XTime::XTime(std::uint64_t seconds, std::uint32_t nanoseconds)
    : seconds_(seconds + nanoseconds / nanosecondsPerSecond), nanoseconds_(nanoseconds % nanosecondsPerSecond) {}

XTime::XTime(double seconds) {
    // NaN returns before this constructor assigns any member.
    if (std::isnan(seconds))
        return;
    // The sign is dropped: -1.5 gives 1.5 s.
    seconds = std::fabs(seconds);
    constexpr double largest = 18446744073709551615.0; // 2^64 - 1
    if (seconds >= largest) {
        seconds_ = std::numeric_limits<std::uint64_t>::max();
        nanoseconds_ = nanosecondsPerSecond - 1;
        return;
    }
    double whole = std::floor(seconds);
    double fraction = std::round((seconds - whole) * 1e9);
    // Rounding can reach a full second: 0.9999999999 gives a fraction of 1000000000, which carries
    // into the whole seconds.
    if (fraction >= 1e9) {
        whole += 1;
        fraction -= 1e9;
    }
    seconds_ = static_cast<std::uint64_t>(whole);
    nanoseconds_ = static_cast<std::uint32_t>(fraction);
}

XTime XTime::fromNanoseconds(long long nanoseconds) {
    // The magnitude, computed without overflowing for the most negative value.
    const unsigned long long magnitude = nanoseconds < 0 ? 0ull - static_cast<unsigned long long>(nanoseconds)
                                                         : static_cast<unsigned long long>(nanoseconds);
    return XTime(magnitude / nanosecondsPerSecond, static_cast<std::uint32_t>(magnitude % nanosecondsPerSecond));
}

XTime XTime::now() { return sinceEpoch<std::chrono::system_clock>(); }

XTime XTime::steadyNow() { return sinceEpoch<std::chrono::steady_clock>(); }

std::chrono::nanoseconds XTime::toDuration() const {
    constexpr auto maxSeconds =
        static_cast<std::uint64_t>(std::numeric_limits<std::chrono::nanoseconds::rep>::max() / nanosecondsPerSecond) - 1;
    if (seconds_ > maxSeconds)
        return std::chrono::nanoseconds::max();
    return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(seconds_)) +
           std::chrono::nanoseconds(nanoseconds_);
}

std::chrono::steady_clock::time_point XTime::toSteadyTimePoint() const {
    // The duration is taken as time since the steady clock's epoch, as steadyNow produces it.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(toDuration()));
}

XTime& XTime::operator+=(const XTime& other) {
    std::uint32_t nanoseconds = nanoseconds_ + other.nanoseconds_;
    std::uint64_t carry = 0;
    if (nanoseconds >= nanosecondsPerSecond) {
        nanoseconds -= nanosecondsPerSecond;
        carry = 1;
    }
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    // The first test catches the seconds sum overflowing; the second catches the carry pushing
    // that sum over.
    if (seconds_ > limit - other.seconds_ || seconds_ + other.seconds_ > limit - carry) {
        seconds_ = limit; // saturate instead of wrapping
        nanoseconds_ = nanosecondsPerSecond - 1;
        return *this;
    }
    seconds_ += other.seconds_ + carry;
    nanoseconds_ = nanoseconds;
    return *this;
}

XTime& XTime::operator-=(const XTime& other) {
    // Results that would be negative, and equal values, give zero.
    if (*this <= other) {
        seconds_ = 0;
        nanoseconds_ = 0;
        return *this;
    }
    if (nanoseconds_ < other.nanoseconds_) {
        // Borrowing a second: 5 s 200 ns minus 2 s 500 ns gives 999999700 ns and 2 s.
        nanoseconds_ += nanosecondsPerSecond - other.nanoseconds_;
        seconds_ -= other.seconds_ + 1;
    } else {
        nanoseconds_ -= other.nanoseconds_;
        seconds_ -= other.seconds_;
    }
    return *this;
}

std::ostream& operator<<(std::ostream& out, const XTime& time) {
    // setw applies only to the next field, so 3 s 5000 ns prints as 3.000005000; the old fill is
    // restored afterwards.
    const char fill = out.fill('0');
    out << time.getSeconds() << '.' << std::setw(9) << time.getNanoseconds();
    out.fill(fill);
    return out;
}

} // namespace util
