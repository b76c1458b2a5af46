#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace luascriptui {

class Lua;

/// The configuration page of the Lua script dialog: how many of the unit's numbered inputs (0 to 20) and
/// outputs (1 to 20) it shows, and the switches "deterministic" and "usejit". The counts are written into the
/// ports' property "visible" at once; the switches are announced to the dialog, which writes them.
class Config : public QWidget {
    Q_OBJECT

public:
    /// Counts the unit's visible inputs and outputs before it connects its spin boxes, so it writes nothing.
    Config(Lua& dialog, QWidget* parent);
    ~Config() override;

    /// Check the boxes (announced unless the page's signals are blocked).
    void setDeterministic(bool deterministic);
    void setEnableJit(bool enable);
    /// Show the number of visible inputs (outputs) before the first hidden one, announcing nothing.
    void updateNumInputs();
    void updateNumOutputs();
    /// Sets the page's texts in the current language.
    void translate();

    QSpinBox* numInputs() const { return numInputs_; }
    QSpinBox* numOutputs() const { return numOutputs_; }
    QCheckBox* deterministic() const { return deterministic_; }
    QCheckBox* enableJit() const { return enableJit_; }

signals:
    void deterministicToggled(bool checked);
    void enableJitToggled(bool checked);

private slots:
    void on_numInputs_valueChanged(int count);
    void on_numOutputs_valueChanged(int count);

private:
    Lua& dialog_;
    QLabel* numInputsLabel_;
    QLabel* numOutputsLabel_;
    QSpinBox* numInputs_;
    QSpinBox* numOutputs_;
    QCheckBox* deterministic_;
    QCheckBox* enableJit_;
};

} // namespace luascriptui
