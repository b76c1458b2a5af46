// The value types of the vision units that projects store as text: "segmentlist" (the taught colour segments of
// the segmenter) and "roi" (a region of a picture). They are registered with the serializer while the library is
// loaded, so every program that links it reads and writes them; init registers them again where a program
// unregistered them.

#include <orvek/cv/Init.h>
#include <orvek/cv/Roi.h>
#include <orvek/cv/Segment.h>

#include <orvek/core/variant/Serializer.h>

namespace orvek::cv {

namespace {

using core::variant::Serializer;

void registerTypes()
{
    Serializer& serializer = Serializer::singleton();
    serializer.registerType<SegmentList>(
        "segmentlist", [](const std::string& text, SegmentList& list) { return fromText(text, list); },
        [](const SegmentList& list) { return toText(list); });
    serializer.registerType<core::Roi>(
        "roi", [](const std::string& text, core::Roi& roi) { return fromText(text, roi); },
        [](const core::Roi& roi) { return toText(roi); });
}

struct Registration {
    Registration() { registerTypes(); }
    ~Registration()
    {
        Serializer::singleton().unregisterType("segmentlist");
        Serializer::singleton().unregisterType("roi");
    }
};

const Registration registration;

} // namespace

void registerValueTypes()
{
    if (!Serializer::singleton().hasType("segmentlist") || !Serializer::singleton().hasType("roi")) {
        registerTypes();
    }
}

} // namespace orvek::cv
