#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>

class QComboBox;
class QLabel;

namespace imageprocessing {

/// The dialog of the colour-space conversion unit: the combo box "colorSpaceSelector" ("RGB", "BGR", "YCbCr",
/// "HLS", "HSV", by the value of the input) edits the input "colorspace"; the image view (without colour
/// conversion, so the converted channels show as they are) shows the output "output".
class Conversion : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Conversion(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Conversion() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_colorSpaceSelector_currentIndexChanged(int index);

private:
    QLabel* label_;
    QComboBox* colorSpaceSelector_;
    orvek::qt::gui::widgets::ImageView* imageView_;
};

} // namespace imageprocessing
