#pragma once

namespace orvek::cv {

/// Prepares the library; the programs call it once at start-up. Calling it again does nothing but register the value
/// types again where they were unregistered. The library works without it as well: nothing of it depends on this
/// call but OpenCV's thread use (see Init.cpp).
void init();

/// Registers the value types "segmentlist" (SegmentList) and "roi" (core::Roi) with the serializer unless both are
/// registered; loading the library registers them already.
void registerValueTypes();

} // namespace orvek::cv
