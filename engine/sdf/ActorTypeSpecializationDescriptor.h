#pragma once

#include <engine/sdf/ActorTypeSpecializationContainer.h>

#include <lumutil/SharedForThisEnabled.h>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sdf {

/// Preset type choices of the units of a device-provided unit variant, read from a dev:utspec
/// element of a device description: one md:spec per template, with md:type (the template's name)
/// and md:curr (the type chosen for it).
class ActorTypeSpecializationDescriptor : public util::SharedForThisEnabled<ActorTypeSpecializationDescriptor> {
public:
    /// Reads the md:spec children of the element in document order; for a template named twice the
    /// first choice counts. Other children are passed over; a missing attribute reads as empty.
    explicit ActorTypeSpecializationDescriptor(const XERCES_CPP_NAMESPACE::DOMElement* element);
    explicit ActorTypeSpecializationDescriptor(const ActorTypeSpecializationContainer& container);
    ~ActorTypeSpecializationDescriptor() override;

    static std::shared_ptr<ActorTypeSpecializationDescriptor> create(const XERCES_CPP_NAMESPACE::DOMElement* element);

    const ActorTypeSpecializationContainer& getContainer() const { return container_; }

private:
    ActorTypeSpecializationContainer container_;
};

} // namespace sdf
} // namespace lumgen
