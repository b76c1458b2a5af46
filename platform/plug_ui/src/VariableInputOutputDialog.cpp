/*
 * A unit dialog whose single spin box sets how many ports of a fixed list are visible, with inputs
 * or outputs chosen by direction_. The count shown is the length of the leading run of ports whose
 * "visible" property is true. Changing the box writes that property, inside one transaction, for
 * each port whose visibility must flip. update re-reads the count whenever the bundle carries
 * property news for any listed port.
 */
#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/VariableInputOutputDialog.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace plugin {
namespace gui {

namespace {
const char* const visibleProperty = "visible";
}

VariableInputOutputDialog::VariableInputOutputDialog(UnitDelegate& delegate, const QStringList& names, int minimum,
                                                     Direction direction, QWidget* parent)
    : UnitDialog(delegate, parent), names_(names), direction_(direction), label_(new QLabel(this)),
      box_(new QSpinBox(this)) {
    box_->setObjectName(QStringLiteral("countBox"));
    // The minimum is clamped into 0..names_.size() so it never exceeds the maximum. For example,
    // three names with a minimum of 5 give the range 3..3.
    box_->setRange(std::clamp(minimum, 0, static_cast<int>(names_.size())), static_cast<int>(names_.size()));
    label_->setBuddy(box_);

    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    row->addWidget(box_);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch(1);

    // showCount runs before valueChanged is connected, and under a blocker as well, so loading the
    // current count writes no properties.
    showCount();
    for (const QString& name : names_) {
        // The UTF-8 bytes are kept in port so the const char* stays valid through the registration
        // call.
        const QByteArray port = name.toUtf8();
        if (direction_ == Inputs)
            getDelegate().registerInput(port.constData(), 1);
        else
            getDelegate().registerOutput(port.constData(), 1);
    }
    connect(box_, qOverload<int>(&QSpinBox::valueChanged), this, &VariableInputOutputDialog::on_countBox_valueChanged);
}

VariableInputOutputDialog::~VariableInputOutputDialog() = default;

void VariableInputOutputDialog::translate() {
    label_->setText(trans(direction_ == Inputs ? QStringLiteral("Number of inputs") : QStringLiteral("Number of outputs")) +
                    QLatin1Char(':'));
}

void VariableInputOutputDialog::update(const UnitHistoryBundle& bundle) {
    const VariableKind kind = direction_ == Inputs ? VariableKind::Input : VariableKind::Output;
    // getPropertyHistory is null for ports without news, so any non-null history means a
    // visibility may have changed.
    const bool changed = std::any_of(names_.begin(), names_.end(), [&](const QString& name) {
        return bundle.getPropertyHistory(kind, name.toUtf8().constData()) != nullptr;
    });
    if (changed)
        showCount();
}

int VariableInputOutputDialog::count() const { return box_->value(); }

// Only ports whose visibility differs from the wanted state are collected. For example, with names
// a, b, c, d, where a and b are visible, a count of 3 changes only c to true, and a count of 1
// changes only b to false.
void VariableInputOutputDialog::on_countBox_valueChanged(int count) {
    std::vector<std::pair<QByteArray, bool>> changes;
    for (int i = 0; i < names_.size(); ++i) {
        const bool wanted = i < count;
        if (portVisible(names_[i]) != wanted)
            changes.emplace_back(names_[i].toUtf8(), wanted);
    }
    // Returning here avoids opening a transaction that would contain no changes.
    if (changes.empty())
        return;
    // All the property writes are grouped between beginTransaction and endTransaction under one
    // translated name.
    beginTransaction(trans(direction_ == Inputs ? QStringLiteral("Change the number of inputs")
                                                : QStringLiteral("Change the number of outputs")));
    for (const auto& [port, wanted] : changes) {
        const orvek::core::Variant visible(wanted);
        if (direction_ == Inputs)
            setInputProperty(port.constData(), visibleProperty, visible);
        else
            setOutputProperty(port.constData(), visibleProperty, visible);
    }
    endTransaction();
}

bool VariableInputOutputDialog::portVisible(const QString& name) const {
    const QByteArray port = name.toUtf8();
    const orvek::core::Variant visible = direction_ == Inputs ? getInputProperty(port.constData(), visibleProperty)
                                                              : getOutputProperty(port.constData(), visibleProperty);
    return visible.toBool();
}

int VariableInputOutputDialog::visiblePorts() const {
    int count = 0;
    // Counting stops at the first hidden port. Visibilities of true, false, true therefore give 1,
    // not 2.
    while (count < names_.size() && portVisible(names_[count]))
        ++count;
    return count;
}

void VariableInputOutputDialog::showCount() {
    // The blocker keeps setValue from triggering on_countBox_valueChanged and writing the count
    // straight back.
    const QSignalBlocker blocker(box_);
    box_->setValue(visiblePorts());
}

// count is passed on as the spin box minimum, not as a starting value.
VariableInputDialog::VariableInputDialog(UnitDelegate& delegate, const QStringList& names, int count, QWidget* parent)
    : VariableInputOutputDialog(delegate, names, count, Inputs, parent) {}
VariableInputDialog::~VariableInputDialog() = default;

VariableOutputDialog::VariableOutputDialog(UnitDelegate& delegate, const QStringList& names, int count,
                                           QWidget* parent)
    : VariableInputOutputDialog(delegate, names, count, Outputs, parent) {}
VariableOutputDialog::~VariableOutputDialog() = default;

} // namespace gui
} // namespace plugin
