#pragma once

#include <orvek/core/TextForm.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvek::core {

// The process-wide log. A line is streamed: a level opens it, texts and numbers follow, '\n' ends it and hands it
// to every receiver whose lowest level admits it. Lines are assembled per thread, so lines of two threads never mix.
//
//     Log::singleton() << Log::Warning << "Value " << 3 << " is out of range" << '\n';
class Log {
public:
    // From the most to the least important.
    enum Level { Error, Warning, Note, Verbose };

    using Receiver = std::function<void(Level level, const std::string& line)>;

    static Log& singleton();
    static void init();
    // Drops every receiver; later lines go nowhere until receivers are registered again.
    static void done();

    // Adds a receiver of the lines from Error down to `lowest`; gives a handle for deregisterReceiver.
    int registerReceiver(Receiver receiver, Level lowest = Verbose);
    void deregisterReceiver(int handle);

    // Hands one whole line (without line end) to the receivers.
    void write(Level level, const std::string& line);

    // Opens a line of this level; an unfinished line of the calling thread is handed on first.
    Log& operator<<(Level level);
    Log& operator<<(std::string_view text);
    Log& operator<<(const std::string& text) { return *this << std::string_view(text); }
    Log& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
    Log& operator<<(char c) { return *this << std::string_view(&c, 1); }

    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
    Log& operator<<(T number)
    {
        return *this << std::string_view(text::format(number));
    }

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    Log();
    ~Log();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvek::core
