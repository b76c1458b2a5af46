#pragma once

#include <lumutil/gen/Generator.h>

namespace lumutil {
namespace gen {
namespace c {

/// A model object from which C files are generated (project, data-flow programs, sequence charts,
/// unit-type specialisations).
class CGeneratable : public Generatable {
public:
    ~CGeneratable() override;
};

} // namespace c
} // namespace gen
} // namespace lumutil
