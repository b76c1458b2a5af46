#pragma once

#include <lumutil/XmlString.h>

namespace lumgen {
namespace sdf {

class ActorType;

/// "Orvek GmbH Global Variable Reader", alone or followed by " Float", " Pose", " String" or
/// " FloatVector".
bool isGlobalVariableReaderType(const util::XmlString& actorTypeXmlId);
bool isGlobalVariableReaderType(const ActorType& actorType);
/// The same for "Orvek GmbH Global Variable Writer".
bool isGlobalVariableWriterType(const util::XmlString& actorTypeXmlId);
bool isGlobalVariableWriterType(const ActorType& actorType);
/// A reader or a writer of a global variable.
bool isGlobalVariableType(const util::XmlString& actorTypeXmlId);
/// "Orvek GmbH Input Interface" or "Orvek GmbH Output Interface".
bool isInterfaceType(const util::XmlString& actorTypeXmlId);

} // namespace sdf
} // namespace lumgen
