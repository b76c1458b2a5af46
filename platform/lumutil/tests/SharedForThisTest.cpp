#include <lumutil/SharedForThisEnabled.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The shape of the model's type classes: a shared base class and a derived class that is shared
// under its own type as well.
class Type : public util::SharedForThisEnabled<Type> {
public:
    virtual ~Type() = default;
};

class PrimitiveType : public Type, public util::SharedForThisEnabled<PrimitiveType> {
public:
    using util::SharedForThisEnabled<PrimitiveType>::shared_from_this;
    using util::SharedForThisEnabled<PrimitiveType>::weak_from_this;
    static std::shared_ptr<PrimitiveType> create() { return std::shared_ptr<PrimitiveType>(new PrimitiveType); }

private:
    PrimitiveType() = default;
};

} // namespace

TEST(SharedForThisEnabled, OneSelfReferenceServesBaseAndDerivedPointers) {
    const std::shared_ptr<PrimitiveType> type = PrimitiveType::create();
    const std::shared_ptr<PrimitiveType> derived = type->shared_from_this();
    const std::shared_ptr<Type> base = static_cast<Type&>(*type).shared_from_this();
    EXPECT_EQ(derived, type);
    EXPECT_EQ(base.get(), static_cast<Type*>(type.get()));
    EXPECT_EQ(type.use_count(), 3); // all share the one owner
    EXPECT_EQ(type->weak_from_this().lock(), type);

    // Not yet owned by a shared pointer: no self reference.
    struct Plain : util::SharedForThisEnabled<Plain> {};
    Plain plain;
    EXPECT_EQ(plain.getPtr(), nullptr);
    EXPECT_TRUE(plain.weak_from_this().expired());
    EXPECT_THROW(plain.shared_from_this(), std::bad_weak_ptr);
}
