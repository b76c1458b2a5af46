#pragma once

#include <lumutil/KeyValue.h>
#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace util {

/// Named configuration variables with text values, read from an element in the key-value form
/// (kv:value children with kv:key and kv:value; see KeyValue). Names compare without regard to
/// ASCII case; child trees are kept but are not variables.
class Config {
public:
    Config();
    /// Reads the kv: children of the element (null gives no variables).
    explicit Config(const XERCES_CPP_NAMESPACE::DOMElement* element);
    explicit Config(KeyValue values);

    bool hasVariable(const std::string& name) const { return values_.hasValue(name); }
    /// The variable's value; empty when there is none.
    std::string getVariable(const std::string& name) const { return values_.getValue(name); }
    void setVariable(const std::string& name, const std::string& value) { values_.setValue(name, value); }
    const KeyValue& values() const { return values_; }

private:
    KeyValue values_;
};

/// Base of objects that carry a configuration (platforms, tool chains). Texts that such an object
/// uses (defines, library paths) may refer to its variables as "${name}".
class Configurable {
public:
    Configurable();
    explicit Configurable(Config config);
    Configurable(const Configurable&) = default;
    Configurable& operator=(const Configurable&) = default;
    virtual ~Configurable();

    const Config& getConfig() const { return config_; }
    void setConfig(const Config& config) { config_ = config; }

    /// The text with every "${name}" that names a variable of the configuration replaced by the
    /// variable's value. References to unknown names and an unclosed "${" stay as written;
    /// substituted values are not resolved again.
    std::string resolveVariables(const std::string& text) const;
    XmlString resolveVariables(const XmlString& text) const;
    std::string resolveVariables(const char* text) const { return resolveVariables(std::string(text)); }

private:
    Config config_;
};

/// The variables that a tool chain sets in the environment of one of its steps (configure,
/// build): a key-value tree read from an element, names to values. Empty when not given.
class KeyValueFilter {
public:
    KeyValueFilter();
    /// Reads the kv: children of the element (null gives an empty filter).
    explicit KeyValueFilter(const XERCES_CPP_NAMESPACE::DOMElement* element);

    bool isEmpty() const { return values_.isEmpty(); }
    const KeyValue& values() const { return values_; }

private:
    KeyValue values_;
};

} // namespace util
