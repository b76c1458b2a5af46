#pragma once

// The editor's one declaration of the value type as a Qt meta-type, so that values travel in QVariants
// and queued signals. Every editor file that puts a value into a QVariant or registers the type
// includes this header.

#include <orvek/core/variant/Variant.h>

#include <QMetaType>

Q_DECLARE_METATYPE(orvek::core::variant::Variant)
