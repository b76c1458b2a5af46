/*
 * A stacked editor that shows one value in whichever of three child editors fits its type name: a
 * check box for bool, a spin box for the integer types in integerRanges, or a line edit with
 * serializer text for everything else. update stores the value and type, and showValue switches
 * the page under signal blockers so that loading never reports. Edits return through commitText,
 * commitInteger or the check box toggle, and each ends in report, which stores the value and emits
 * valueChanged. A filter on the children commits typed input when focus leaves.
 */
#include <plugin/gui/widgets/ValueEdit.h>

#include <orvek/core/variant/Serializer.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cstdint>
#include <limits>
#include <map>

namespace plugin {
namespace gui {
namespace widgets {

namespace {

using orvek::core::Variant;
using orvek::core::variant::Serializer;

/// The ranges of the integer types a spin box edits.
const std::map<QString, std::pair<int, int>>& integerRanges() {
    // Every range fits in int because the spin box takes int bounds, and int32 and int share the
    // full int range. A type name not listed here, such as uint32 or int64, falls to the text
    // editor in showValue.
    static const std::map<QString, std::pair<int, int>> ranges = {
        {QStringLiteral("int8"), {std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max()}},
        {QStringLiteral("uint8"), {0, std::numeric_limits<std::uint8_t>::max()}},
        {QStringLiteral("int16"),
         {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()}},
        {QStringLiteral("uint16"), {0, std::numeric_limits<std::uint16_t>::max()}},
        {QStringLiteral("int32"), {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}},
        {QStringLiteral("int"), {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}},
    };
    return ranges;
}

QString textOf(const Variant& value) {
    // An empty value shows as empty text. Otherwise the serializer's text is used when saving
    // succeeds, and Variant::toString is the fallback.
    if (value.isEmpty())
        return QString();
    bool ok = false;
    const std::string text = Serializer::singleton().save(value, &ok);
    return QString::fromStdString(ok ? text : value.toString());
}

/// A new value of the type read from text; empty and ok=false when the text is no such value.
Variant valueOf(const QString& text, const QString& typeName, bool* ok) {
    return Serializer::singleton().load(text.toStdString(), typeName.toStdString(), ok);
}

} // namespace

// All three editors are built up front and kept in the stack. Only the page for the current type
// is shown and takes focus.
ValueEdit::ValueEdit(const Variant& value, const QString& typeName, bool editable, bool immediate, QWidget* parent)
    : QStackedWidget(parent), immediate_(immediate), text_(new QLineEdit), check_(new QCheckBox),
      integer_(new QSpinBox) {
    for (QWidget* editor : {static_cast<QWidget*>(text_), static_cast<QWidget*>(check_),
                            static_cast<QWidget*>(integer_)}) {
        addWidget(editor);
        // The filter lets eventFilter see each child lose focus, so typed input is committed even
        // without Return.
        editor->installEventFilter(this);
    }
    setFocusProxy(text_);
    text_->setReadOnly(!editable);
    check_->setEnabled(editable);
    integer_->setReadOnly(!editable);
    // Without keyboard tracking, typed digits emit valueChanged only once typing is finished.
    // Arrow and wheel steps still emit valueChanged at once.
    integer_->setKeyboardTracking(false);

    connect(text_, &QLineEdit::editingFinished, this, &ValueEdit::commitText);
    connect(check_, &QCheckBox::toggled, this, [this](bool checked) { report(Variant(checked)); });
    // In immediate mode every spin change is reported. Otherwise only editingFinished or a loss of
    // focus commits the number.
    connect(integer_, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (immediate_)
            commitInteger();
    });
    connect(integer_, &QSpinBox::editingFinished, this, &ValueEdit::commitInteger);

    // force is true so that the first value is shown even when a child already has focus.
    update(value, typeName, true);
}

ValueEdit::~ValueEdit() = default;

void ValueEdit::update(const Variant& value, const QString& typeName, bool force) {
    // While focus is inside this widget, an unforced update is dropped, so incoming values do not
    // overwrite what the user is typing.
    if (!force && editing())
        return;
    value_ = value;
    typeName_ = typeName;
    // The type name falls back to the serializer's name for the value's type and then to "string".
    // This guarantees showValue always has a non-empty type to choose a page by.
    if (typeName_.isEmpty())
        typeName_ = QString::fromStdString(Serializer::singleton().typeNameOf(value.type()));
    if (typeName_.isEmpty())
        typeName_ = QStringLiteral("string");
    showValue();
}

void ValueEdit::setStringValidator(const QValidator* validator) { text_->setValidator(validator); }

void ValueEdit::translate() {}

QSize ValueEdit::sizeHint() const { return currentWidget()->sizeHint(); }

QSize ValueEdit::minimumSizeHint() const { return currentWidget()->minimumSizeHint(); }

bool ValueEdit::eventFilter(QObject* watched, QEvent* event) {
    // Focus lost to a popup, such as a context menu, is ignored, so opening one neither commits
    // nor counts as leaving.
    if (event->type() == QEvent::FocusOut && watched == currentWidget() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // What was typed counts before the focus is gone.
        if (currentWidget() == text_)
            commitText();
        else if (currentWidget() == integer_)
            commitInteger();
        QWidget* next = QApplication::focusWidget();
        // lostFocus fires only when focus goes to nothing or to a widget outside this one and its
        // descendants.
        if (!next || (next != this && !isAncestorOf(next)))
            emit lostFocus();
    }
    return QStackedWidget::eventFilter(watched, event);
}

void ValueEdit::showValue() {
    // The blockers keep setChecked, setValue and setText from firing the commit connections while
    // a value is loaded.
    const QSignalBlocker blockText(text_);
    const QSignalBlocker blockCheck(check_);
    const QSignalBlocker blockInteger(integer_);
    if (typeName_ == QLatin1String("bool")) {
        check_->setChecked(value_.toBool());
        setCurrentWidget(check_);
        setFocusProxy(check_);
    } else if (const auto range = integerRanges().find(typeName_); range != integerRanges().end()) {
        // The range is set before the value so that setValue clamps into the type's limits. For
        // example, uint8 with the value 300 shows 255, and shownNumber_ stores 255, so a later
        // commit sees no change.
        integer_->setRange(range->second.first, range->second.second);
        integer_->setValue(value_.toInt());
        shownNumber_ = integer_->value();
        setCurrentWidget(integer_);
        setFocusProxy(integer_);
    } else {
        // shownText_ is the baseline that commitText compares against and falls back to on
        // rejected input.
        shownText_ = textOf(value_);
        text_->setText(shownText_);
        setCurrentWidget(text_);
        setFocusProxy(text_);
    }
    updateGeometry();
}

void ValueEdit::commitText() {
    const QString text = text_->text();
    // Commits happen only from the text page and only for changed text. Repeated editingFinished
    // and focus-out calls therefore report once.
    if (currentWidget() != text_ || text == shownText_)
        return;
    // Return reports only accepted text; leaving the editor must not hand over less.
    bool ok = true;
    if (const QValidator* validator = text_->validator()) {
        QString checked = text;
        int position = 0;
        // Intermediate text counts as rejected, the same as Invalid. validate may modify its
        // argument, so it gets a copy of the text.
        ok = validator->validate(checked, position) == QValidator::Acceptable;
    }
    const Variant value = ok ? valueOf(text, typeName_, &ok) : Variant();
    // A failed validation or parse puts the last shown text back and reports nothing.
    if (!ok) {
        const QSignalBlocker blocker(text_);
        text_->setText(shownText_);
        return;
    }
    shownText_ = text;
    report(value);
}

void ValueEdit::commitInteger() {
    const int number = integer_->value();
    if (currentWidget() != integer_ || number == shownNumber_)
        return;
    bool ok = false;
    // The number is parsed through the serializer under typeName_, so the reported Variant has the
    // unit's type rather than a plain int.
    const Variant value = valueOf(QString::number(number), typeName_, &ok);
    if (ok) {
        shownNumber_ = number;
        report(value);
    }
}

void ValueEdit::report(const Variant& value) {
    // value_ is updated before the emit, so a slot that reads the editor back sees the new value.
    value_ = value;
    emit valueChanged(value_);
}

bool ValueEdit::editing() const {
    const QWidget* focus = QApplication::focusWidget();
    // update relies on this to hold off unforced values while the user works in any child.
    return focus && (focus == this || isAncestorOf(focus));
}

} // namespace widgets
} // namespace gui
} // namespace plugin
