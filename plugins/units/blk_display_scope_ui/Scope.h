#pragma once

#include <plugin/gui/UnitDialog.h>

namespace orvek::qt::gui::widgets {
class LabeledSpinBox;
}
namespace orvek::qt::scope {
class View;
}

namespace scope {

/// The dialog of the oscilloscope unit: an oscilloscope view and the number of channels (1 to 16).
///
/// The view's per-channel settings live in seven inputs of the unit, each a vector with one entry per channel:
/// "channel_enabled" (bool), "channel_trigger" (int), "channel_xscale", "channel_yscale", "channel_yoffset",
/// "channel_triggerPosition" (float) and "channel_color" (unsigned 0xRRGGBB). Opening the dialog shows 16 defaults in
/// place of a setting that does not hold 16 entries and writes nothing (opening a dialog changes no unit); every
/// change the user makes in the view writes the whole vector, defaults included. The number of channels is the
/// number of visible inputs "ch0" to "ch15" before the first hidden one; choosing another number sets their property
/// "visible" as one edit. During a run each channel's state variable "ch<i>point" brings the points that the view
/// draws.
class Scope : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Scope(plugin::gui::UnitDelegate& delegate);
    ~Scope() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    orvek::qt::scope::View* view() const { return view_; }

private slots:
    void on_view_triggerChanged(int channel, int trigger);
    void on_view_channelEnabled(int channel, bool enable);
    void on_view_xscaleChanged(int channel, qreal scale);
    void on_view_yscaleChanged(int channel, qreal scale);
    void on_view_colorChanged(int channel, quint32 color);
    void on_view_yOffsetChanged(int channel, qreal yoffset);
    void on_view_triggerPositionChanged(int channel, qreal triggerPosition);
    void on_numChannelsSb_valueChanged(int count);

private:
    /// Shows the number of visible channel inputs in the control and the view.
    void countChannels();
    /// Reads the settings, takes 16 defaults in place of any that has not 16 entries, and gives them to the view.
    void loadSettings();

    orvek::qt::scope::View* view_;
    orvek::qt::gui::widgets::LabeledSpinBox* numChannels_;
};

} // namespace scope
