#pragma once

#include <QMap>
#include <QSlider>
#include <QString>

class QLabel;

namespace wirebench {
namespace project {
namespace settings {

/// A horizontal slider for one skill level, from 0 to the top level plus one step; its right end (the
/// maximum) stands for "no restriction" (-1). A value label beside it names the level of the position
/// from a map of level to text: the text of the highest level not above the position (negative levels
/// count as below every position), at the right end the text of -1 when the map has one, and "n/a"
/// with an empty map.
class SkillSlider : public QSlider {
    Q_OBJECT

public:
    /// A slider up to `topLevel` + `step`, moving by `step`.
    SkillSlider(int topLevel, int step, QWidget* parent);
    ~SkillSlider() override;

    /// Moves to the level (a negative one, or one beyond the right end, to the right end) and emits
    /// valueChanged in every case, also when the position stays.
    void setLevel(int level);
    /// The level of the position: -1 at the right end, the position otherwise.
    int level() const;
    /// Takes the names of the levels and names the current position with them (through setLevel, so
    /// valueChanged is emitted).
    void setLabels(const QMap<int, QString>& labels);
    /// The label that names the position; the owner places it.
    QLabel* valueLabel() const { return valueLabel_; }

public slots:
    /// Names the position in the value label.
    void on_valueChanged(int value);

private:
    QLabel* valueLabel_;
    QMap<int, QString> labels_;
};

} // namespace settings
} // namespace project
} // namespace wirebench
