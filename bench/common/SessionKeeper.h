#pragma once

// What the benchmarks that run a program on its own thread share: an observer that keeps the run's
// session when the run announces it, so that its statistics can be read after the run.

#include <engine/model/Observer.h>
#include <engine/sim/session/ExecutionSession.h>

#include <memory>
#include <mutex>

namespace bench {

/// Keeps the run's session when the run announces it (ExecutionSessionChanged with a session).
class SessionKeeper : public lumgen::observer::Observer {
public:
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant& payload) override {
        if (role != lumgen::observer::ExecutionSessionChanged)
            return;
        if (const auto* session = payload.get<std::shared_ptr<lumgen::sim::session::ExecutionSession>>())
            if (*session) {
                std::lock_guard<std::mutex> lock(mutex);
                kept = *session;
            }
    }
    std::mutex mutex;
    std::shared_ptr<lumgen::sim::session::ExecutionSession> kept;
};

} // namespace bench
