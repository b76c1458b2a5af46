#pragma once

#include <orvek/qt/gui/option/Page.h>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace vanview::uploader {

/// The page "Upload & Execute" of the preferences dialog: how often the robot-side interpreter prints the
/// global variables during a remote run (setting "remote-execution-debug-interval", milliseconds, default
/// 500, 0 shown as "off"), and whether an out-of-date robot-side interpreter is accepted without the
/// warning box (setting "ignoreInterpreterOutOfDate", the check state: 2 checked, 0 not).
///
/// The page shows the stored values when it is made (writing nothing) and writes every change of either
/// control at once, also when the dialog is then cancelled.
///
/// Threads: GUI thread only.
class Options : public orvek::qt::gui::option::Page {
    Q_OBJECT
public:
    explicit Options(QWidget* parent = nullptr);

    QSpinBox* debugIntervalSpinBox() const { return debugIntervalSpinBox_; }
    QCheckBox* ignoreCheckBox() const { return ignoreCheckBox_; }

public slots:
    /// Writes the interval, in milliseconds (0: off), to "remote-execution-debug-interval".
    void on_debugInterval_valueChanged(int value);
    /// Writes the check state's number (2 checked, 0 not) to "ignoreInterpreterOutOfDate".
    void on_ignoreInterpreterOutOfDate_stateChanged(int state);
    /// Sets the title, the labels and the spin box's texts in the current language.
    void translate();

private:
    QSpinBox* debugIntervalSpinBox_;
    QLabel* debugIntervalLabel_;
    QLabel* ignoreLabel_;
    QCheckBox* ignoreCheckBox_;
};

} // namespace vanview::uploader
