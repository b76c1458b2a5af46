#pragma once

#include <lumutil/gen/Generator.h>
#include <lumutil/gen/c/CInclude.h>

namespace lumutil {
namespace gen {
namespace c {

/// A model object from which C files are generated (project, data-flow programs, sequence charts,
/// unit-type specialisations). It collects the includes that the files generated from it need;
/// generators copy them into those files. The includes are changed by the generation run's thread
/// only.
class CGeneratable : public Generatable, public CIncludeCollector {
public:
    ~CGeneratable() override;
};

} // namespace c
} // namespace gen
} // namespace lumutil
