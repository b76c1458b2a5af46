#pragma once

#include <orvek/core/variant/Variant.h>

#include <QStackedWidget>
#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QValidator;

namespace plugin {
namespace gui {
namespace widgets {

/// An editor of one value of a named type, choosing its form from the type name: a check box for
/// "bool", a spin box over the type's range for the integer types of up to 32 bits, and a line
/// edit of the value's text form (as the value serializer reads and writes it) for every other
/// type.
///
/// Each edit the user completes is reported once through valueChanged, as a new value of the
/// type (with a new version stamp): a toggle at once, text when its editing finishes (text that
/// does not read as the type is put back), a number at every step when the editor is
/// `immediate`, otherwise when its editing finishes. update shows another value without
/// reporting anything. lostFocus tells that the keyboard focus left the editor.
class ValueEdit : public QStackedWidget {
    Q_OBJECT

public:
    /// An editor showing `value` as a value of the type `typeName` (empty: the value's own
    /// type, text for an empty value). `editable` lets the user change the value; `immediate`
    /// reports numbers at every step.
    ValueEdit(const orvek::core::Variant& value, const QString& typeName, bool editable, bool immediate,
              QWidget* parent = nullptr);
    ~ValueEdit() override;

    /// Shows another value, possibly of another type, without reporting it. While the user is
    /// editing (the editor has the focus) only `force` replaces what is being typed.
    void update(const orvek::core::Variant& value, const QString& typeName, bool force);
    using QStackedWidget::update;

    /// The value shown: the last one given or edited.
    orvek::core::Variant getValue() const { return value_; }
    /// The name of the type edited.
    QString typeName() const { return typeName_; }

    /// A validator of the text form; text it does not accept cannot be entered. Not owned.
    void setStringValidator(const QValidator* validator);

    /// Sets the editor's texts in the current language; it shows none of its own.
    void translate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(orvek::core::Variant value);
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue();
    void commitText();
    void commitInteger();
    void report(const orvek::core::Variant& value);
    bool editing() const;

    orvek::core::Variant value_;
    QString typeName_;
    bool immediate_;
    QLineEdit* text_;
    QCheckBox* check_;
    QSpinBox* integer_;
    /// value_ as the line edit or the spin box shows it.
    QString shownText_;
    int shownNumber_ = 0;
};

} // namespace widgets
} // namespace gui
} // namespace plugin
