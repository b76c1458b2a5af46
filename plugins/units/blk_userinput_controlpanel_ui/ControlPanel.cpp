// The editor-side library of the control-panel unit.

#include "ControlPanel.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cstdint>

namespace controlpanel {

namespace {

using orvek::core::Variant;

// Builds a 44 by 44 icon-only button whose object name also names its picture, e.g. "nw" loads
// ":/orvek_gmbh_controlpanel/icons/nw.png"; the tests find each button by that name.
QPushButton* button(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QStringLiteral(":/orvek_gmbh_controlpanel/icons/%1.png").arg(QLatin1String(name))));
    button->setIconSize(QSize(40, 40));
    button->setFixedSize(44, 44);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ControlPanel::ControlPanel(plugin::gui::UnitDelegate& delegate) : UnitDialog(delegate) {
    auto* grid = new QGridLayout(this);
    ccl_ = button(this, "ccl");
    cl_ = button(this, "cl");
    n_ = button(this, "n");
    s_ = button(this, "s");
    w_ = button(this, "w");
    o_ = button(this, "o");
    nw_ = button(this, "nw");
    no_ = button(this, "no");
    sw_ = button(this, "sw");
    so_ = button(this, "so");
    stop_ = button(this, "stop");
    speed_ = new QSlider(Qt::Horizontal, this);
    speed_->setObjectName(QStringLiteral("speed"));
    speed_->setRange(1, 100);
    // The range is set first, so a stored speed outside 1 to 100 is shown at the nearer end (150
    // shows 100); the valueChanged connection is made only at the end of the constructor, so this
    // writes nothing back.
    speed_->setValue(readStateVariable("speed").toInt());
    speed_->setFocusPolicy(Qt::NoFocus);

    grid->addWidget(nw_, 0, 1);
    grid->addWidget(n_, 0, 2);
    grid->addWidget(no_, 0, 3);
    grid->addWidget(ccl_, 1, 0);
    grid->addWidget(w_, 1, 1);
    grid->addWidget(stop_, 1, 2);
    grid->addWidget(o_, 1, 3);
    grid->addWidget(cl_, 1, 4);
    grid->addWidget(sw_, 2, 1);
    grid->addWidget(s_, 2, 2);
    grid->addWidget(so_, 2, 3);
    // The slider spans row 3, columns 0 to 4, and the stretch on the empty column 5 keeps the pad
    // at its fixed size on the left.
    grid->addWidget(speed_, 3, 0, 1, 5);
    grid->setColumnStretch(5, 1);

    // Only "speed" is registered; the three counters are read and written directly and never
    // shown, so update has nothing to do for them.
    getDelegate().registerStateVariable("speed", 1);

    connect(ccl_, &QPushButton::clicked, this, &ControlPanel::on_ccl_clicked);
    connect(cl_, &QPushButton::clicked, this, &ControlPanel::on_cl_clicked);
    connect(n_, &QPushButton::clicked, this, &ControlPanel::on_n_clicked);
    connect(s_, &QPushButton::clicked, this, &ControlPanel::on_s_clicked);
    connect(w_, &QPushButton::clicked, this, &ControlPanel::on_w_clicked);
    connect(o_, &QPushButton::clicked, this, &ControlPanel::on_o_clicked);
    connect(nw_, &QPushButton::clicked, this, &ControlPanel::on_nw_clicked);
    connect(no_, &QPushButton::clicked, this, &ControlPanel::on_no_clicked);
    connect(sw_, &QPushButton::clicked, this, &ControlPanel::on_sw_clicked);
    connect(so_, &QPushButton::clicked, this, &ControlPanel::on_so_clicked);
    connect(stop_, &QPushButton::clicked, this, &ControlPanel::on_stop_clicked);
    connect(speed_, &QSlider::valueChanged, this, &ControlPanel::on_speed_valueChanged);
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::translate() {}

// Takes only the last "speed" of the history; the blocker stops setValue from emitting
// valueChanged, so a run's speed is not written back as if the user had moved the slider.
void ControlPanel::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto speed = bundle.getStateVariableHistory("speed")) {
        const QSignalBlocker blocker(speed_);
        speed_->setValue(speed->last().toInt());
    }
}

// Reads the current value on each press instead of keeping a copy, so a counter the run side
// changed is the base: 10 stepped by 1 writes 11.
void ControlPanel::step(const char* variable, int by) {
    writeStateVariable(variable, Variant(static_cast<std::int32_t>(readStateVariable(variable).toInt() + by)));
}

void ControlPanel::on_ccl_clicked() { step("omega_raw", 1); }
void ControlPanel::on_cl_clicked() { step("omega_raw", -1); }
void ControlPanel::on_n_clicked() { step("vx_raw", 1); }
void ControlPanel::on_s_clicked() { step("vx_raw", -1); }
// "o" lowers and "w" raises "vy_raw", since positive "vy" on the run side means to the left.
void ControlPanel::on_o_clicked() { step("vy_raw", -1); }
void ControlPanel::on_w_clicked() { step("vy_raw", 1); }

// Two separate read-and-write steps, "vx_raw" first; the tests expect exactly this order of
// writes.
void ControlPanel::on_nw_clicked() {
    step("vx_raw", 1);
    step("vy_raw", 1);
}

void ControlPanel::on_no_clicked() {
    step("vx_raw", 1);
    step("vy_raw", -1);
}

void ControlPanel::on_sw_clicked() {
    step("vx_raw", -1);
    step("vy_raw", 1);
}

void ControlPanel::on_so_clicked() {
    step("vx_raw", -1);
    step("vy_raw", -1);
}

// Writes 0 to all three counters even when they already hold 0, so each press produces three
// writes.
void ControlPanel::on_stop_clicked() {
    for (const char* variable : {"vx_raw", "vy_raw", "omega_raw"})
        writeStateVariable(variable, Variant(std::int32_t{0}));
}

// The value is already within the slider's range of 1 to 100.
void ControlPanel::on_speed_valueChanged(int value) { writeStateVariable("speed", Variant(static_cast<std::int32_t>(value))); }

} // namespace controlpanel

namespace {

// Serves only the "dialog" kind for the unit's id.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("ControlPanel",
                       {{"Orvek GmbH ControlPanel", "dialog", unitframe::makeWidget<controlpanel::ControlPanel>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
