#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <QWidget>

#include <array>

class QLabel;
class QSpinBox;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {
class ImageView;
}
} // namespace gui

namespace colorrangefinder {

/// Edits the colour ranges of a colour-range finder: for each of three channels the smallest and the largest value
/// that count (0 to 255), as the list (minimum 0, maximum 0, minimum 1, maximum 1, minimum 2, maximum 2). It shows
/// the picture the ranges are found in beside the result of the finder; selecting a region of the picture takes
/// the ranges of its pixels' channels. The channels are named after the picture's format.
///
/// valuesChanged is emitted once for each change the user makes (a spin box, a selected region); setRanges and the
/// pictures emit nothing.
class Dialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int channels = 3;

    explicit Dialog(QWidget* parent = nullptr);
    ~Dialog() override;

    /// Sets the ranges from the list; values it lacks read as 0 (minimum) and 255 (maximum), values beyond the
    /// sixth are ignored and every value is brought into 0 to 255.
    void setRanges(const orvek::core::Vector<int>& ranges);
    /// The six values.
    orvek::core::Vector<int> ranges() const;

    /// The picture the ranges are found in; its channels name the rows.
    void setImage(const orvek::core::image::Image& picture);
    /// The finder's result.
    void setResultImage(const orvek::core::image::Image& picture);

    /// Whether the user can change the ranges (spin boxes and region selection).
    void setRangeModifiersEnabled(bool enabled);
    bool areRangeModifiersEnabled() const { return modifiersEnabled_; }

    gui::widgets::ImageView* imageView() const { return imageView_; }
    gui::widgets::ImageView* resultView() const { return resultView_; }

public slots:
    /// Sets all texts in the current language.
    void translate();

signals:
    void valuesChanged();

private slots:
    void on_imageView_roiChanged(const orvek::core::Roi& roi);

private:
    void setValues(const std::array<int, 2 * channels>& values);

    gui::widgets::ImageView* imageView_;
    gui::widgets::ImageView* resultView_;
    QLabel* minimumHeader_;
    QLabel* maximumHeader_;
    QLabel* hint_;
    std::array<QLabel*, channels> channelLabels_{};
    std::array<QSpinBox*, channels> minimum_{};
    std::array<QSpinBox*, channels> maximum_{};
    int format_ = 1;
    bool modifiersEnabled_ = true;
};

} // namespace colorrangefinder
} // namespace qt
} // namespace orvek
