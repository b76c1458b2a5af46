#pragma once

#include <lumutil/XmlString.h>

#include <QString>

namespace wirebench {
namespace project {

/// The engine's texts as Qt texts and back.
inline QString toQString(const util::XmlString& text) { return QString::fromStdU16String(text.str()); }
inline util::XmlString toXmlString(const QString& text) { return util::XmlString(text.toStdU16String()); }

} // namespace project
} // namespace wirebench
