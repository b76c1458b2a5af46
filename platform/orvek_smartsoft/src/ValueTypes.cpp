// The value types of the fleet link in the value serializer.

#include <orvek/smartsoft/JobContainer.h>

#include <orvek/core/Vector.h>
#include <orvek/core/variant/Serializer.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <sstream>
#include <vector>

namespace orvek::smartsoft {

using core::variant::Serializer;

namespace {

// The three type names, in the order registerAll uses them; the destructor and registerValueTypes
// walk the same list.
const char* const names[] = {"joblist", "intset", "variantmap"};

bool blank(const std::string& text)
{
    // Only spaces, tabs and line ends count as blank, and so does the empty text.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool readJobList(const std::string& text, JobList& list)
{
    JobList read(new JobContainerData);
    // Blank text gives a fresh, empty list. Otherwise JobContainer::load must accept the text, and
    // when it fails `list` is left as it was.
    if (!blank(text) && !read->container.load(QByteArray::fromStdString(text))) {
        return false;
    }
    list = std::move(read);
    return true;
}

std::string writeJobList(const JobList& list)
{
    // A handle without data prints the form of the empty list.
    return (list ? list->container : JobContainer()).serialized().toStdString();
}

bool readIntSet(const std::string& text, QSet<int>& set)
{
    std::istringstream in(text);
    core::Vector<int> ids;
    in >> ids;
    // The read fails on a stream error or on text left over after the vector, as in "(1) 2".
    if (in.fail() || !core::detail::atEnd(in)) {
        return false;
    }
    // The set is changed only after a successful read; duplicates fold, so "( 3 1 3 )" gives {1,
    // 3}.
    set.clear();
    for (const int id : ids) {
        set.insert(id);
    }
    return true;
}

std::string writeIntSet(const QSet<int>& set)
{
    std::vector<int> ids(set.begin(), set.end());
    // A QSet has no order, so the ids are sorted for a fixed text: {7, -2, 4} prints "(-2 4 7)".
    std::sort(ids.begin(), ids.end());
    std::ostringstream out;
    out << core::Vector<int>(std::move(ids));
    return out.str();
}

bool readVariantMap(const std::string& text, QVariantMap& map)
{
    if (blank(text)) {
        map.clear();
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Only an object is a map, so "[1]" or a cut-off object fails and leaves the map unchanged.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    map = document.object().toVariantMap();
    return true;
}

std::string writeVariantMap(const QVariantMap& map)
{
    // QJsonObject sorts the keys, so a command prints as "COMMAND", "JOBID", "POSITIONID",
    // "ROBOTID" in that order.
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact).toStdString();
}

void registerAll()
{
    Serializer& serializer = Serializer::singleton();
    serializer.registerType<JobList>(names[0], readJobList, writeJobList);
    serializer.registerType<QSet<int>>(names[1], readIntSet, writeIntSet);
    serializer.registerType<QVariantMap>(names[2], readVariantMap, writeVariantMap);
}

// Registers the types while the library is loaded, so that a program that links it can read and print them.
struct Registration {
    Registration() { registerAll(); }
    // When the library is unloaded, all three names are removed from the serializer.
    ~Registration()
    {
        for (const char* name : names) {
            Serializer::singleton().unregisterType(name);
        }
    }
};

// An object at namespace scope, built during static initialization, which registers the types.
const Registration registration;

} // namespace

void registerValueTypes()
{
    // All three types are registered again if any of them is missing; when every name is present,
    // nothing happens.
    for (const char* name : names) {
        if (!Serializer::singleton().hasType(name)) {
            registerAll();
            return;
        }
    }
}

} // namespace orvek::smartsoft
