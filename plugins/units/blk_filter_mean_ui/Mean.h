#pragma once

#include <plugin/gui/UnitDialog.h>

namespace orvek::qt::gui::widgets {
class LabeledSpinBox;
}

namespace mean {

/// The mean filter's dialog: its depth, the input "n" (1 to 1000), written at once and followed during a run.
class Mean : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Mean(plugin::gui::UnitDelegate& delegate);
    ~Mean() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_n_valueChanged(int value);

private:
    orvek::qt::gui::widgets::LabeledSpinBox* n_;
};

} // namespace mean
