/*
 * Implements the fake editor hosts: shared state holding the value table, property table and
 * record, run sides that record the delegate's depth requests, and device and unit hosts that
 * build a plug-in's widgets on their own delegates. Each value, property and transaction operation
 * of the four callback classes goes through HostState. A write from a widget therefore lands in
 * one table and one record, whether it goes through the host or through the run side. Each host
 * gives itself as the state of its run side and hands both to its delegate, so runSide_ must stay
 * declared before delegate_. Histories reach widgets only through the delegate's history bundle:
 * addHistory or addProperty queue a buffer, and flush hands it on.
 */
#include <plugtest/FakeHost.h>

#include <plugin/gui/PluginWidget.h>
#include <plugin/gui/PropertyBuffer.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <QAction>
#include <QIcon>

#include <algorithm>

namespace plugtest {

using plugin::gui::VariableHistoryBuffer;

// Marks an empty Variant explicitly, so a record line such as write config ipAddress <empty> does
// not depend on what toString gives for an empty value.
std::string valueText(const Variant& value) { return value.isEmpty() ? std::string("<empty>") : value.toString(); }

// Gives the word used for each kind in record lines and in callsStartingWith prefixes such as
// "write config".
const char* kindName(VariableKind kind) {
    switch (kind) {
    case VariableKind::Input:
        return "input";
    case VariableKind::Output:
        return "output";
    case VariableKind::StateVariable:
        return "state";
    case VariableKind::ConfigVariable:
        return "config";
    }
    // Reached only by a value outside the four named kinds, such as one cast from an integer.
    return "?";
}

namespace {

// Plug-ins pass C strings that may be null; a null name becomes the empty string, so record lines
// and table keys never dereference it.
std::string text(const char* name) { return name ? std::string(name) : std::string(); }

// Booleans appear in record lines as the words true and false, as in setActorVariantDisplayName
// gain Gain true.
std::string flag(bool value) { return value ? "true" : "false"; }

/// Removes the name from the list; false when it is not there.
bool erase(std::vector<std::string>& names, const std::string& name) {
    // Only the first match is removed, so a name added twice is still listed once after one
    // removal.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return false;
    names.erase(found);
    return true;
}

} // namespace

// ---- HostState ----

HostState::HostState() = default;
// Defined out of line so that the unique_ptr<QAction> member is destroyed where QAction is a
// complete type; the header only forward-declares it.
HostState::~HostState() = default;

void HostState::setValue(VariableKind kind, const std::string& name, const Variant& value) {
    // operator[] inserts or overwrites, so the latest setValue wins. The key pairs kind and name,
    // so an input and a config variable with the same name are separate entries.
    values_[{kind, name}] = value;
}

Variant HostState::value(VariableKind kind, const std::string& name) const {
    const auto found = values_.find({kind, name});
    // An unknown variable reads as an empty Variant without inserting an entry, which is what lets
    // this method stay const.
    return found == values_.end() ? Variant() : found->second;
}

void HostState::setProperty(VariableKind kind, const std::string& name, const std::string& property,
                            const Variant& value) {
    // Keyed by kind, variable and property, so each property of each variable is stored on its
    // own.
    properties_[{kind, name, property}] = value;
}

Variant HostState::property(VariableKind kind, const std::string& name, const std::string& property) const {
    const auto found = properties_.find({kind, name, property});
    return found == properties_.end() ? Variant() : found->second;
}

// compare(0, n, prefix) is zero only when the line starts with prefix. A line shorter than prefix
// never matches, and an empty prefix matches every line.
Lines HostState::callsStartingWith(const std::string& prefix) const {
    Lines result;
    for (const std::string& line : calls_)
        if (line.compare(0, prefix.size(), prefix) == 0)
            result.push_back(line);
    return result;
}

// A null name reads the entry stored under the empty name.
Variant HostState::read(VariableKind kind, const char* name) const { return value(kind, text(name)); }

void HostState::write(VariableKind kind, const char* name, const Variant& value) {
    record(std::string("write ") + kindName(kind) + " " + text(name) + " " + valueText(value));
    setValue(kind, text(name), value);
}

Variant HostState::readProperty(VariableKind kind, const char* name, const char* property) const {
    return this->property(kind, text(name), text(property));
}

bool HostState::writeProperty(VariableKind kind, const char* name, const char* property, const Variant& value) {
    // Property writes always report success; the stored value is what later get…Property calls of
    // the same kind return.
    record(std::string("set ") + kindName(kind) + " " + text(name) + " " + text(property) + " " + valueText(value));
    setProperty(kind, text(name), text(property), value);
    return true;
}

// Lookup is by exact QString match; with an empty map, trans gives every text back as it was
// passed in.
QString HostState::translated(const QString& text) const {
    const auto found = translations.find(text);
    return found == translations.end() ? text : found->second;
}

// Every call returns the same QAction, created on first use and owned by helpAction_. Its text is
// overwritten on each call, so a pointer kept from an earlier call shows the latest context.
QAction* HostState::help(const QString& context) const {
    helpContexts.push_back(context);
    if (!helpAction_)
        helpAction_ = std::make_unique<QAction>();
    helpAction_->setText(QStringLiteral("Help ") + context);
    return helpAction_.get();
}

// ---- value access, the same on every side ----

#define PLUGTEST_DEFINE_VALUE_ACCESS(Class, state)                                                              \
    Variant Class::readInput(const char* name) const { return state.read(VariableKind::Input, name); }          \
    void Class::writeInput(const char* name, const Variant& value) {                                            \
        state.write(VariableKind::Input, name, value);                                                          \
    }                                                                                                           \
    Variant Class::getInputProperty(const char* name, const char* property) const {                             \
        return state.readProperty(VariableKind::Input, name, property);                                         \
    }                                                                                                           \
    bool Class::setInputProperty(const char* name, const char* property, const Variant& value) {                \
        return state.writeProperty(VariableKind::Input, name, property, value);                                 \
    }                                                                                                           \
    Variant Class::readOutput(const char* name) const { return state.read(VariableKind::Output, name); }        \
    void Class::writeOutput(const char* name, const Variant& value) {                                           \
        state.write(VariableKind::Output, name, value);                                                         \
    }                                                                                                           \
    Variant Class::getOutputProperty(const char* name, const char* property) const {                            \
        return state.readProperty(VariableKind::Output, name, property);                                        \
    }                                                                                                           \
    bool Class::setOutputProperty(const char* name, const char* property, const Variant& value) {               \
        return state.writeProperty(VariableKind::Output, name, property, value);                                \
    }                                                                                                           \
    Variant Class::readStateVariable(const char* name) const {                                                  \
        return state.read(VariableKind::StateVariable, name);                                                   \
    }                                                                                                           \
    void Class::writeStateVariable(const char* name, const Variant& value) {                                    \
        state.write(VariableKind::StateVariable, name, value);                                                  \
    }                                                                                                           \
    Variant Class::getStateVariableProperty(const char* name, const char* property) const {                     \
        return state.readProperty(VariableKind::StateVariable, name, property);                                 \
    }                                                                                                           \
    bool Class::setStateVariableProperty(const char* name, const char* property, const Variant& value) {        \
        return state.writeProperty(VariableKind::StateVariable, name, property, value);                         \
    }                                                                                                           \
    Variant Class::readConfigVariable(const char* name) const {                                                 \
        return state.read(VariableKind::ConfigVariable, name);                                                  \
    }                                                                                                           \
    void Class::writeConfigVariable(const char* name, const Variant& value) {                                   \
        state.write(VariableKind::ConfigVariable, name, value);                                                 \
    }                                                                                                           \
    Variant Class::getConfigVariableProperty(const char* name, const char* property) const {                    \
        return state.readProperty(VariableKind::ConfigVariable, name, property);                                \
    }                                                                                                           \
    bool Class::setConfigVariableProperty(const char* name, const char* property, const Variant& value) {       \
        return state.writeProperty(VariableKind::ConfigVariable, name, property, value);                        \
    }                                                                                                           \
    void Class::beginTransaction(const QString& name) { state.record("begin " + name.toStdString()); }          \
    void Class::endTransaction() { state.record("end"); }                                                       \
    void Class::setValueChangedAsync() { state.record("valueChangedAsync"); }

/// The depth requests that a delegate hands to its run side.
#define PLUGTEST_DEFINE_REGISTRATIONS(Class)                                                                     \
    void Class::registerInputBufferSize(const char* name, unsigned int depth) {                                  \
        state_.record("register input " + text(name) + " " + std::to_string(depth));                            \
    }                                                                                                            \
    void Class::registerOutputBufferSize(const char* name, unsigned int depth) {                                 \
        state_.record("register output " + text(name) + " " + std::to_string(depth));                           \
    }                                                                                                            \
    void Class::registerStateVariableBufferSize(const char* name, unsigned int depth) {                          \
        state_.record("register state " + text(name) + " " + std::to_string(depth));                             \
    }                                                                                                            \
    void Class::registerConfigVariableBufferSize(const char* name, unsigned int depth) {                         \
        state_.record("register config " + text(name) + " " + std::to_string(depth));                            \
    }                                                                                                            \
    void Class::deregisterInputBufferSize(const char* name, unsigned int) {                                      \
        state_.record("deregister input " + text(name));                                                          \
    }                                                                                                            \
    void Class::deregisterOutputBufferSize(const char* name, unsigned int) {                                     \
        state_.record("deregister output " + text(name));                                                         \
    }                                                                                                            \
    void Class::deregisterStateVariableBufferSize(const char* name, unsigned int) {                              \
        state_.record("deregister state " + text(name));                                                          \
    }                                                                                                            \
    void Class::deregisterConfigVariableBufferSize(const char* name, unsigned int) {                             \
        state_.record("deregister config " + text(name));                                                         \
    }                                                                                                            \
    const char* Class::basePath() const { return state_.typeDirectory.c_str(); }

// Both run sides and both hosts get identical value access. The run sides reach the shared state
// through state_, and the hosts reach their own HostState base through (*this). Only the run sides
// get the registration recorders. Deregister lines leave out the depth they are passed, and
// beginTransaction records begin followed by the transaction name.
PLUGTEST_DEFINE_VALUE_ACCESS(FakeDeviceRunSide, state_)
PLUGTEST_DEFINE_REGISTRATIONS(FakeDeviceRunSide)
PLUGTEST_DEFINE_VALUE_ACCESS(FakeUnitRunSide, state_)
PLUGTEST_DEFINE_REGISTRATIONS(FakeUnitRunSide)
PLUGTEST_DEFINE_VALUE_ACCESS(FakeDeviceHost, (*this))
PLUGTEST_DEFINE_VALUE_ACCESS(FakeUnitHost, (*this))

// ---- the run side of a device ----

bool FakeDeviceRunSide::connect() {
    // The call is recorded whatever connectAnswer says. The host's connectedState is not touched;
    // a test calls deviceConnected to play the device coming up.
    state_.record("connect");
    return connectAnswer;
}

bool FakeDeviceRunSide::disconnect() {
    // disconnect is recorded and always succeeds.
    state_.record("disconnect");
    return true;
}

// The run side lists nothing: each out pointer that is not null gets a null array or a count of 0.
void FakeDeviceRunSide::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    if (names)
        *names = nullptr;
    if (unitTypes)
        *unitTypes = nullptr;
    if (count)
        *count = 0;
}

// Reuses the empty listing without a type array, so the names come back null and the count comes
// back 0.
void FakeDeviceRunSide::getInputs(char*** names, int* count) const { getActorVariants(names, nullptr, count); }

void FakeDeviceRunSide::getOutputs(char*** names, int* count) const { getActorVariants(names, nullptr, count); }

// ---- the device host ----

FakeDeviceHost::FakeDeviceHost() : runSide_(*this), delegate_(&runSide_, this) {}

FakeDeviceHost::~FakeDeviceHost() = default;

std::unique_ptr<plugin::gui::DeviceWidget> FakeDeviceHost::loadWidget(const plugin::gui::Interface& interface,
                                                                      const char* typeId, const char* kind) {
    // Passing false, where serves passes true, asks for the widget itself. translate runs once
    // here, so the texts are already set when the test gets the widget, and the unique_ptr owns
    // it.
    std::unique_ptr<plugin::gui::DeviceWidget> widget(interface.loadDeviceWidget(typeId, kind, delegate_, false));
    if (widget)
        widget->translate();
    return widget;
}

bool FakeDeviceHost::serves(const plugin::gui::Interface& interface, const char* typeId, const char* kind) {
    // Only the null test of the probe's answer is used.
    return interface.loadDeviceWidget(typeId, kind, delegate_, true) != nullptr;
}

namespace {

std::shared_ptr<VariableHistoryBuffer> historyOf(const std::vector<Variant>& values) {
    // Capacity is at least 1, so an empty list still gives a valid history with no values; three
    // values give a depth of 3, inserted in order, oldest first.
    auto history = VariableHistoryBuffer::create(std::max<std::size_t>(values.size(), 1));
    for (const Variant& value : values)
        history->insert(value);
    return history;
}

std::shared_ptr<plugin::gui::PropertyBuffer> propertyOf(const std::string& property, const Variant& value) {
    // Each call makes a separate buffer holding a single property.
    auto buffer = plugin::gui::PropertyBuffer::create();
    buffer->set(property, value);
    return buffer;
}

unsigned int depthIn(const plugin::gui::Delegate::Registrations& registrations, const std::string& name) {
    // A variable with no registration maps to 0; the kind has already selected the map, so the
    // search here is by name only.
    const auto found = registrations.find(name);
    return found == registrations.end() ? 0u : found->second;
}

} // namespace

void FakeDeviceHost::addHistory(VariableKind kind, const std::string& name, const std::vector<Variant>& values) {
    // Each call queues a new buffer in the delegate's bundle; widgets see nothing until flush.
    delegate_.getHistoryBundle().addHistory(kind, name.c_str(), historyOf(values));
}

void FakeDeviceHost::addProperty(VariableKind kind, const std::string& name, const std::string& property,
                                 const Variant& value) {
    delegate_.getHistoryBundle().addPropertyHistory(kind, name.c_str(), propertyOf(property, value));
}

void FakeDeviceHost::deliver(VariableKind kind, const std::string& name, const Variant& value) {
    // A one-value history, so after the flush the widget's latest value is exactly this one.
    addHistory(kind, name, {value});
    flush();
}

void FakeDeviceHost::deviceConnected() {
    // connectedState is set before the delegate notifies widgets, so a widget that calls
    // isConnected in its handler already sees true.
    connectedState = true;
    delegate_.connected();
}

void FakeDeviceHost::deviceDisconnected() {
    // Cleared first for the same reason, so handlers already see false.
    connectedState = false;
    delegate_.disconnected();
}

void FakeDeviceHost::postMessage(plugin::plugin::DataRole role, const Variant& value) {
    // The message goes straight to the delegate's messageReceived; the run side's postMessage does
    // nothing.
    delegate_.messageReceived(role, value);
}

unsigned int FakeDeviceHost::registeredDepth(VariableKind kind, const std::string& name) const {
    // Reads the delegate's registrations for that kind, as the widgets left them, and not the
    // record lines.
    return depthIn(delegate_.getRegistrations(kind), name);
}

QAction* FakeDeviceHost::helpAction(const QString& context) const { return help(context); }

// A null QIcon; nothing is loaded from typeDirectory.
QIcon FakeDeviceHost::icon() const { return QIcon(); }

Variant FakeDeviceHost::simulationDirectExec(const Variant& command, const Variant& argument) {
    // Both values are recorded in text form, and the answer is looked up by the command's text
    // form. For example, directAnswers["reset"] answers any command whose toString gives reset,
    // and an empty command looks up "<empty>".
    record("direct " + valueText(command) + " " + valueText(argument));
    const auto found = directAnswers.find(valueText(command));
    return found == directAnswers.end() ? Variant() : found->second;
}

bool FakeDeviceHost::addActorVariant(const char* name, const char* unitType, bool showDisplayName, bool allowRename,
                                     const char* actorName, const char* displayName) {
    // Recorded even when addAnswer is false; the list grows only when the add succeeds. A
    // duplicate name is appended again, not merged.
    record("addActorVariant " + text(name) + " " + text(unitType) + " " + flag(showDisplayName) + " " +
           flag(allowRename) + " " + text(actorName) + " " + text(displayName));
    if (addAnswer)
        actorVariants.emplace_back(text(name), text(unitType));
    return addAnswer;
}

void FakeDeviceHost::removeActorVariant(const char* name) {
    record("removeActorVariant " + text(name));
    // Erases every entry with that name, whereas removeInput erases only the first match. An
    // unlisted name is recorded and otherwise ignored.
    actorVariants.erase(std::remove_if(actorVariants.begin(), actorVariants.end(),
                                       [&](const auto& variant) { return variant.first == text(name); }),
                        actorVariants.end());
}

void FakeDeviceHost::setActorVariantDisplayName(const char* name, const char* displayName, bool undoable) {
    // Only recorded: actorVariants keeps no display names, so nothing else changes.
    record("setActorVariantDisplayName " + text(name) + " " + text(displayName) + " " + flag(undoable));
}

bool FakeDeviceHost::hasActorVariant(const char* name) const {
    // Answers from actorVariants, so it follows the successful add and remove calls above.
    return std::any_of(actorVariants.begin(), actorVariants.end(),
                       [&](const auto& variant) { return variant.first == text(name); });
}

// Copies the names, then points into the copies and ends the array with a null. The pointers stay
// valid only until the next fill of the same NameArray, because reassigning texts replaces the
// strings they point into.
char** FakeDeviceHost::NameArray::fill(const std::vector<std::string>& names) {
    texts = names;
    pointers.clear();
    for (std::string& name : texts)
        pointers.push_back(name.data());
    pointers.push_back(nullptr);
    return pointers.data();
}

// Names and types are split into two parallel arrays in the same order, so index i of both
// describes one variant. Each array lives in its own NameArray, so filling one does not disturb
// the other.
void FakeDeviceHost::getActorVariants(char*** names, char*** unitTypes, int* count) const {
    std::vector<std::string> variantNames;
    std::vector<std::string> types;
    for (const auto& [name, type] : actorVariants) {
        variantNames.push_back(name);
        types.push_back(type);
    }
    if (names)
        *names = variantNames_.fill(variantNames);
    if (unitTypes)
        *unitTypes = variantTypes_.fill(types);
    if (count)
        *count = static_cast<int>(actorVariants.size());
}

int FakeDeviceHost::getActorVariantGlobalUseCount(const char* name) const {
    // Gives -1 for any name without an entry in useCounts, whether or not it is listed in
    // actorVariants.
    const auto found = useCounts.find(text(name));
    return found == useCounts.end() ? -1 : found->second;
}

bool FakeDeviceHost::addInput(const char* name, const char* type) {
    record("addInput " + text(name) + " " + text(type));
    // As with variants, the line is recorded either way, and the list grows only when addAnswer is
    // true.
    if (addAnswer)
        inputs.push_back(text(name));
    return addAnswer;
}

void FakeDeviceHost::removeInput(const char* name) {
    record("removeInput " + text(name));
    // Removing an unknown name is recorded and has no other effect.
    erase(inputs, text(name));
}

void FakeDeviceHost::renameInput(const char* oldName, const char* newName) {
    record("renameInput " + text(oldName) + " " + text(newName));
    // Every occurrence of the old name is replaced in place, so the order of the list is kept; an
    // unknown old name changes nothing.
    std::replace(inputs.begin(), inputs.end(), text(oldName), text(newName));
}

bool FakeDeviceHost::hasInput(const char* name) const {
    return std::find(inputs.begin(), inputs.end(), text(name)) != inputs.end();
}

void FakeDeviceHost::getInputs(char*** names, int* count) const {
    if (names)
        *names = inputNames_.fill(inputs);
    if (count)
        *count = static_cast<int>(inputs.size());
}

bool FakeDeviceHost::addOutput(const char* name, const char* type) {
    record("addOutput " + text(name) + " " + text(type));
    if (addAnswer)
        outputs.push_back(text(name));
    return addAnswer;
}

void FakeDeviceHost::removeOutput(const char* name) {
    record("removeOutput " + text(name));
    erase(outputs, text(name));
}

void FakeDeviceHost::renameOutput(const char* oldName, const char* newName) {
    record("renameOutput " + text(oldName) + " " + text(newName));
    std::replace(outputs.begin(), outputs.end(), text(oldName), text(newName));
}

bool FakeDeviceHost::hasOutput(const char* name) const {
    return std::find(outputs.begin(), outputs.end(), text(name)) != outputs.end();
}

void FakeDeviceHost::getOutputs(char*** names, int* count) const {
    // Same scheme as getInputs, with its own NameArray, so an inputs array that was handed out
    // stays valid.
    if (names)
        *names = outputNames_.fill(outputs);
    if (count)
        *count = static_cast<int>(outputs.size());
}

// ---- the unit host ----

FakeUnitHost::FakeUnitHost() : runSide_(*this), delegate_(&runSide_, this) {}

FakeUnitHost::~FakeUnitHost() = default;

std::unique_ptr<plugin::gui::UnitWidget> FakeUnitHost::loadWidget(const plugin::gui::Interface& interface,
                                                                  const char* typeId, const char* kind) {
    // As in the device host: false builds the widget, translate sets its texts once, and the
    // caller owns the result.
    std::unique_ptr<plugin::gui::UnitWidget> widget(interface.loadUnitWidget(typeId, kind, delegate_, false));
    if (widget)
        widget->translate();
    return widget;
}

bool FakeUnitHost::serves(const plugin::gui::Interface& interface, const char* typeId, const char* kind) {
    return interface.loadUnitWidget(typeId, kind, delegate_, true) != nullptr;
}

void FakeUnitHost::addHistory(VariableKind kind, const std::string& name, const std::vector<Variant>& values) {
    delegate_.getHistoryBundle().addHistory(kind, name.c_str(), historyOf(values));
}

void FakeUnitHost::addProperty(VariableKind kind, const std::string& name, const std::string& property,
                               const Variant& value) {
    delegate_.getHistoryBundle().addPropertyHistory(kind, name.c_str(), propertyOf(property, value));
}

void FakeUnitHost::deliver(VariableKind kind, const std::string& name, const Variant& value) {
    // A one-value history flushed at once, as in the device host.
    addHistory(kind, name, {value});
    flush();
}

void FakeUnitHost::setExecutionMode(plugin::gui::ExecutionMode_t mode) {
    // The mode is stored before widgets are told, so a widget that asks the delegate's
    // executionMode inside executionModeChanged already gets the new value.
    delegate_.mode = mode;
    // The unit delegate serves unit interfaces only.
    for (auto* interface : delegate_.attachedInterfaces())
        static_cast<plugin::gui::UnitInterface*>(interface)->executionModeChanged(mode);
}

unsigned int FakeUnitHost::registeredDepth(VariableKind kind, const std::string& name) const {
    // Same lookup as the device host, against the unit delegate's registrations.
    return depthIn(delegate_.getRegistrations(kind), name);
}

QAction* FakeUnitHost::helpAction(const QString& context) const { return help(context); }

QIcon FakeUnitHost::icon() const { return QIcon(); }

} // namespace plugtest
