#pragma once

#include <plugin/gui/UnitDialog.h>

class QCheckBox;
class QLCDNumber;

namespace counter {

/// The counter's dialog: whether a rising and whether a falling edge of the counted signal counts (the boolean
/// inputs "countOnRisingEdge" and "countOnFallingEdge"), written when a box is ticked or unticked and followed
/// during a run.
class Counter : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Counter(plugin::gui::UnitDelegate& delegate);
    ~Counter() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_countOnRisingEdge_stateChanged(int state);
    void on_countOnFallingEdge_stateChanged(int state);

private:
    QCheckBox* countOnRisingEdge_;
    QCheckBox* countOnFallingEdge_;
};

/// The counter in the diagram: a digital display of the output "out" during a run. Mouse presses go on to the
/// diagram.
class Schematic : public plugin::gui::UnitWidget {
    Q_OBJECT

public:
    explicit Schematic(plugin::gui::UnitDelegate& delegate);
    ~Schematic() override;

    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitWidget::update;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLCDNumber* display_;
};

} // namespace counter
