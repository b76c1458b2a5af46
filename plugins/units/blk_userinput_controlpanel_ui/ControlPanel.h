#pragma once

#include <plugin/gui/UnitDialog.h>

class QPushButton;
class QSlider;

namespace controlpanel {

/// The dialog of the control-panel unit: eleven picture buttons and a speed slider with which the user drives by
/// hand. A button steps the unit's integer state variables "vx_raw" (n up, s down), "vy_raw" (w up, o down) and
/// "omega_raw" (ccl up, cl down) by one, a diagonal button two of them in turn (first "vx_raw"), each step read
/// from the unit and written back at once; stop writes 0 to all three. The slider sets "speed" (1 to 100) and
/// follows it during a run. Neither buttons nor slider take the keyboard focus.
class ControlPanel : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit ControlPanel(plugin::gui::UnitDelegate& delegate);
    ~ControlPanel() override;

    /// The dialog shows no texts.
    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_ccl_clicked();
    void on_cl_clicked();
    void on_n_clicked();
    void on_s_clicked();
    void on_o_clicked();
    void on_w_clicked();
    void on_nw_clicked();
    void on_no_clicked();
    void on_sw_clicked();
    void on_so_clicked();
    void on_stop_clicked();
    void on_speed_valueChanged(int value);

private:
    /// Reads the state variable as an integer and writes it back changed by `by`.
    void step(const char* variable, int by);

    QPushButton* ccl_;
    QPushButton* cl_;
    QPushButton* n_;
    QPushButton* s_;
    QPushButton* w_;
    QPushButton* o_;
    QPushButton* nw_;
    QPushButton* no_;
    QPushButton* sw_;
    QPushButton* so_;
    QPushButton* stop_;
    QSlider* speed_;
};

} // namespace controlpanel
