/*
 * Implements the parallel branching, which is both an item of the chart and a program of its own.
 * The constructor makes the chart its parent program, and creation from a file reads nothing from
 * the element.
 */
#include <engine/sfc/SFCParallel.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/gen/SFCVisitor.h>

namespace lumgen {
namespace sfc {

// The Program base starts without a parent; the chart is added as parent only when a model is
// given.
SFCParallel::SFCParallel(Model* model) : lumgen::model::Program(nullptr, 1), SFCComplex(model) {
    if (model)
        addParentProgram(model);
}

SFCParallel::~SFCParallel() = default;

SFCItem::Ptr SFCParallel::create(Model* model) { return SFCItem::Ptr(new SFCParallel(model)); }

SFCItem::Ptr SFCParallel::create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement*,
                                 const std::shared_ptr<lumgen::gen::session::SerializationIdSession>&) {
    return create(model);
}

void SFCParallel::updateProgram() {}

const std::string& SFCParallel::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addSFCItem(this, std::string("parallel"), true, true);
}

void SFCParallel::acceptGenerator(lumutil::gen::Generator& generator) {
    gen::asSFCVisitor(generator).visitParallel(std::static_pointer_cast<SFCParallel>(shared_from_this()));
}

} // namespace sfc
} // namespace lumgen
