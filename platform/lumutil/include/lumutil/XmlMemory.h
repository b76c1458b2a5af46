#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class MemoryManager;
XERCES_CPP_NAMESPACE_END

namespace util {

/// The memory manager to initialise the parser library with (XMLPlatformUtils::Initialize). It
/// takes memory from the C++ heap as the library's own does, but keeps the large blocks that a
/// released document gives back (up to 64 MB in all) for the documents after it: a project is read
/// into one document and written from another, and fresh memory, which the system provides page by
/// page, costs far more than memory used before. It lives as long as the process.
XERCES_CPP_NAMESPACE::MemoryManager* xmlMemoryManager();

} // namespace util
