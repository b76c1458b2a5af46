#pragma once

#include <plugin/gui/UnitDialog.h>

#include <initializer_list>

class QFormLayout;
class QLabel;
class QLCDNumber;
class QLineEdit;
class QToolButton;

namespace fileunitsui {

/// What the dialogs of the value writer and the value reader share: the file row (label, field and browse button),
/// written to the input "file" at every change of the field and when a file is chosen, and the step row showing the
/// state variable "step"; while the state variable "running" is true, the file cannot be changed. The field shows
/// the input "file" when the dialog is built and follows its history; building writes nothing.
///
/// A subclass adds its rows between the two (insertRow with the form's row 1) and then calls finish.
class ValueFileDialog : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    /// Which question the browse button asks.
    enum class Purpose { Write, Read };

    ~ValueFileDialog() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

protected:
    ValueFileDialog(plugin::gui::UnitDelegate& delegate, Purpose purpose);

    /// Registers the histories (depth 1) of the input "file", the further inputs and the state variables "step"
    /// and "running", and connects the slots by name.
    void finish(std::initializer_list<const char*> furtherInputs);
    /// Enables or disables what may not change while a program runs.
    virtual void setEditable(bool editable);

    QFormLayout* form() const { return form_; }

private slots:
    void on_file_textChanged(const QString& text);
    void on_fileButton_clicked();

private:
    Purpose purpose_;
    QFormLayout* form_;
    QLabel* fileLabel_;
    QLineEdit* file_;
    QToolButton* fileButton_;
    QLabel* stepLabel_;
    QLCDNumber* step_;
};

} // namespace fileunitsui
