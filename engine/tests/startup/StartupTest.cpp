// The engine's start-up in a program that links nothing but the engine, as a tool or plug-in host
// beside the interpreter would: every type of the installed type list reads and prints its values,
// the pose and path types of the navigation layer included. (No source of this test program calls
// on the navigation layer itself.)

#include <common/TempFile.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>

#include <orvek/core/variant/Serializer.h>

#include <gtest/gtest.h>

namespace {

using lumgen::model::GlobalVariable;
using lumgen::model::TypeRegistry;
using lumgen::model::VariableType;
using orvek::core::variant::Serializer;
using util::XmlString;

class EngineStartup : public ::testing::Test {
protected:
    void SetUp() override {
        lumgen::singletons_init(nullptr, "UTF-8");
        TypeRegistry::loadTypes(lumgen::test::sourceDir() / "vanview2" / "config" / "types.xml");
    }
    void TearDown() override { lumgen::singletons_done(); }
};

TEST_F(EngineStartup, MakesEveryTypeOfTheTypeListReadableAndPrintable) {
    const TypeRegistry& types = TypeRegistry::singleton();
    ASSERT_FALSE(types.empty());
    const Serializer& serializer = Serializer::singleton();
    for (auto it = types.getByIdBegin(); it != types.getByIdEnd(); ++it) {
        const auto type = TypeRegistry::valueFromIterator(it);
        const std::string name = type->getXmlId(false).toStdString();
        SCOPED_TRACE(name);
        EXPECT_TRUE(serializer.hasType(name));
        EXPECT_TRUE(serializer.holdsType(type->createInstance(), name));
    }
}

TEST_F(EngineStartup, AGlobalVariableOfTypePoseTakesAndPrintsAValue) {
    const auto type = TypeRegistry::singleton().getType(XmlString("pose"));
    ASSERT_TRUE(type);
    const auto where = GlobalVariable::create(type, VariableType::ReadWrite, "where", nullptr);
    bool read = false;
    where->write(Serializer::singleton().load("1 2 0.5", "pose", &read));
    EXPECT_TRUE(read);
    bool printed = false;
    EXPECT_EQ(Serializer::singleton().save(where->read(), &printed), "1 2 0.5");
    EXPECT_TRUE(printed);
}

} // namespace
