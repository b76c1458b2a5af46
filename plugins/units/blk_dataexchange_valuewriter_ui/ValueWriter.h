#pragma once

#include <fileunits_ui/ValueFileDialog.h>

class QCheckBox;
class QLabel;

namespace valuewriter {

/// The value writer's dialog: the file ("file"), whether a run appends to it ("append"), and the number of lines
/// written in the run ("step"). Both settings are written at once and followed through their histories; while a
/// program runs they cannot be changed.
class ValueWriter : public fileunitsui::ValueFileDialog {
    Q_OBJECT

public:
    explicit ValueWriter(plugin::gui::UnitDelegate& delegate);
    ~ValueWriter() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using ValueFileDialog::update;

protected:
    void setEditable(bool editable) override;

private slots:
    void on_append_stateChanged(int state);

private:
    QLabel* appendLabel_;
    QCheckBox* append_;
};

} // namespace valuewriter
