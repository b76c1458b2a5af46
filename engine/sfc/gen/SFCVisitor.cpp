/*
 * Defines the out-of-line destructors, and the conversion of a generator to an SFCVisitor by
 * dynamic cast, which throws NoSFCVisitor when the cast fails.
 */
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/gen/Generator.h>

namespace lumgen {
namespace sfc {
namespace gen {

SFCVisitor::~SFCVisitor() = default;

NoSFCVisitor::NoSFCVisitor() : util::Exception("Generator is not an SFCVisitor!") {}
NoSFCVisitor::~NoSFCVisitor() = default;

SFCVisitor& asSFCVisitor(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<SFCVisitor*>(&generator);
    if (!visitor)
        throw NoSFCVisitor();
    return *visitor;
}

} // namespace gen
} // namespace sfc
} // namespace lumgen
