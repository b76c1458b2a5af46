#pragma once

#include <plugin/gui/UnitSchematic.h>

#include <orvek/core/variant/Variant.h>

namespace plugin::gui::widgets {
class ValueEdit;
}

namespace constant {

/// The constant in the diagram: a value editor of the input "value" in the type its property "type" names. What
/// the user enters is written as the editor delivers it; during a run the editor shows the input's value in its
/// current type. At least 20 pixels wide, of fixed height.
class ConstantSchematic : public plugin::gui::UnitSchematic {
    Q_OBJECT

public:
    explicit ConstantSchematic(plugin::gui::UnitDelegate& delegate);
    ~ConstantSchematic() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitSchematic::update;
    QSize sizeHint() const override;

    plugin::gui::widgets::ValueEdit* editor() const { return editor_; }

private slots:
    void on_valueChanged(orvek::core::Variant value);

private:
    /// The text form of the type of the input "value".
    QString typeText() const;

    plugin::gui::widgets::ValueEdit* editor_;
};

} // namespace constant
