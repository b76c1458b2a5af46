#pragma once

#include <orvek/core/detail/Sequence.h>

namespace orvek::core {

// A shared, copy-on-write list: append at the end, iterate in order, size.
template <class T>
class List : public detail::Sequence<T> {
public:
    using detail::Sequence<T>::Sequence;
    List() = default;
};

} // namespace orvek::core
