#pragma once

// A document of the parser library that releases itself.

#include <xercesc/dom/DOMDocument.hpp>

#include <memory>

namespace lumutiltest {

struct ReleaseDocument {
    void operator()(xercesc::DOMDocument* document) const { document->release(); }
};
using Document = std::unique_ptr<xercesc::DOMDocument, ReleaseDocument>;

} // namespace lumutiltest
