#pragma once

#include <plugin/gui/UnitWidget.h>

class QSlider;

namespace orvek::qt::gui::widgets {
class LabeledSpinBox;
}

namespace slider {

/// The base of both widgets of the slider unit: it registers the unit's inputs "min", "max", "horizontal" and
/// "value" and turns their run values into signals (the orientation as Qt's number: 1 horizontal, 2 vertical).
/// Neither widget keeps a copy of the unit's values.
class Slider : public plugin::gui::UnitWidget {
    Q_OBJECT

public:
    explicit Slider(plugin::gui::UnitDelegate& delegate);
    ~Slider() override;

    /// The widgets show no texts of their own unless they say so.
    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitWidget::update;

signals:
    void minChanged(int min);
    void maxChanged(int max);
    void orientationChanged(int orientation);
    void valueChanged(int value);
};

/// The slider's dialog: minimum (-1000000 to 0), maximum (0 to 10000000) and orientation (1 horizontal,
/// 0 vertical), each written at once to "min", "max" and "horizontal".
class Dialog : public Slider {
    Q_OBJECT

public:
    explicit Dialog(plugin::gui::UnitDelegate& delegate);
    ~Dialog() override;

    void translate() override;

private slots:
    void on_minChanged(int value);
    void on_maxChanged(int value);
    void on_orientationChanged(int orientation);
    void on_min_valueChanged(int value);
    void on_max_valueChanged(int value);
    void on_orientation_valueChanged(int value);

private:
    orvek::qt::gui::widgets::LabeledSpinBox* min_;
    orvek::qt::gui::widgets::LabeledSpinBox* max_;
    orvek::qt::gui::widgets::LabeledSpinBox* orientation_;
};

/// The slider in the diagram: its position is the unit's "value", written whenever the user moves it. During a
/// run it follows the unit's range, orientation and value; a range that moves past the position moves the
/// position, which is written like a move of the user's.
class Schematic : public Slider {
    Q_OBJECT

public:
    explicit Schematic(plugin::gui::UnitDelegate& delegate);
    ~Schematic() override;

    QSize sizeHint() const override;

private slots:
    void on_slider_valueChanged(int value);
    void on_minChanged(int value);
    void on_maxChanged(int value);
    void on_orientationChanged(int orientation);
    void on_valueChanged(int value);

private:
    QSlider* slider_;
};

} // namespace slider
