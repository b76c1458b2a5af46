#pragma once

// What the tests of the editor-side unit plug-ins share. Each test loads its plug-in module by name from the
// build tree and builds the widgets on the fake editor of plug_ui_testsupport:
//
//     plugtest::FakeUnitHost host;
//     auto widget = host.loadWidget(uitest::plugin("blk_filter_mean_ui"), "Orvek GmbH Mean Filter", "dialog");
//     uitest::child<QSpinBox>(*widget, "spinBox")->setValue(5);
//     EXPECT_EQ(host.calls(), (plugtest::Lines{"write input n 5"}));
//     uitest::screenshot(*widget, "mean_dialog");

#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace uitest {

/// The one application of the test program, made on first use (offscreen, as CTest runs it). It is never
/// destroyed: destroyed among the statics at exit, it would run Qt's clean-up after Qt's own statics have gone (a
/// widget that asked for a theme icon, as a line edit's context menu does, then crashes the program's exit).
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "unit_ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// The editor-side interface of the plug-in module of the build tree; throws when it cannot be loaded.
inline plugin::gui::Interface& plugin(const char* library) {
    application();
    plugin::gui::Interface* interface = plugtest::loadGuiInterface(library);
    if (!interface)
        throw std::runtime_error(std::string("cannot load the plug-in ") + library);
    return *interface;
}

/// The widget of that kind which the module builds for the type id on the host (a failure of the test when it
/// builds none).
inline std::unique_ptr<plugin::gui::UnitWidget> open(plugtest::FakeUnitHost& host, const char* library,
                                                     const char* typeId, const char* kind) {
    auto widget = host.loadWidget(plugin(library), typeId, kind);
    EXPECT_NE(widget, nullptr) << library << " builds no " << kind << " of " << typeId;
    return widget;
}

/// Checks the module's description (vendor "Orvek GmbH", the plug-in name) and that it answers the probe for the type
/// id exactly for the kinds given, of "dialog" and "schematic", building nothing.
inline void expectServes(const char* library, const char* pluginName, const char* typeId,
                         std::initializer_list<const char*> kinds) {
    SCOPED_TRACE(typeId);
    plugin::gui::Interface& module = plugin(library);
    EXPECT_EQ(module.getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_EQ(module.getPluginInfo().getName(), pluginName);
    EXPECT_EQ(module.getPluginInfo().getDescription(), "not specified");
    plugtest::FakeUnitHost host;
    for (const char* kind : {"dialog", "schematic"}) {
        const bool served = std::find_if(kinds.begin(), kinds.end(), [&](const char* k) {
                                return std::string(k) == kind;
                            }) != kinds.end();
        EXPECT_EQ(host.serves(module, typeId, kind), served) << kind;
    }
    EXPECT_FALSE(host.serves(module, (std::string(typeId) + " ").c_str(), "dialog")) << "ids compare whole";
    EXPECT_FALSE(host.serves(module, typeId, "toolbar"));
    EXPECT_TRUE(host.calls().empty()) << "a probe builds nothing";
}

/// The child of that object name (a failure of the test when there is none).
template <class Widget>
Widget* child(const QWidget& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no child " << name;
    return widget;
}

/// Saves what the widget draws as <name>.png into the folder that VANVIEW_SCREENSHOT_DIR names, when it names one.
/// The widget is shown first (offscreen), at its size hint unless it has a size of its own.
inline void screenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    if (!widget.isVisible()) {
        if (!widget.testAttribute(Qt::WA_Resized))
            widget.resize(widget.sizeHint().expandedTo(QSize(160, 60)));
        widget.show();
    }
    QApplication::processEvents();
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace uitest

/// Lets GoogleTest print texts in its messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
