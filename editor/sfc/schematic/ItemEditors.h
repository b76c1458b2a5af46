#pragma once

// The in-place editors of the chart's graphics items. Each commits one chart data command (SetData) on the
// chart model; the model's announcement of the new value reaches the editor again through its item (setText).

#include <editor/graphics/ComboBox.h>
#include <editor/graphics/LineEdit.h>
#include <editor/project/Owner.h>

#include <QPointF>

namespace wirebench {
namespace sfc {
namespace schematic {

class JumpItem;
class Model;
class StepItem;
class TransitionItem;

/// A step's name, in bold. Every name is acceptable; a double-click shows the step's subprogram.
class StepItemEditor : public graphics::LineEdit {
    Q_OBJECT

public:
    StepItemEditor(Model* scene, StepItem* item);

    /// Pushes "Set step name to \"%1\"" with NameRole.
    void commit() override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Model* scene_;
    StepItem* item_;
};

/// A transition's condition. While edited it is a top-level item of the scene at the same place (so that it
/// draws above the neighbouring items), afterwards it is back under its transition. It takes typing until the
/// project's first mode change, and from then on outside mode 0 only. A condition that does not parse is
/// stored all the same.
class TransitionItemEditor : public graphics::LineEdit {
    Q_OBJECT

public:
    TransitionItemEditor(Model* scene, TransitionItem* item);

    /// Pushes "Set transition condition to \"%1\"" with ConditionRole.
    void commit() override;

public slots:
    void on_project_modeChanged(wirebench::project::Owner::Mode_t mode);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Model* scene_;
    TransitionItem* item_;
    QPointF savedPosition_;
    bool reparenting_;
};

/// A jump's destination, chosen from the steps the jump may reach (JumpDestinationsRole), or "TERMINATE".
/// A name of no step is refused. Opens outside project mode 0 only.
class JumpItemEditor : public graphics::ComboBox {
    Q_OBJECT

public:
    JumpItemEditor(Model* scene, JumpItem* item);

    /// "TERMINATE", or a step of that name exists.
    bool isAcceptable() override;
    /// Pushes "Set jump destination to \"%1\"" with JumpDestinationRole; "TERMINATE" pushes an empty
    /// destination labelled "Set jump destination".
    void commit() override;
    /// The destinations ordered by their lower-case form.
    void populate() override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Model* scene_;
    JumpItem* item_;
};

/// A step's subprogram, chosen from the project's data-flow programs, or "---" for none. Opens outside
/// project mode 0 only; a double-click shows the step's subprogram.
class SDFEditor : public graphics::ComboBox {
    Q_OBJECT

public:
    SDFEditor(Model* scene, StepItem* item);

    /// Pushes "Set subprogram name to \"%1\"" with SubprogramRole; a step that is the last user of its
    /// present subprogram shows that subprogram first.
    void commit() override;
    /// The project's program names ordered by their lower-case form, then "---".
    void populate() override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    StepItem* item_;
    Model* scene_;
};

/// Whether the project of the scene's chart is in mode 0 (structural and value edits off); false without a
/// project.
bool isDebugMode(const Model& scene);

} // namespace schematic
} // namespace sfc
} // namespace wirebench
