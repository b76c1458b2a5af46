/*
 * Maps slider positions to skill levels, with the maximum standing for -1, and keeps a value label
 * naming the current position.
 */
#include <editor/views/settings/SkillSlider.h>

#include <QLabel>

namespace wirebench {
namespace project {
namespace settings {

SkillSlider::SkillSlider(int topLevel, int step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), valueLabel_(new QLabel(this)) {
    setSingleStep(step);
    setPageStep(step);
    // With top level 15 and step 5 the range is 0..20; the extra step is the no-restriction
    // position.
    setRange(0, topLevel + step);
    valueLabel_->setMinimumWidth(80);
    connect(this, &QSlider::valueChanged, this, &SkillSlider::on_valueChanged);
    on_valueChanged(value());
}

SkillSlider::~SkillSlider() = default;

void SkillSlider::setLevel(int level) {
    // A level beyond the right end stands there too, and is reported like any other.
    const int position = level < 0 ? maximum() : qBound(minimum(), level, maximum());
    // Re-emitting for an unchanged position still relabels it; setLabels depends on this.
    if (position == value())
        emit valueChanged(position);
    else
        setValue(position);
}

int SkillSlider::level() const { return value() == maximum() ? -1 : value(); }

void SkillSlider::setLabels(const QMap<int, QString>& labels) {
    labels_ = labels;
    setLevel(level());
}

void SkillSlider::on_valueChanged(int value) {
    if (labels_.isEmpty()) {
        valueLabel_->setText(tr("n/a"));
        return;
    }
    if (value == maximum() && labels_.contains(-1)) {
        valueLabel_->setText(labels_.value(-1));
        return;
    }
    QString text;
    // Keys ascend, so the last key not above the value wins: for value 7 with keys -1, 0, 5, 10,
    // 15, the loop stops at 10 and keeps the text of 5.
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it) {
        if (it.key() >= 0 && it.key() > value)
            break;
        text = it.value();
    }
    valueLabel_->setText(text);
}

} // namespace settings
} // namespace project
} // namespace wirebench
