#pragma once

#include <lumutil/XmlSerializer.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

namespace lumgen {
namespace test {

/// Initialises the XML parser for a whole test program; register it in main or with
/// ::testing::AddGlobalTestEnvironment.
class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};

/// A document parsed from text (namespace processing on), released with this object.
class XmlDocument {
public:
    explicit XmlDocument(const std::string& text, const std::string& name = "test.xml")
        : document_(util::XmlSerializer().loadFromMem(text.data(), text.size(), true, name)) {}
    ~XmlDocument() {
        if (document_)
            document_->release();
    }
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    xercesc::DOMElement* root() const { return document_->getDocumentElement(); }

private:
    xercesc::DOMDocument* document_;
};

} // namespace test
} // namespace lumgen

namespace lumgen {
namespace test {

/// Every test program that includes this header gets the parser initialised once.
inline ::testing::Environment* const xercesEnvironment = ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

} // namespace test
} // namespace lumgen
