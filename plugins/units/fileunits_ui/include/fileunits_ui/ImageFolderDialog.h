#pragma once

#include <plugin/gui/UnitDialog.h>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace orvek::qt::gui::widgets {
class ImageView;
}

namespace fileunitsui {

/// What the dialogs of the image writer and the image reader share: the image view (colour conversion off) and the
/// folder row: a field for the input "directory" with a completer over folders, a button that lets the user choose
/// a folder (written to "directory" at once; the field follows with the next refresh) and a button that shows the
/// folder in the desktop's viewer (the user's picture folder when the field names no existing folder). The
/// subclass places the pieces, fills the field and connects the slots by name.
class ImageFolderDialog : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    ~ImageFolderDialog() override;

    void translate() override;

protected:
    /// `chooserCaption` is the untranslated caption of the folder chooser.
    ImageFolderDialog(plugin::gui::UnitDelegate& delegate, const char* chooserCaption);

    /// The field and its two buttons in a row.
    QHBoxLayout* folderRow() const { return folderRow_; }
    QLineEdit* folderField() const { return dir_; }
    QToolButton* folderButton() const { return dirButton_; }
    orvek::qt::gui::widgets::ImageView* imageView() const { return imageView_; }

private slots:
    void on_dirButton_clicked();
    void on_openButton_clicked();

private:
    const char* chooserCaption_;
    orvek::qt::gui::widgets::ImageView* imageView_;
    QLineEdit* dir_;
    QToolButton* dirButton_;
    QToolButton* openButton_;
    QHBoxLayout* folderRow_;
};

} // namespace fileunitsui
