/*
 * Converts engine values to the editor's cell text and back, with special handling for poses and
 * float vectors. valueText converts a value to the target type and formats it; valueFromText
 * parses by type and fills an optional error text. The helpers strip brackets and turn decimal
 * commas into points for these two types.
 */
#include <editor/project/ValueText.h>

#include <orvek/core/Vector.h>
#include <orvek/core/variant/Converter.h>
#include <orvek/core/variant/Serializer.h>
#include <orvek/navigation/Pose.h>

#include <QCoreApplication>

#include <sstream>

namespace wirebench {
namespace project {

using orvek::core::variant::Variant;

namespace {

/// Takes blanks and `open` from the front and blanks and `close` from the end, however many.
QString trimmed(const QString& text, QChar open, QChar close) {
    int begin = 0;
    int end = text.size();
    // Example: "(1 2 3)" moves begin to 1 and end to 6, giving "1 2 3".
    while (begin < end && (text[begin] == open || text[begin] == QLatin1Char(' ')))
        ++begin;
    while (end > begin && (text[end - 1] == close || text[end - 1] == QLatin1Char(' ')))
        --end;
    return text.mid(begin, end - begin);
}

/// The clean-up of typed poses and float vectors: decimal commas become points, parentheses go.
std::string cleanedUp(const QString& text) {
    QString cleaned = text;
    // Example: "(1,5 2)" becomes "1.5 2"; every comma is read as a decimal point.
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    cleaned.remove(QLatin1Char('('));
    cleaned.remove(QLatin1Char(')'));
    return cleaned.toStdString();
}

Variant readFloatVector(const std::string& numbers, bool& ok) {
    // One pair of parentheses is put back, so typed text reads the same with or without them.
    std::istringstream in("(" + numbers + ")");
    orvek::core::Vector<float> vector;
    in >> vector;
    // Any non-blank text left after the vector makes the read fail.
    ok = !in.fail() && (in >> std::ws).eof();
    return ok ? Variant(vector) : Variant();
}

} // namespace

QString valueText(const Variant& value, const std::string& typeName) {
    const Variant converted = orvek::core::variant::Converter::singleton().convert(value, typeName);
    // A value that cannot be converted to the type shows as the null text.
    if (converted.isEmpty())
        return QString();
    if (typeName == "pose") {
        const auto* pose = converted.get<orvek::navigation::Pose>();
        // Without a pose in the converted value, a default pose is shown.
        return QString::fromStdString(orvek::navigation::poseToFriendlyString(pose ? *pose : orvek::navigation::Pose()));
    }
    if (typeName == "floatvector") {
        const auto* vector = converted.get<orvek::core::Vector<float>>();
        std::ostringstream out;
        out << (vector ? *vector : orvek::core::Vector<float>());
        return trimmed(QString::fromStdString(out.str()), QLatin1Char('('), QLatin1Char(')'));
    }
    return QString::fromStdString(converted.toString());
}

Variant valueFromText(const QString& text, const std::string& typeName, QString* error) {
    bool ok = false;
    Variant value;
    if (typeName == "pose") {
        const auto pose = orvek::navigation::poseFromFriendlyString(cleanedUp(text), &ok);
        if (ok)
            value = Variant(pose);
    } else if (typeName == "floatvector") {
        value = readFloatVector(cleanedUp(text), ok);
    } else {
        value = orvek::core::variant::Serializer::singleton().load(text.toStdString(), typeName, &ok);
    }
    if (error) {
        if (ok)
            error->clear();
        else if (!orvek::core::variant::Serializer::singleton().hasType(typeName))
            *error = QCoreApplication::translate("wirebench::project::Variable", "The type \"%1\" is not known.")
                         .arg(QString::fromStdString(typeName));
        else
            *error = QCoreApplication::translate("wirebench::project::Variable",
                                                 "\"%1\" is not a value of the type \"%2\".")
                         .arg(text, QString::fromStdString(typeName));
    }
    // A failed read returns an empty value, never a partial one.
    return ok ? value : Variant();
}

} // namespace project
} // namespace wirebench
