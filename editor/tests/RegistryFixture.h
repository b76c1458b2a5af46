#pragma once

// The fixture of the registry tests: the engine started with the type list, the editor's two registries
// observing the engine's, the global catalogue read from a folder of the test, German as the language;
// unit folders and device-type files written into that folder.

#include "EditorTest.h"

#include <editor/device/DeviceTypeRegistry.h>
#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <orvek/qt/log/Log.h>
#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>

namespace editor_test {

/// A unit.xml holding one unit type per (id, name), with `description` text appended to each type's
/// unit:description element and `catalogue` (messages, or a whole tr:translations) after the types.
inline QByteArray unitXml(const QList<QPair<QString, QString>>& types, const QString& description = QString(),
                          const QString& catalogue = QString()) {
    QString result = R"(<unit:unitdescription xmlns:unit="u" xmlns:var="v" xmlns:kv="k"><unit:unittypes>)";
    for (const auto& type : types)
        result += QString(R"(<unit:unittype unit:id="%1"><unit:typeTemplates/>
<unit:connectors><unit:in/><unit:out/></unit:connectors><unit:state/>
<unit:guiinfo><unit:description><unit:name>%2</unit:name>%3</unit:description>%4</unit:guiinfo></unit:unittype>)")
                      .arg(type.first, type.second, description,
                           type.first.endsWith("Described")
                               ? R"(<unit:annotations><kv:value kv:key="description" kv:value="Counts up"/></unit:annotations>)"
                               : "");
    result += "</unit:unittypes>";
    if (!catalogue.isEmpty())
        result += catalogue.startsWith("<tr:translations") ? catalogue
                                                            : R"(<tr:translations xmlns:tr="t">)" + catalogue + "</tr:translations>";
    return (result + "</unit:unitdescription>").toUtf8();
}

/// One catalogue message with its German translation.
inline QString message(const QString& source, const QString& german) {
    return QString("<tr:message><tr:source>%1</tr:source><tr:translation tr:lang=\"de\">%2</tr:translation></tr:message>")
        .arg(source, german);
}

class RegistryFixture : public ::testing::Test {
protected:
    using ActorTypeId = wirebench::sdf::ActorTypeRegistry::ActorTypeId;
    using VariantId = wirebench::sdf::ActorTypeRegistry::VariantId;

    void SetUp() override {
        application();
        clearSettings();
        QSettings().setValue("translationsdir", folder_.path("translations"));
    }

    /// Starts the engine and the editor's registries; write the global catalogue before.
    void start() {
        startEngine();
        started_ = true;
    }

    void TearDown() override {
        if (!started_)
            return;
        stopEngine();
    }

public:
    /// The engine with the system's type list, the editor's log and registries observing the engine's,
    /// German as the language; stopEngine ends them in reverse.
    static void startEngine() {
        lumgen::singletons_init(nullptr, "UTF-8");
        lumgen::model::TypeRegistry::loadTypes(
            std::filesystem::path(qEnvironmentVariable("VANVIEW_SOURCE_DIR").toStdString()) / "vanview2/config/types.xml");
        orvek::qt::log::Log::init(false);
        wirebench::sdf::ActorTypeRegistry::singleton().init();
        lumgen::device::model::DeviceTypeRegistry::singleton().registerObserver(&devices());
        qRegisterMetaType<lumgen::device::model::DeviceTypePtr>("lumgen::device::model::DeviceTypePtr");
        orvek::qt::translation::Manager::singleton().setLanguage("de");
    }
    static void stopEngine() {
        lumgen::device::model::DeviceTypeRegistry::singleton().deregisterObserver(&devices());
        units().unregisterFromEngine();
        orvek::qt::log::Log::done();
        lumgen::singletons_done();
        orvek::qt::translation::Manager::singleton().setLanguage(QString());
    }

protected:
    static wirebench::sdf::ActorTypeRegistry& units() { return wirebench::sdf::ActorTypeRegistry::singleton(); }
    static wirebench::device::DeviceTypeRegistry& devices() { return wirebench::device::DeviceTypeRegistry::singleton(); }

    /// Writes a unit folder (`folder` ends in ".unit") and loads it into the engine.
    void loadUnits(const QString& folder, const QByteArray& xml) {
        folder_.write(folder + "/unit.xml", xml);
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(folder_.path(folder).toStdString());
    }

    static std::shared_ptr<lumgen::sdf::ActorType> unitType(const char* xmlId) {
        return lumgen::sdf::ActorTypeRegistry::singleton().getType(util::XmlString(xmlId));
    }
    static ActorTypeId unitId(const char* xmlId) {
        const auto type = unitType(xmlId);
        return type ? type->getId() : ActorTypeId::null();
    }

    /// A variant of the unit type without device, entered in `variants_`.
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> variant(const char* typeXmlId, const char* name = "v") {
        const auto made = lumgen::sdf::ActorVariantDescriptor::create(nullptr, nullptr, util::XmlString(name),
                                                                      unitId(typeXmlId), {}, {}, nullptr);
        variants_->add(made->getId(), util::XmlString(made->getId().toString()), made);
        return made;
    }

    TempFolder folder_;
    std::shared_ptr<lumgen::sdf::ActorVariantRegistry> variants_ = lumgen::sdf::ActorVariantRegistry::create();
    bool started_ = false;
};

} // namespace editor_test
