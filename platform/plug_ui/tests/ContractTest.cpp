// The binary contract between the editor and separately built editor-side plug-ins: every virtual
// operation of the plug-in interface, the callbacks, the unit and device interfaces, the delegates,
// the history bundle and the widget bases keeps its vtable slot. A plug-in built against an older
// header calls the editor by slot, so an operation that moves breaks it silently.

#include <plugin/gui/Delegate.h>
#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceInterface.h>
#include <plugin/gui/DeviceWidget.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/Interface.h>
#include <plugin/gui/PluginCallback.h>
#include <plugin/gui/PluginWidget.h>
#include <plugin/gui/UnitCallback.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitInterface.h>
#include <plugin/gui/UnitWidget.h>

#include <gtest/gtest.h>

#include <QWidget>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using namespace plugin::gui;
using DataCallback = plugin::simulation::DataCallback;

/// The vtable slot of a virtual operation, read from its pointer to member: on x86-64 the pointer
/// holds one plus the slot's byte offset.
template <class Member>
std::ptrdiff_t slotOf(Member member) {
    std::ptrdiff_t raw[2];
    static_assert(sizeof member == sizeof raw, "a pointer to member function is a pointer and an adjustment");
    std::memcpy(raw, &member, sizeof raw);
    return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

/// A widget class that adds one virtual operation: its slot is the number of QWidget's slots, the
/// slot of the first operation that a widget base adds after QWidget's.
struct WidgetSlots : QWidget {
    virtual void firstOwn() {}
};

/// Expects the operations to take consecutive slots from `first` on.
void expectSlots(const char* interface, const std::vector<std::ptrdiff_t>& taken, std::ptrdiff_t first) {
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], first + static_cast<std::ptrdiff_t>(i)) << interface << " operation " << i;
}

/// DataCallback's nineteen operations, as the class T sees them.
template <class T>
std::vector<std::ptrdiff_t> dataSlots() {
    return {slotOf(&T::readInput),          slotOf(&T::writeInput),
            slotOf(&T::getInputProperty),   slotOf(&T::setInputProperty),
            slotOf(&T::readOutput),         slotOf(&T::writeOutput),
            slotOf(&T::getOutputProperty),  slotOf(&T::setOutputProperty),
            slotOf(&T::readStateVariable),  slotOf(&T::writeStateVariable),
            slotOf(&T::getStateVariableProperty), slotOf(&T::setStateVariableProperty),
            slotOf(&T::readConfigVariable), slotOf(&T::writeConfigVariable),
            slotOf(&T::getConfigVariableProperty), slotOf(&T::setConfigVariableProperty),
            slotOf(&T::beginTransaction),   slotOf(&T::endTransaction),
            slotOf(&T::setValueChangedAsync)};
}

#if defined(__x86_64__)
#define SKIP_UNLESS_X86_64()
#else
#define SKIP_UNLESS_X86_64() GTEST_SKIP() << "slots are read as the x86-64 ABI lays out pointers to members"
#endif

// After the destructor (two slots): init, deinit, then the two loads.
TEST(EditorContractTest, TheInterfaceKeepsItsSlots) {
    SKIP_UNLESS_X86_64();
    expectSlots("Interface", {slotOf(&Interface::init), slotOf(&Interface::deinit), slotOf(&Interface::loadUnitWidget),
                              slotOf(&Interface::loadDeviceWidget)},
                2);
}

// The editor's callbacks: the value access (slots 2 to 20), then the texts and files of the type, then
// what a device adds: direct commands and run state, unit variants, dynamic inputs and outputs.
TEST(EditorContractTest, TheEditorCallbacksKeepTheirSlots) {
    SKIP_UNLESS_X86_64();
    expectSlots("PluginCallback data", dataSlots<PluginCallback>(), 2);
    expectSlots("UnitCallback data", dataSlots<UnitCallback>(), 2);
    expectSlots("DeviceCallback data", dataSlots<DeviceCallback>(), 2);
    expectSlots("PluginCallback",
                {slotOf(&PluginCallback::trans), slotOf(&PluginCallback::helpAction), slotOf(&PluginCallback::icon),
                 slotOf(&PluginCallback::currentLanguage), slotOf(&PluginCallback::basePath)},
                21);
    expectSlots("DeviceCallback",
                {slotOf(&DeviceCallback::simulationDirectExec), slotOf(&DeviceCallback::isConnected),
                 slotOf(&DeviceCallback::isExecutionRunning), slotOf(&DeviceCallback::addActorVariant),
                 slotOf(&DeviceCallback::removeActorVariant), slotOf(&DeviceCallback::setActorVariantDisplayName),
                 slotOf(&DeviceCallback::hasActorVariant), slotOf(&DeviceCallback::getActorVariants),
                 slotOf(&DeviceCallback::getActorVariantGlobalUseCount), slotOf(&DeviceCallback::addInput),
                 slotOf(&DeviceCallback::removeInput), slotOf(&DeviceCallback::renameInput),
                 slotOf(&DeviceCallback::hasInput), slotOf(&DeviceCallback::getInputs),
                 slotOf(&DeviceCallback::addOutput), slotOf(&DeviceCallback::removeOutput),
                 slotOf(&DeviceCallback::renameOutput), slotOf(&DeviceCallback::hasOutput),
                 slotOf(&DeviceCallback::getOutputs)},
                26);
}

// The widgets' second bases: the value access, then what the editor tells a widget and what a device
// widget asks of its device.
TEST(EditorContractTest, TheUnitAndDeviceInterfacesKeepTheirSlots) {
    SKIP_UNLESS_X86_64();
    expectSlots("UnitInterface data", dataSlots<UnitInterface>(), 2);
    expectSlots("UnitInterface", {slotOf(&UnitInterface::update), slotOf(&UnitInterface::executionModeChanged)}, 21);
    expectSlots("DeviceInterface data", dataSlots<DeviceInterface>(), 2);
    expectSlots("DeviceInterface",
                {slotOf(&DeviceInterface::connected), slotOf(&DeviceInterface::disconnected),
                 slotOf(&DeviceInterface::on_messageReceived), slotOf(&DeviceInterface::update),
                 slotOf(&DeviceInterface::connectDevice), slotOf(&DeviceInterface::disconnectDevice),
                 slotOf(&DeviceInterface::isConnected), slotOf(&DeviceInterface::simulationDirectExec),
                 slotOf(&DeviceInterface::isExecutionRunning), slotOf(&DeviceInterface::addInput),
                 slotOf(&DeviceInterface::addOutput), slotOf(&DeviceInterface::removeInput),
                 slotOf(&DeviceInterface::removeOutput), slotOf(&DeviceInterface::addActorVariant),
                 slotOf(&DeviceInterface::removeActorVariant), slotOf(&DeviceInterface::setActorVariantDisplayName),
                 slotOf(&DeviceInterface::hasActorVariant), slotOf(&DeviceInterface::getActorVariants),
                 slotOf(&DeviceInterface::getActorVariantGlobalUseCount)},
                21);
}

// flush comes first, then the destructor (two slots), the registrations and the withdrawals; the
// unit delegate adds the execution mode. A history bundle: clear, then the destructor.
TEST(EditorContractTest, TheDelegatesAndTheBundleKeepTheirSlots) {
    SKIP_UNLESS_X86_64();
    EXPECT_EQ(slotOf(&Delegate::flush), 0);
    expectSlots("Delegate",
                {slotOf(&Delegate::registerInput), slotOf(&Delegate::registerOutput),
                 slotOf(&Delegate::registerStateVariable), slotOf(&Delegate::registerConfigVariable),
                 slotOf(&Delegate::deregisterInput), slotOf(&Delegate::deregisterOutput),
                 slotOf(&Delegate::deregisterStateVariable), slotOf(&Delegate::deregisterConfigVariable)},
                3);
    EXPECT_EQ(slotOf(&UnitDelegate::executionMode), 11);
    EXPECT_EQ(slotOf(&DeviceDelegate::flush), 0);
    EXPECT_EQ(slotOf(&HistoryBundle::clear), 0);
}

// The widget bases add their operations right after QWidget's.
TEST(EditorContractTest, TheWidgetBasesFollowQWidget) {
    SKIP_UNLESS_X86_64();
    const std::ptrdiff_t first = slotOf(&WidgetSlots::firstOwn);
    expectSlots("PluginWidget",
                {slotOf(&PluginWidget::translate), slotOf(&PluginWidget::trans), slotOf(&PluginWidget::helpAction),
                 slotOf(&PluginWidget::helpContext), slotOf(static_cast<void (PluginWidget::*)()>(&PluginWidget::update)),
                 slotOf(&PluginWidget::currentLanguage), slotOf(&DeviceWidget::libraryActions)},
                first);
    // The unit widgets add nothing to the widget part; their interface is the unit interface.
    EXPECT_EQ(slotOf(&UnitDialog::translate), first);
    EXPECT_EQ(slotOf(&UnitSchematic::currentLanguage), first + 5);
}

} // namespace
