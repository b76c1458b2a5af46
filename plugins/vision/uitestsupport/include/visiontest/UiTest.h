#pragma once

// What the tests of the vision dialogs share: the one application of a test program, the fixture pictures, the
// children of a widget by object name, and screenshots of the dialogs.
//
// Fixture pictures (fixtures/): "scene.png", 320 x 240, a table with a red ball around (80, 90) of radius 34, a
// blue box from (170, 50) to (250, 120), a yellow disc around (240, 185) of radius 26 and a green strip from
// (30, 170) to (150, 200), with a little noise; "marker.png", 320 x 240, marker 7 of the original marker
// dictionary, 100 pixels wide at (110, 70), on white paper on a grey desk.

#include <orvek/core/image/Image.h>
#include <plugin/gui/Interface.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>

#include <ostream>

namespace visiontest {

/// The one application of the test program, made on first use (offscreen, as CTest runs it).
QApplication& application();

/// The fixture picture of that file name, as a picture of blue, green and red; the empty picture (and a failure
/// of the running test) when it cannot be read.
orvek::core::image::Image fixture(const char* name);

/// The editor-side interface of the plug-in module `library`, loaded by name as the editor loads it, after checking
/// what every library of one unit dialog answers: the plug-in name, the dialog of `typeId` (probed, nothing built)
/// and no other kind of widget. Null (and a failure of the running test) when the module cannot be loaded.
plugin::gui::Interface* unitDialogModule(const char* library, const char* pluginName, const char* typeId);

/// The child widget of that object name; a failure of the running test and null when there is none.
template <class Widget>
Widget* child(const QObject* parent, const char* name) {
    auto* found = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no child " << name;
    return found;
}

/// When VANVIEW_SCREENSHOT_DIR names a folder: shows the widget at that size and saves what it draws there as
/// "<name>.png". Nothing otherwise.
void screenshot(QWidget& widget, const QString& name, const QSize& size = QSize(640, 420));

} // namespace visiontest

/// Lets GoogleTest print texts in its messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
