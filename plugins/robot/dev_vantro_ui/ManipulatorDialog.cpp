// The manipulator page.

#include "ManipulatorDialog.h"

#include "Commands.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/HistoryBundle.h>


#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <string>

namespace vantroui {

using orvek::core::Variant;

namespace {

std::string lineKey(int line) { return "line" + std::to_string(line) + "_enabled"; }

} // namespace

ManipulatorDialog::ManipulatorDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : LogPage(delegate, parent, QStringLiteral("manipulator"), QStringLiteral("manipulator")) {
    // Model, view and button are children of the page, so Qt deletes them with it and the default
    // destructor is enough.
    model_ = new PositionModel(this);
    view_ = new PositionView(this);
    torqueButton_ = new QPushButton(this);
    torqueButton_->setObjectName(QStringLiteral("toggleTorque"));

    // The index in lineSwitches_ is the line number that on_line_stateChanged recovers from the
    // sender.
    for (int line = 0; line < 3; ++line) {
        auto* lineSwitch = new QCheckBox(this);
        lineSwitch->setObjectName(QStringLiteral("line%1").arg(line));
        // The stored state is set before the switch is connected, so filling it writes no variable
        // and sends no command.
        lineSwitch->setChecked(readConfigVariable(lineKey(line).c_str()).toBool());
        connect(lineSwitch, &QCheckBox::stateChanged, this, &ManipulatorDialog::on_line_stateChanged);
        lineSwitches_.append(lineSwitch);
    }
    connect(torqueButton_, &QPushButton::clicked, this, &ManipulatorDialog::on_toggleTorque_clicked);

    view_->setModel(model_);
    view_->setItemDelegate(new PositionDelegate(this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(3, 3, 3, 3);
    auto* switches = new QVBoxLayout;
    for (QCheckBox* lineSwitch : lineSwitches_)
        switches->addWidget(lineSwitch);
    controls->addLayout(switches);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(torqueButton_);
    controls->addLayout(buttons);
    controls->addStretch();
    layout->addLayout(controls);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(view_);
    splitter->addWidget(logView());
    // The large first size gives the table nearly all of the height, while the log starts at its
    // size hint.
    splitter->setSizes({10000, logView()->sizeHint().height()});
    layout->addWidget(splitter);

    // "num_pos_max" is read once here, so the range of positions registered stays as it was when
    // the page was made.
    getDelegate().registerConfigVariable("num_pos", 1);
    for (int j = 0; j < readConfigVariable("num_pos_max").toInt(); ++j) {
        const std::string position = "pos" + std::to_string(j);
        getDelegate().registerConfigVariable(position.c_str(), 1);
        getDelegate().registerConfigVariable((position + "_name").c_str(), 1);
    }

    // Removing goes straight to the model, which shifts the variables; adding goes through the
    // page as a command.
    connect(view_, &PositionView::removePos, model_, &PositionModel::removePos);
    connect(view_, &PositionView::addPos, this, &ManipulatorDialog::on_addPos);
}

ManipulatorDialog::~ManipulatorDialog() = default;

void ManipulatorDialog::on_line_stateChanged(int state) {
    // Only the three switches resolve to a line; a call from anything else gives -1 and does
    // nothing.
    const int line = lineSwitches_.indexOf(qobject_cast<QCheckBox*>(sender()));
    if (line < 0)
        return;
    // Only a fully checked switch counts as enabled.
    const bool enabled = state == Qt::Checked;
    writeConfigVariable(lineKey(line).c_str(), Variant(enabled));
    const auto command = static_cast<vantro::SimulationDirectExecRole>(vantro::SimulationDirectExecRole_PowerLine0 + line);
    sendCommand(*this, command, Variant(enabled));
}

void ManipulatorDialog::on_toggleTorque_clicked() { sendCommand(*this, vantro::SimulationDirectExecRole_ToggleTorque); }

void ManipulatorDialog::on_addPos() { sendCommand(*this, vantro::SimulationDirectExecRole_StorePosition); }

void ManipulatorDialog::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    // Only role 1001 is logged; every other message is dropped.
    if (static_cast<int>(role) == 1001)
        log(value);
}

void ManipulatorDialog::translate() {
    // The model announces the headers, so the view reads them again through trans.
    model_->retranslateHeaders();
    for (int line = 0; line < lineSwitches_.size(); ++line)
        lineSwitches_[line]->setText(trans(QStringLiteral("Line")) + QStringLiteral(" %1 ").arg(line + 1) +
                                     trans(QStringLiteral("enabled")));
    torqueButton_->setText(trans(QStringLiteral("Toggle torque")));
}

// All history handling for the table lives in the model.
void ManipulatorDialog::update(const plugin::gui::DeviceHistoryBundle& bundle) { model_->updateFromHistory(bundle); }

} // namespace vantroui
