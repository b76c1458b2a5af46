#include <lumutil/gen/CGeneratable.h>
#include <lumutil/gen/Generator.h>

namespace lumutil {
namespace gen {

Generator::~Generator() = default;
Generatable::~Generatable() = default;

namespace c {
CGeneratable::~CGeneratable() = default;
} // namespace c

} // namespace gen
} // namespace lumutil
