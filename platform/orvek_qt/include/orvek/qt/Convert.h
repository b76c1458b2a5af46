#pragma once

#include <orvek/core/StringList.h>

#include <QStringList>

namespace orvek {
namespace qt {

/// The texts of the list as Qt texts, in order (each read as UTF-8).
QStringList convert(const orvek::core::StringList& list);
/// The texts of the list as UTF-8 texts, in order.
orvek::core::StringList convert(const QStringList& list);

} // namespace qt
} // namespace orvek
