#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/cv_qt/segmenter/Dialog.h>

namespace imageprocessing {

/// The dialog of the segmenter unit: the colour-segment dialog ("dialog"), whose segment list edits the input
/// "segmentlist" and whose three check boxes edit "showimage", "showsegments" and "freezeimage"; it shows the
/// unit's segmented picture, the output "dest". The dialog follows language changes by itself.
class Segmenter : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Segmenter(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Segmenter() override;

    void translate() override {}
    /// Hands the histories to the dialog without blocking its signals: a check box that the history changes is
    /// written back to its input.
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

private slots:
    void on_dialog_segmentListChanged();
    void on_dialog_showImageStateChanged(bool show);
    void on_dialog_showSegmentsStateChanged(bool show);
    void on_dialog_freezeImageStateChanged(bool freeze);

private:
    orvek::cv_qt::segmenter::Dialog* dialog_;
};

} // namespace imageprocessing
