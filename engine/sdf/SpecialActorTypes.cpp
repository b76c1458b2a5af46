#include <engine/sdf/SpecialActorTypes.h>

#include <engine/sdf/ActorType.h>

#include <string_view>

namespace lumgen {
namespace sdf {

namespace {

/// Whether the id is the base or the base with one of the endings (compared as they stand: every
/// unit asks when it is made).
bool isBaseOrVariant(const util::XmlString& xmlId, std::u16string_view base) {
    const std::u16string_view text = xmlId.str();
    if (text.substr(0, base.size()) != base)
        return false;
    const std::u16string_view ending = text.substr(base.size());
    return ending.empty() || ending == u" Float" || ending == u" Pose" || ending == u" String" ||
           ending == u" FloatVector";
}

} // namespace

bool isGlobalVariableReaderType(const util::XmlString& actorTypeXmlId) {
    return isBaseOrVariant(actorTypeXmlId, u"Orvek GmbH Global Variable Reader");
}
bool isGlobalVariableReaderType(const ActorType& actorType) { return isGlobalVariableReaderType(actorType.getXmlId()); }

bool isGlobalVariableWriterType(const util::XmlString& actorTypeXmlId) {
    return isBaseOrVariant(actorTypeXmlId, u"Orvek GmbH Global Variable Writer");
}
bool isGlobalVariableWriterType(const ActorType& actorType) { return isGlobalVariableWriterType(actorType.getXmlId()); }

bool isGlobalVariableType(const util::XmlString& actorTypeXmlId) {
    return isGlobalVariableReaderType(actorTypeXmlId) || isGlobalVariableWriterType(actorTypeXmlId);
}

bool isInterfaceType(const util::XmlString& actorTypeXmlId) {
    const std::u16string& id = actorTypeXmlId.str();
    return id == u"Orvek GmbH Input Interface" || id == u"Orvek GmbH Output Interface";
}

} // namespace sdf
} // namespace lumgen
