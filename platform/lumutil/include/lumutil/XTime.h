#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>

namespace util {

/// A point in time or a duration: whole seconds (unsigned 64-bit) and nanoseconds (below one
/// second). A default-constructed value is the current time of the system clock, as seconds since
/// the epoch. Values never go below zero: a subtraction that would is clamped to zero, and a
/// negative number of seconds is taken by its magnitude.
class XTime {
public:
    static constexpr std::uint32_t nanosecondsPerSecond = 1000000000u;

    /// Now, on the system clock.
    XTime();
    XTime(std::uint64_t seconds, std::uint32_t nanoseconds);
    /// A number of seconds, rounded to whole nanoseconds (magnitude of a negative number; NaN is 0).
    explicit XTime(double seconds);
    template <class Rep, class Period>
    explicit XTime(std::chrono::duration<Rep, Period> duration)
        : XTime(fromNanoseconds(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count())) {}

    static XTime fromSeconds(double seconds) { return XTime(seconds); }
    /// Now, on the system clock.
    static XTime now();
    /// Now, on the monotonic clock, for deadlines that must not move when the system time is set.
    static XTime steadyNow();

    std::uint64_t getSeconds() const { return seconds_; }
    std::uint32_t getNanoseconds() const { return nanoseconds_; }

    double toDouble() const { return static_cast<double>(seconds_) + nanoseconds_ * 1e-9; }
    double toSeconds() const { return toDouble(); }
    std::chrono::nanoseconds toDuration() const;
    /// This value taken as a point on the monotonic clock (see steadyNow), e.g. for sleep_until.
    std::chrono::steady_clock::time_point toSteadyTimePoint() const;

    XTime& operator+=(const XTime& other);
    XTime& operator-=(const XTime& other);
    friend XTime operator+(XTime a, const XTime& b) { return a += b; }
    friend XTime operator-(XTime a, const XTime& b) { return a -= b; }

    friend bool operator==(const XTime& a, const XTime& b) {
        return a.seconds_ == b.seconds_ && a.nanoseconds_ == b.nanoseconds_;
    }
    friend bool operator!=(const XTime& a, const XTime& b) { return !(a == b); }
    friend bool operator<(const XTime& a, const XTime& b) {
        return a.seconds_ < b.seconds_ || (a.seconds_ == b.seconds_ && a.nanoseconds_ < b.nanoseconds_);
    }
    friend bool operator>(const XTime& a, const XTime& b) { return b < a; }
    friend bool operator<=(const XTime& a, const XTime& b) { return !(b < a); }
    friend bool operator>=(const XTime& a, const XTime& b) { return !(a < b); }

private:
    static XTime fromNanoseconds(long long nanoseconds);

    std::uint64_t seconds_ = 0;
    std::uint32_t nanoseconds_ = 0;
};

/// Seconds with nine decimals, e.g. "0.010000000".
std::ostream& operator<<(std::ostream& out, const XTime& time);

} // namespace util
