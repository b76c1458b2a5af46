/*
 * Converts string lists between orvek::core::StringList and QStringList element by element in the
 * same order, through QString's std::string conversions.
 */
#include <orvek/qt/Convert.h>

namespace orvek {
namespace qt {

QStringList convert(const orvek::core::StringList& list) {
    QStringList texts;
    texts.reserve(static_cast<int>(list.size()));
    for (const std::string& text : list)
        texts << QString::fromStdString(text);
    return texts;
}

orvek::core::StringList convert(const QStringList& list) {
    orvek::core::StringList texts;
    for (const QString& text : list)
        texts.push_back(text.toStdString());
    return texts;
}

} // namespace qt
} // namespace orvek
