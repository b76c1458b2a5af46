/*
 * Implements the model's variable: a typed value behind a recursive mutex, whose writes and
 * property changes are announced to observers. The variable follows its type by observing it for
 * type changes and re-reading its value through the new type. Construction takes the initial value
 * from the variable type. Reads return copies, writes compare version stamps, and the property
 * interface exposes access mode, debug flag and type to editors.
 */
#include <engine/model/Variable.h>

#include <engine/gen/GenericVisitor.h>
#include <engine/model/Exceptions.h>

#include <lumutil/Log.h>
#include <plugin/gui/PropertyBuffer.h>

namespace lumgen {
namespace model {

using lumgen::observer::DataRole;
using orvek::core::variant::Variant;

const std::string Variable::accessModeProperty = "access-mode";
const std::string Variable::connectedEdgesProperty = "connected-edges";
const std::string Variable::debugProperty = "debug";
const std::string Variable::typeProperty = "type";
const std::string Variable::visibleProperty = "visible";

Variable::Variable(const std::shared_ptr<VariableType>& variableType, const TypePtr& type,
                   VariableType::AccessMode accessMode)
    : lumgen::Typeable<TypePtr>(type), variableType_(variableType), accessMode_(accessMode), debug_(true) {
    // Registers with the type for TypeChanged, so on_notify runs whenever the type announces a
    // change.
    if (type)
        type->registerObserver(lumgen::observer::TypeChanged, this);
    // Nothing can observe a variable before it is made, so the initial value is stored without
    // the notifications of a write, which would reach no one.
    if (variableType_) {
        Variant initial = variableType_->initialValue();
        // Only a value with another stamp replaces the default-constructed one.
        if (initial.getId() != value_.getId())
            value_ = std::move(initial);
    }
}

std::shared_ptr<Variable> Variable::create(const std::shared_ptr<VariableType>& variableType, const TypePtr& type,
                                           VariableType::AccessMode accessMode) {
    return std::shared_ptr<Variable>(new Variable(variableType, type, accessMode));
}

Variable::~Variable() = default;

Variant Variable::getProperty(const std::string& name) const {
    if (name == accessModeProperty) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return Variant(static_cast<int>(accessMode_.load()));
    }
    // Always -1 here; nothing in this class counts edges.
    if (name == connectedEdgesProperty)
        return Variant(-1);
    if (name == typeProperty) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const TypePtr& type = getType();
        return Variant(type ? type->getXmlId(false).toStdString() : std::string());
    }
    if (name == debugProperty) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return Variant(debug_);
    }
    return Variant();
}

bool Variable::setProperty(const std::string& name, const Variant& value) {
    if (name == accessModeProperty) {
        {
            std::lock_guard<std::recursive_mutex> lock(mutex_);
            // The inner scope closes the lock before notify, so observers run without it held.
            accessMode_ = static_cast<VariableType::AccessMode>(value.toInt());
        }
        notify(lumgen::observer::PropertyChanged, this, Variant(name));
        return true;
    }
    if (name == debugProperty) {
        {
            std::lock_guard<std::recursive_mutex> lock(mutex_);
            debug_ = value.toBool();
        }
        notify(lumgen::observer::PropertyChanged, this, Variant(name));
        return true;
    }
    return false;
}

std::shared_ptr<plugin::gui::PropertyBuffer> Variable::getProperties() const {
    // Type and connected-edges are not put into the buffer.
    auto buffer = plugin::gui::PropertyBuffer::create();
    (*buffer)[accessModeProperty] = getProperty(accessModeProperty);
    (*buffer)[debugProperty] = getProperty(debugProperty);
    return buffer;
}

bool Variable::canSelectType() const { return std::dynamic_pointer_cast<TypeTemplate>(getType()) != nullptr; }

bool Variable::setPropertyInternal(const std::string& name, const Variant& value) { return setProperty(name, value); }

void Variable::on_notify(const DataRole& role, lumgen::observer::Observable*, const Variant& payload) {
    if (role != lumgen::observer::TypeChanged)
        return;
    const TypePtr& type = getType();
    // The value is carried across by its text: the current specialisation's primitive type parses
    // what the old value prints. Example: a value printing "3" becomes the new type's instance
    // made from "3".
    const TypePtr current = type ? type->getCurrentSpecializationType() : TypePtr();
    if (const auto primitive = std::dynamic_pointer_cast<PrimitiveType>(current)) {
        // Goes through write, so observers get ValueChanged when the new value's stamp differs and
        // ValueWritten in any case, both before the TypeChanged below.
        write(primitive->createInstance(util::XmlString(read().toString())));
    } else {
        lumutil::Log::singleton() << lumutil::Log::Warning
                                  << "Automatic value conversion on type change implemented for primitive types only!"
                                  << '\n';
    }
    // Passed on with the type's payload even when no conversion took place.
    notify(lumgen::observer::TypeChanged, this, payload);
}

const std::string& Variable::getIdentifier(gen::session::SerializationIdSession&) { return Variable::getVarName(); }

void Variable::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::GenericVisitor*>(&generator);
    if (!visitor)
        throw gen::NoGenericVisitor();
    visitor->visitVariable(shared_from_this());
}

const std::string& Variable::getVarName() const {
    // A static empty string keeps the returned reference valid when there is no variable type.
    static const std::string noName;
    return variableType_ ? variableType_->name() : noName;
}

Variant Variable::read() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return value_;
}

void Variable::write(const Variant& value) {
    // The stamp comparison and the copy happen under one lock, so the notified value is the one
    // this call stored or, when the stamps matched, the value already held.
    bool changed = false;
    Variant stored;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (value.getId() != value_.getId()) {
            value_ = value;
            changed = true;
        }
        stored = value_;
    }
    if (changed)
        notify(lumgen::observer::ValueChanged, this, stored);
    notify(lumgen::observer::ValueWritten, this, stored);
}

void Variable::setAccessMode(VariableType::AccessMode mode) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Unlike setProperty, this notifies while still holding the mutex; because the mutex is
    // recursive, observers on this thread may call back into the variable.
    if (mode == accessMode_.load())
        return;
    accessMode_ = mode;
    notify(lumgen::observer::PropertyChanged, this, Variant(accessModeProperty));
}

} // namespace model
} // namespace lumgen
