#pragma once

#include <plugin/gui/UnitWidget.h>

#include <QStringList>

class QLabel;
class QSpinBox;

namespace plugin {
namespace gui {

/// The dialog of a unit with a row of like ports of which the user chooses how many it uses:
/// a labelled count. The ports are the unit's inputs (VariableInputDialog) or outputs
/// (VariableOutputDialog), named in order; a port is in use while its property "visible" is true.
///
/// The count shown is the number of visible ports before the first hidden one. The user may
/// choose from the count given at construction (the least number of ports in use) up to the
/// number of names. A choice makes exactly the first ports of that number visible, writing only
/// the properties that change, as one edit. The dialog registers every port (depth 1) and shows
/// the count anew whenever an update brings property news of a port.
class VariableInputOutputDialog : public UnitDialog {
    Q_OBJECT

public:
    ~VariableInputOutputDialog() override;

    /// Sets the count label: "Number of inputs:" or "Number of outputs:", translated.
    void translate() override;
    void update(const UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    /// The port names, in order.
    const QStringList& portNames() const { return names_; }
    /// The count the dialog shows.
    int count() const;

protected:
    enum Direction { Inputs, Outputs };

    VariableInputOutputDialog(UnitDelegate& delegate, const QStringList& names, int minimum, Direction direction,
                              QWidget* parent);

    Direction direction() const { return direction_; }
    /// The label in front of the count, whose text translate sets.
    QLabel* countLabel() const { return label_; }
    /// The control that shows and chooses the count.
    QSpinBox* countBox() const { return box_; }

private:
    void on_countBox_valueChanged(int count);
    bool portVisible(const QString& name) const;
    /// The number of visible ports before the first hidden one.
    int visiblePorts() const;
    void showCount();

    QStringList names_;
    Direction direction_;
    QLabel* label_;
    QSpinBox* box_;
};

/// The port-count dialog over a row of inputs.
class VariableInputDialog : public VariableInputOutputDialog {
    Q_OBJECT

public:
    VariableInputDialog(UnitDelegate& delegate, const QStringList& names, int count, QWidget* parent = nullptr);
    ~VariableInputDialog() override;
};

/// The port-count dialog over a row of outputs.
class VariableOutputDialog : public VariableInputOutputDialog {
    Q_OBJECT

public:
    VariableOutputDialog(UnitDelegate& delegate, const QStringList& names, int count, QWidget* parent = nullptr);
    ~VariableOutputDialog() override;
};

} // namespace gui
} // namespace plugin
