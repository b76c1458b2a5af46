// The debugger bases: stack size, copies, the default widget and interface, the widget's texts.

#include <plugin/debug/Debugger.h>
#include <plugin/debug/DebuggerWidget.h>
#include <plugin/debug/Interface.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <type_traits>

using namespace plugin::debug;

namespace {

// Widgets need a QApplication, so this creates one on the first call and keeps it for the rest of
// the test process; argc and argv are static because QApplication requires them to stay valid for
// its lifetime.
QApplication& application() {
    static int argc = 1;
    static char name[] = "plug_debug_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The smallest concrete debugger widget: it only counts its refresh() calls.
class TestWidget : public DebuggerWidget {
public:
    using DebuggerWidget::DebuggerWidget;
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

static_assert(std::is_abstract_v<Debugging>, "the debugging service has no operations of ours yet");
static_assert(std::is_abstract_v<DebuggerWidget>, "a concrete debugger widget implements refresh()");

TEST(DebuggerTest, StackSizeIsKeptChangedAndCopied) {
    plugin::plugin::ConfigCallback callback;
    Debugger debugger(&callback, 4096);
    EXPECT_EQ(debugger.getStackSize(), 4096u);
    EXPECT_EQ(debugger.getConfigCallback(), &callback);

    // Copy construction and assignment take both the stack size and the callback pointer, and
    // afterwards each object changes on its own.
    Debugger copy(debugger);
    EXPECT_EQ(copy.getStackSize(), 4096u);
    EXPECT_EQ(copy.getConfigCallback(), &callback);

    debugger.setStackSize(512);
    EXPECT_EQ(debugger.getStackSize(), 512u);
    EXPECT_EQ(copy.getStackSize(), 4096u);

    Debugger assigned(nullptr, 1);
    assigned = debugger;
    EXPECT_EQ(assigned.getStackSize(), 512u);
    EXPECT_EQ(assigned.getConfigCallback(), &callback);

    EXPECT_EQ(debugger.getWidget(), nullptr);
    // A debugger is a service that a run-time cast turns into the debugging service.
    plugin::service::Service* service = &debugger;
    EXPECT_NE(dynamic_cast<Debugging*>(service), nullptr);
}

TEST(DebuggerTest, BaseInterfaceLoadsNoDebugger) {
    const plugin::plugin::PluginInfo info("Orvek GmbH", "debugger", "not specified");
    const Interface interface(info);
    plugin::plugin::ConfigCallback callback;
    // The base interface returns null for a known id, an empty id and a null id alike.
    for (const char* id : {"Orvek GmbH Debugger", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(interface.loadDebugger(id, &callback, 4096), nullptr);
    EXPECT_EQ(interface.getPluginInfo(), info);
}

TEST(DebuggerWidgetTest, TopLevelWidgetWithUntranslatedTextsAndNoHelp) {
    application();
    plugin::plugin::ConfigCallback callback;
    auto* widget = new TestWidget(&callback);
    EXPECT_EQ(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->getConfigCallback(), &callback);
    // TestWidget declares no Q_OBJECT, so its meta-object reports the nearest base class that
    // does.
    EXPECT_STREQ(widget->metaObject()->className(), "plugin::debug::DebuggerWidget");

    plugin::gui::PluginWidget* base = widget;
    // With no translation installed, trans() returns the text unchanged, including non-ASCII
    // characters and an empty string.
    EXPECT_EQ(base->trans(QString::fromUtf8("Stapel: Größe")), QString::fromUtf8("Stapel: Größe"));
    EXPECT_EQ(base->trans(QString()), QString());
    // The base provides no help action and an empty help context.
    EXPECT_EQ(base->helpAction(QStringLiteral("debugger")), nullptr);
    EXPECT_TRUE(base->helpContext().isEmpty());
    base->translate();
    widget->refresh();
    EXPECT_EQ(widget->refreshes, 1);

    widget->remove(); // disposed of by the library that made it, as every plug-in object
}

} // namespace
