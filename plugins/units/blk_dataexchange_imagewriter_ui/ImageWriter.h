#pragma once

#include <fileunits_ui/ImageFolderDialog.h>

class QComboBox;
class QLCDNumber;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace imagewriter {

/// The image writer's dialog: the folder ("directory"), the start of the file names ("prefix"), the image format
/// ("format", a position in the list of formats this installation's Qt can write, in Qt's order: the run side's
/// list) and the least number of counter digits ("numzeros", 1 to 16), each written at once and followed through
/// its history; the number of images saved ("step") and the last image ("image"). While a program runs, only the
/// open button stays usable.
///
/// A stored format outside the list is shown as the format the run side then uses, bmp (the first of Qt's list);
/// a position beyond the list, which another installation may have stored, is reported once as a warning in the
/// editor's log. Neither writes anything: the unit keeps its setting until the user chooses a format.
class ImageWriter : public fileunitsui::ImageFolderDialog {
    Q_OBJECT

public:
    explicit ImageWriter(plugin::gui::UnitDelegate& delegate);
    ~ImageWriter() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using ImageFolderDialog::update;

private slots:
    void on_dir_textChanged(const QString& text);
    void on_prefix_textChanged(const QString& text);
    void on_format_activated(int index);
    void on_numzeros_valueChanged(int value);

private:
    /// Selects the stored format (see the class comment); signals blocked.
    void showFormat(int stored);

    QLabel* dirLabel_;
    QLabel* prefixLabel_;
    QLineEdit* prefix_;
    QLabel* formatLabel_;
    QComboBox* format_;
    QLabel* numzerosLabel_;
    QSpinBox* numzeros_;
    QLabel* stepLabel_;
    QLCDNumber* step_;
    /// The stored position beyond the list that was reported last (-1: none), so that refreshes do not repeat it.
    int reportedFormat_ = -1;
};

} // namespace imagewriter
