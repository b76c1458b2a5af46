/*
 * Builds the oscilloscope unit's dialog, with a view above a channel-count spin box. Per-channel
 * settings flow both ways through setting and changeSetting. On opening, loadSettings reads the
 * seven vectors, or 16 defaults, into the view. Each view signal reaches a slot that rewrites one
 * entry of the matching vector. The channel count is read from the inputs' visibility by
 * countChannels, both on opening and in every update, and the spin box slot writes it as one
 * transaction. Each update also feeds the view the points of the state variables ch<i>point and
 * redraws once if any history arrived.
 */
#include "Scope.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/VisiblePorts.h>

#include <orvek/core/Vector.h>
#include <orvek/math/Vector.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/scope/View.h>

#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>

namespace scope {

namespace {

using orvek::core::Variant;
using orvek::qt::scope::View;

// The fixed channel count is the size every settings vector must have, the spin box's maximum, and
// the number of inputs and state variables that are registered.
constexpr int channels = 16;

/// The default of each setting for a channel.
bool enabledDefault(int) { return true; }
int triggerDefault(int) { return 0; }
float xscaleDefault(int) { return 100.0f; }
float unitDefault(int) { return 1.0f; }
float zeroDefault(int) { return 0.0f; }
// Takes the view's default colour for the channel, or an invalid QColor when the list has no such
// entry, and masks off the alpha byte to leave 0xRRGGBB.
unsigned int colorDefault(int channel) { return View::defaultColor().value(channel, QColor()).rgb() & 0xffffffu; }

/// The setting's vector as the unit holds it, or 16 defaults made by `make` where it has not 16 entries. Nothing
/// is written: the defaults stand for a setting that the user has not changed yet, which is no change of the unit.
template <class T>
orvek::core::Vector<T> setting(Scope& scope, const char* input, T (*make)(int)) {
    auto values = scope.readInput(input).value<orvek::core::Vector<T>>();
    // Any size other than 16 is replaced whole, not padded. For example, 15 entries of 3.0 become
    // 16 defaults of 100 for xscale.
    if (values.size() != channels) {
        values = orvek::core::Vector<T>();
        for (int channel = 0; channel < channels; ++channel)
            values.push_back(make(channel));
    }
    return values;
}

/// Changes the channel's entry of the setting's vector (defaults where it has not 16 entries) and writes the whole
/// vector back; a channel outside the 16 changes nothing.
template <class T>
void changeSetting(Scope& scope, const char* input, int channel, T value, T (*make)(int)) {
    // Guards the index below, so a signal for a channel outside 0 to 15 writes nothing.
    if (channel < 0 || channel >= channels)
        return;
    auto values = setting<T>(scope, input, make);
    values[static_cast<std::size_t>(channel)] = value;
    // The whole vector goes back, so the first change made from defaults stores all 16 entries.
    // Setting channel 1's xscale to 20 writes 100 20 100 ... 100.
    scope.writeInput(input, Variant(values));
}

} // namespace

Scope::Scope(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), view_(new View(this)), numChannels_(new orvek::qt::gui::widgets::LabeledSpinBox(this)) {
    view_->setObjectName(QStringLiteral("view"));
    numChannels_->setObjectName(QStringLiteral("numChannels"));
    numChannels_->setRange(1, channels);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addWidget(numChannels_);

    connect(view_, &View::triggerChanged, this, &Scope::on_view_triggerChanged);
    connect(view_, &View::channelEnabled, this, &Scope::on_view_channelEnabled);
    connect(view_, &View::xscaleChanged, this, &Scope::on_view_xscaleChanged);
    connect(view_, &View::yscaleChanged, this, &Scope::on_view_yscaleChanged);
    connect(view_, &View::colorChanged, this, &Scope::on_view_colorChanged);
    connect(view_, &View::yOffsetChanged, this, &Scope::on_view_yOffsetChanged);
    connect(view_, &View::triggerPositionChanged, this, &Scope::on_view_triggerPositionChanged);
    connect(numChannels_, &orvek::qt::gui::widgets::LabeledSpinBox::valueChanged, this,
            &Scope::on_numChannelsSb_valueChanged);

    // Registers the input and the point state variable of all 16 channels at depth 1, whether or
    // not they are shown.
    for (int channel = 0; channel < channels; ++channel) {
        const std::string input = "ch" + std::to_string(channel);
        getDelegate().registerInput(input.c_str(), 1);
        getDelegate().registerStateVariable((input + "point").c_str(), 1);
    }
    // Both calls only read the unit, so opening the dialog writes nothing.
    loadSettings();
    countChannels();
}

Scope::~Scope() = default;

void Scope::loadSettings() {
    const auto enabled = setting<bool>(*this, "channel_enabled", enabledDefault);
    const auto triggers = setting<int>(*this, "channel_trigger", triggerDefault);
    const auto xscales = setting<float>(*this, "channel_xscale", xscaleDefault);
    const auto yscales = setting<float>(*this, "channel_yscale", unitDefault);
    const auto rgbs = setting<unsigned int>(*this, "channel_color", colorDefault);
    const auto yoffsets = setting<float>(*this, "channel_yoffset", zeroDefault);
    const auto levels = setting<float>(*this, "channel_triggerPosition", zeroDefault);
    for (int channel = 0; channel < channels; ++channel) {
        const auto at = static_cast<std::size_t>(channel);
        view_->setChannelEnabled(channel, enabled[at]);
        view_->setTrigger(channel, static_cast<orvek::qt::scope::Trigger_t>(triggers[at]));
        view_->setXScale(channel, xscales[at]);
        view_->setYScale(channel, yscales[at]);
        view_->setColor(channel, rgbs[at]);
        view_->setYOffset(channel, yoffsets[at]);
        view_->setTriggerPosition(channel, levels[at]);
    }
}

void Scope::countChannels() {
    const int count = unitframe::visiblePorts(*this, true, "ch%d", 0, channels);
    {
        // Blocks valueChanged so that showing the count does not call
        // on_numChannelsSb_valueChanged and rewrite visibility as an edit. The range is 1 to 16,
        // so a count of 0 shows as 1 while the view gets 0.
        const QSignalBlocker blocker(numChannels_);
        numChannels_->setValue(count);
    }
    view_->setNumChannels(count);
}

void Scope::translate() { numChannels_->setLabelText(trans(QStringLiteral("Number of channels"))); }

void Scope::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // Re-reading the count here is how the view catches up after the spin box changes visibility.
    countChannels();
    bool points = false;
    for (int channel = 0; channel < channels; ++channel) {
        const std::string name = "ch" + std::to_string(channel) + "point";
        const auto history = bundle.getStateVariableHistory(name.c_str());
        // A channel with no history in this bundle adds no points.
        if (!history)
            continue;
        points = true;
        for (const Variant& value : *history) {
            // Each history entry is one point with x as the cycle time and y as the input. A value
            // that holds no point arrives as (0, 0).
            const auto point = value.value<orvek::math::Vector2f>();
            view_->addPoint(channel, point.x(), point.y());
        }
    }
    // Redraws at most once per update, and only when some channel brought history.
    if (points)
        view_->redraw();
}

void Scope::on_view_triggerChanged(int channel, int trigger) {
    changeSetting<int>(*this, "channel_trigger", channel, trigger, triggerDefault);
}

void Scope::on_view_channelEnabled(int channel, bool enable) {
    changeSetting<bool>(*this, "channel_enabled", channel, enable, enabledDefault);
}

void Scope::on_view_xscaleChanged(int channel, qreal scale) {
    changeSetting<float>(*this, "channel_xscale", channel, static_cast<float>(scale), xscaleDefault);
}

void Scope::on_view_yscaleChanged(int channel, qreal scale) {
    changeSetting<float>(*this, "channel_yscale", channel, static_cast<float>(scale), unitDefault);
}

void Scope::on_view_colorChanged(int channel, quint32 color) {
    changeSetting<unsigned int>(*this, "channel_color", channel, color, colorDefault);
}

void Scope::on_view_yOffsetChanged(int channel, qreal yoffset) {
    changeSetting<float>(*this, "channel_yoffset", channel, static_cast<float>(yoffset), zeroDefault);
}

void Scope::on_view_triggerPositionChanged(int channel, qreal triggerPosition) {
    changeSetting<float>(*this, "channel_triggerPosition", channel, static_cast<float>(triggerPosition),
                         zeroDefault);
}

void Scope::on_numChannelsSb_valueChanged(int count) {
    // The begin/end pair makes the 16 visibility changes one edit. The view itself changes only
    // when the next update runs countChannels.
    beginTransaction(trans(QStringLiteral("Change number of channels")));
    // Shows ch0 to ch<count-1> and hides the rest. For example, 4 sets visible to true on ch0 to
    // ch3 and to false on ch4 to ch15.
    unitframe::showPorts(*this, true, "ch%d", 0, channels, count);
    endTransaction();
}

} // namespace scope
