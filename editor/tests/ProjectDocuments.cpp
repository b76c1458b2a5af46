/*
 * Builds XML fixtures for editor tests. The small helpers produce device instance elements, and
 * projectDocument wraps them into a complete minimal model document as UTF-8 bytes. projectXml
 * goes the other way, serializing an in-memory project back to text so tests can compare the
 * output.
 */
#include "ProjectDocuments.h"

#include <engine/gen/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>

#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

namespace editor_test {

// Sets the instance's ipAddress config variable to address. Both arguments go in as is, so they
// must already be valid attribute text.
QString robotDevice(const QString& name, const QString& address) {
    return QString(R"(<md:instance md:deviceType="Orvek GmbH Vantro" md:instanceName="%1">
      <md:configVarExprs><md:varExpr md:varname="ipAddress" md:value="%2"/></md:configVarExprs>
    </md:instance>)")
        .arg(name, address);
}

// Produces an empty, self-closing instance element; type and name go in unescaped.
QString device(const QString& type, const QString& name) {
    return QString(R"(<md:instance md:deviceType="%1" md:instanceName="%2"/>)").arg(type, name);
}

// The instances are joined with a newline plus indentation and placed after the fixed Generic
// instance, so an empty list leaves only Generic. The layout entries point back to the step and
// chart through the ids p and c.
QByteArray projectDocument(const QStringList& instances) {
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<md:model xmlns:md="http://vanview.invalid/schema/model" xmlns:var="http://vanview.invalid/schema/variable"
          xmlns:kv="http://vanview.invalid/schema/keyvalue" xmlns:dev="http://vanview.invalid/schema/device">
  <md:settings kv:key="settings"/>
  <md:variables/>
  <md:device>
    <md:instance md:deviceType="Generic" md:instanceName="Generic"/>
    %1
  </md:device>
  <md:utspecs/>
  <md:sdfs><md:sdf md:name="Step1" md:id="p" md:protected="0"><md:units/><md:edges/></md:sdf></md:sdfs>
  <md:sfcs>
    <md:sfc md:id="c" md:protected="0">
      <md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="p" md:name="Step1"/><md:sfcTransition md:id="t" md:guard="false"/></md:sfcSequence>
    </md:sfc>
  </md:sfcs>
  <md:layout>
    <md:sdfs><md:sdf md:sdfmodel="p"><md:units/><md:nets/><md:texts/></md:sdf></md:sdfs>
    <md:sfcs><md:sfc md:sfcmodel="c"/></md:sfcs>
  </md:layout>
</md:model>
)")
        .arg(instances.join("\n    "))
        .toUtf8();
}

std::string projectXml(lumgen::model::Project& project) {
    const auto document = lumgen::model::ProjectFile::createDocument();
    // Each call writes into the root of a fresh document using a new serialization id session.
    lumgen::XMLGenerator writer(document->getDocumentElement(), lumgen::gen::session::SerializationIdSession::create());
    project.acceptGenerator(writer);
    return util::XmlSerializer().saveToString(document.get());
}

} // namespace editor_test
