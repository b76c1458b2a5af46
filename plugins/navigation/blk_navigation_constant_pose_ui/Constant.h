#pragma once

#include <plugin/gui/UnitSchematic.h>

#include <orvek/core/variant/Variant.h>

class QRegExpValidator;

namespace plugin::gui::widgets {
class ValueEdit;
}

namespace constantpose {

/// The constant pose in the diagram: a one-line editor of the unit's input "value" (a pose) as text, "x y" or
/// "x y phi" (millimetres, radians). Only two or three numbers separated by blanks can be entered (each an optional
/// minus sign, digits, and an optional point with further digits). A completed entry is written as a fresh pose,
/// and the editor then shows the pose's own text form; an entry left unfinished when the editor loses the focus
/// (one number, an empty field) writes nothing and the stored pose's text comes back. During a run the editor
/// shows the input's pose. At least 20 pixels wide, of fixed height.
class Constant : public plugin::gui::UnitSchematic {
    Q_OBJECT

public:
    /// What the editor lets the user enter.
    static const char* pattern();

    explicit Constant(plugin::gui::UnitDelegate& delegate);
    ~Constant() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitSchematic::update;
    QSize sizeHint() const override;

private slots:
    void on_valueChanged(orvek::core::Variant value);

private:
    /// Shows the pose's text form.
    void showPose(const orvek::core::Variant& pose);

    QRegExpValidator* validator_;
    plugin::gui::widgets::ValueEdit* editor_;
    /// The pose the editor shows.
    orvek::core::Variant shown_;
};

} // namespace constantpose
