#include <engine/sdf/SpecialActorTypes.h>

#include <engine/sdf/ActorType.h>

#include <string>

namespace lumgen {
namespace sdf {

namespace {

bool isBaseOrVariant(const util::XmlString& xmlId, const std::string& base) {
    const std::string text = xmlId.toStdString();
    if (text == base)
        return true;
    for (const char* suffix : {" Float", " Pose", " String", " FloatVector"})
        if (text == base + suffix)
            return true;
    return false;
}

} // namespace

bool isGlobalVariableReaderType(const util::XmlString& actorTypeXmlId) {
    return isBaseOrVariant(actorTypeXmlId, "Orvek GmbH Global Variable Reader");
}
bool isGlobalVariableReaderType(const ActorType& actorType) { return isGlobalVariableReaderType(actorType.getXmlId()); }

bool isGlobalVariableWriterType(const util::XmlString& actorTypeXmlId) {
    return isBaseOrVariant(actorTypeXmlId, "Orvek GmbH Global Variable Writer");
}
bool isGlobalVariableWriterType(const ActorType& actorType) { return isGlobalVariableWriterType(actorType.getXmlId()); }

bool isGlobalVariableType(const util::XmlString& actorTypeXmlId) {
    return isGlobalVariableReaderType(actorTypeXmlId) || isGlobalVariableWriterType(actorTypeXmlId);
}

bool isInterfaceType(const util::XmlString& actorTypeXmlId) {
    return actorTypeXmlId == util::XmlString("Orvek GmbH Input Interface") ||
           actorTypeXmlId == util::XmlString("Orvek GmbH Output Interface");
}

} // namespace sdf
} // namespace lumgen
