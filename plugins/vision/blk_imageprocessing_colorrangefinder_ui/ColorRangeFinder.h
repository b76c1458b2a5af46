#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/colorrangefinder/Dialog.h>

namespace imageprocessing {

/// The dialog of the colour-range finder unit: the colour-range dialog ("dialog") edits the input "ranges" (an
/// orvek_core vector of six ints), shows the input "input" cut to its region of interest and the output "output".
/// Its ranges cannot be changed while an edge feeds "ranges".
class ColorRangeFinder : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit ColorRangeFinder(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~ColorRangeFinder() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_dialog_valuesChanged();

private:
    orvek::qt::colorrangefinder::Dialog* dialog_;
};

} // namespace imageprocessing
