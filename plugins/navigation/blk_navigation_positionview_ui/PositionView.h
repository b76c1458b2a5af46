#pragma once

#include <plugin/gui/UnitDialog.h>

namespace positionview {

/// The dialog of the position view unit: empty; it has no texts and shows no values.
class PositionView : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit PositionView(plugin::gui::UnitDelegate& delegate);
    ~PositionView() override;

    /// Does nothing: the dialog has no texts.
    void translate() override;
    /// Does nothing: the dialog shows no values.
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;
};

} // namespace positionview
