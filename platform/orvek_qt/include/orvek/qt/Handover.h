#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>
#include <vector>

namespace orvek {
namespace qt {

/// Hands items from any thread to the thread of a receiving object: the items wait in a queue under a mutex of
/// their own, and the first item of a batch asks Qt for one queued call of the receiver's slot (named, without
/// arguments), which takes them all. What an item carries thus passes under a lock that the thread sanitizer sees
/// (Qt's event queue locks with means it cannot see), and no argument is copied into an event.
///
/// Threads: post on any thread; take on the receiver's thread, in the named slot.
template <class Item>
class Handover {
public:
    /// `slot`: the name of a slot (or invokable) of `receiver` that calls take.
    Handover(QObject* receiver, const char* slot) : receiver_(receiver), slot_(slot) {}

    void post(Item item) {
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            first = items_.empty();
            items_.push_back(std::move(item));
        }
        if (first)
            QMetaObject::invokeMethod(receiver_, slot_, Qt::QueuedConnection);
    }

    /// The items posted since the last take, oldest first.
    std::vector<Item> take() {
        std::vector<Item> items;
        std::lock_guard<std::mutex> lock(mutex_);
        items.swap(items_);
        return items;
    }

private:
    QObject* receiver_;
    const char* slot_;
    std::mutex mutex_;
    std::vector<Item> items_;
};

} // namespace qt
} // namespace orvek
