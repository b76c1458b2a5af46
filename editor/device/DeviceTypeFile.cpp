/*
 * Writes a device type to an XML file. It builds a DOM document whose root dev:device carries the
 * namespace declarations, the schema location, the type's id and its top-level flag, lets the
 * engine's XMLGenerator fill in the rest, and serialises the result. Namespace URIs come from the
 * project file's prefix table, and an unknown prefix throws. The logged variant turns
 * util::Exception into a log entry and a false result.
 */
#include <editor/device/DeviceTypeFile.h>

#include <engine/gen/device/XMLGenerator.h>
#include <engine/model/ProjectFile.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>
#include <lumutil/XmlString.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

namespace wirebench {
namespace device {

using util::XmlString;
XERCES_CPP_NAMESPACE_USE

namespace {

const char* const schemaInstanceUri = "http://www.w3.org/2001/XMLSchema-instance";

/// The namespace URI that files declare for a prefix of the formats ("dev", "md", ...).
std::string namespaceUri(const std::string& prefix) {
    // The table is searched in order, and the first entry with the prefix wins.
    for (const auto& [declared, uri] : lumgen::model::ProjectFile::namespaces())
        if (declared == prefix)
            return uri;
    throw util::Exception("No namespace is known for the prefix \"" + prefix + "\"");
}

} // namespace

void saveDeviceTypeFile(const lumgen::device::model::DeviceTypePtr& type, const std::string& path) {
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(XmlString("Core").c_str());
    // Throwing here, before anything is built, leaves the target file untouched.
    if (!implementation)
        throw util::Exception("Cannot make a device document: the XML library is not initialised");
    const std::string deviceUri = namespaceUri("dev");
    const lumgen::model::ProjectFile::Document document(
        implementation->createDocument(XmlString(deviceUri).c_str(), XmlString("dev:device").c_str(), nullptr));
    DOMElement* root = document->getDocumentElement();

    // Writes xmlns:<prefix> in the XMLNS namespace: declare("md", uri) puts xmlns:md="uri" on the
    // root.
    const auto declare = [root](const std::string& prefix, const std::string& uri) {
        root->setAttributeNS(XMLUni::fgXMLNSURIName, XmlString("xmlns:" + prefix).c_str(), XmlString(uri).c_str());
    };
    declare("xsi", schemaInstanceUri);
    root->setAttributeNS(XmlString(schemaInstanceUri).c_str(), XmlString("xsi:schemaLocation").c_str(),
                         XmlString(deviceUri + " device.xsd").c_str());
    // The writer puts its elements and attributes into the namespaces declared here, so that the file
    // reads back: "var" for the variables and "plugin" for the plug-in libraries, besides "md".
    for (const char* prefix : {"md", "var", "plugin"})
        declare(prefix, namespaceUri(prefix));
    root->setAttributeNS(XmlString(deviceUri).c_str(), XmlString("dev:id").c_str(), type->getXmlId().c_str());
    root->setAttributeNS(XmlString(deviceUri).c_str(), XmlString("dev:toplevel").c_str(),
                         XmlString(type->isTopLevel() ? "true" : "false").c_str());

    lumgen::device::gen::XMLGenerator writer(root);
    // The generator appends below the root that was prepared above, so it relies on the
    // declarations already being in place.
    type->acceptGenerator(writer);

    // Serialisation happens only after the generator has finished; an exception from the generator
    // leaves the file unwritten.
    util::XmlSerializer().save(document.get(), path);
}

bool saveDeviceTypeFileLogged(const lumgen::device::model::DeviceTypePtr& type, const std::string& path) {
    using lumutil::Log;
    try {
        saveDeviceTypeFile(type, path);
        Log::singleton() << Log::Note << "DeviceType saved to file \"" << path << "\"" << '\n';
        return true;
    } catch (const util::Exception& exception) {
        Log::singleton() << Log::Error << "Error writing to file \"" << path << "\": " << exception.getMessage()
                         << '\n';
        return false;
    }
}

} // namespace device
} // namespace wirebench
