#pragma once

// The fixture of the chart scene's tests: the chart model's fixture (ChartFixture.h) with the chart scene over
// the project's chart model, made active so that its editors take the focus, and mouse and key events sent to
// the scene.

#include "ChartFixture.h"

#include <editor/Actions.h>
#include <editor/sfc/schematic/ItemEditors.h>
#include <editor/sfc/schematic/Items.h>
#include <editor/sfc/schematic/Model.h>

#include <engine/sim/ExecutionState.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextCursor>

namespace editor_test {

class ChartSceneFixture : public ChartFixture {
protected:
    using Scene = wirebench::sfc::schematic::Model;
    using GraphicsItem = wirebench::sfc::schematic::ModelItem;

    void SetUp() override {
        ChartFixture::SetUp();
        makeScene();
    }
    void TearDown() override {
        wirebench::Actions::singleton().magnifierAction->setChecked(false);
        scene.reset();
        ChartFixture::TearDown();
    }
    void makeScene() {
        scene = Scene::create(project->chartModel());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(scene.get(), &activate);
    }

    /// The graphics item of the step of that name, of the engine item, or of the id.
    template <class T = GraphicsItem>
    T* graphics(ModelIndex id) const {
        return dynamic_cast<T*>(scene->graphicsItem(id));
    }
    wirebench::sfc::schematic::StepItem* stepGraphics(const std::string& name) const {
        const ChartItemPtr item = itemOf(name);
        return item ? graphics<wirebench::sfc::schematic::StepItem>(item->id()) : nullptr;
    }
    /// The graphics items of the type, in the order of the model's refresh.
    template <class T>
    std::vector<T*> graphicsOf() const {
        std::vector<T*> found;
        for (ChartItem* item : model().shownOrder())
            if (T* graphicsItem = graphics<T>(item->id()))
                found.push_back(graphicsItem);
        return found;
    }

    /// The ids of the selected items, in the order of selection.
    std::vector<ModelIndex> selected() const {
        std::vector<ModelIndex> ids;
        for (GraphicsItem* item : scene->selection())
            ids.push_back(item->id());
        return ids;
    }
    /// A point of the item's own area that no editor covers (chartHitPoint).
    static QPointF hitPoint(GraphicsItem* item) { return chartHitPoint(item); }

    /// Sends a press and a release of the button at the scene point.
    void click(const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        clickChart(*scene, at, modifiers, button);
    }
    /// Sends a press, a release and a double-click of the left button at the scene point, as a view does.
    void doubleClick(const QPointF& at) { doubleClickChart(*scene, at); }
    void key(int code, const QString& text = QString()) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(scene.get(), &event);
    }
    /// Types the text in place of the whole text of the focused editor.
    void retype(QGraphicsTextItem& editor, const QString& text) {
        QTextCursor cursor = editor.textCursor();
        cursor.select(QTextCursor::Document);
        editor.setTextCursor(cursor);
        for (const QChar c : text)
            key(c.unicode(), QString(c));
    }

    /// Switches the project to mode 0 (a run started in debug mode) and back to editing (the run ended).
    void debugMode() {
        project->setStartMode(wirebench::project::Owner::Mode_Debug);
        project->on_executionStateChanged(lumgen::sim::ExecutionState::Running);
        ASSERT_EQ(project->getMode(), wirebench::project::Owner::Mode_Debug);
    }
    void editMode() {
        project->on_executionStateChanged(lumgen::sim::ExecutionState::Terminated);
        ASSERT_EQ(project->getMode(), wirebench::project::Owner::Mode_Edit);
    }

    std::shared_ptr<Scene> scene;
};

} // namespace editor_test
