#pragma once

#include <lumutil/Exception.h>

#include <memory>

namespace lumutil {
namespace gen {
class Generator;
} // namespace gen
} // namespace lumutil

namespace lumgen {
namespace sfc {

class Model;
class SFCSimple;
class SFCTransition;
class SFCJump;
class SFCParallel;
class SFCAlternative;

namespace gen {

/// The visitor interface of sequence charts: a chart calls visitModel, each item the operation of
/// its kind. A visit handles one object; walking on along the successors and into the branches is
/// the visitor's business. An item's acceptGenerator throws NoSFCVisitor for any other generator.
class SFCVisitor {
public:
    virtual void visitModel(const std::shared_ptr<Model>& model) = 0;
    virtual void visitSimple(const std::shared_ptr<SFCSimple>& simple) = 0;
    virtual void visitTransition(const std::shared_ptr<SFCTransition>& transition) = 0;
    virtual void visitJump(const std::shared_ptr<SFCJump>& jump) = 0;
    virtual void visitParallel(const std::shared_ptr<SFCParallel>& parallel) = 0;
    virtual void visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) = 0;
    virtual ~SFCVisitor();
};

/// Thrown by a chart or item handed a generator that is not an SFCVisitor.
class NoSFCVisitor : public util::Exception {
public:
    NoSFCVisitor();
    NoSFCVisitor(const NoSFCVisitor&) = default;
    ~NoSFCVisitor() override;
};

/// The generator as an SFCVisitor; NoSFCVisitor when it is none.
SFCVisitor& asSFCVisitor(lumutil::gen::Generator& generator);

} // namespace gen
} // namespace sfc
} // namespace lumgen
