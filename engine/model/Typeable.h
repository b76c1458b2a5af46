#pragma once

#include <utility>

namespace lumgen {

/// Base of everything that has a type (variables, variable descriptions, connectors). Copies share
/// the type.
template <class TypePtr>
class Typeable {
public:
    Typeable() = default;
    explicit Typeable(TypePtr type) : type_(std::move(type)) {}
    Typeable(const Typeable&) = default;
    Typeable& operator=(const Typeable&) = default;
    virtual ~Typeable() = default;

    virtual const TypePtr& getType() const { return type_; }

private:
    TypePtr type_;
};

} // namespace lumgen
