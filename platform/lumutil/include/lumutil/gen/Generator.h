#pragma once

namespace lumutil {
namespace gen {

/// Base of every generator (visitor) that walks model objects: writers, code generators and the
/// run-time generators of the engine.
class Generator {
public:
    virtual ~Generator();
};

/// A model object that generators visit. acceptGenerator casts the generator to the visitor
/// interface it needs and calls that visitor's operation for its own kind; a generator that is not
/// such a visitor makes it throw.
class Generatable {
public:
    virtual ~Generatable();
    virtual void acceptGenerator(Generator& generator) = 0;
};

} // namespace gen
} // namespace lumutil
