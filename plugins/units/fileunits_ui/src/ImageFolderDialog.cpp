/*
 * Builds the image view and folder row shared by the image units' dialogs and answers its two
 * buttons; a chosen folder goes to the input "directory" only, and the field shows it once the
 * subclass refreshes from that input.
 */
#include <fileunits_ui/ImageFolderDialog.h>

#include <fileunits_ui/FileRow.h>

#include <imagefiles/ImageFiles.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace fileunitsui {

ImageFolderDialog::ImageFolderDialog(plugin::gui::UnitDelegate& delegate, const char* chooserCaption)
    : UnitDialog(delegate), chooserCaption_(chooserCaption),
      imageView_(new orvek::qt::gui::widgets::ImageView(this)), dir_(new QLineEdit(this)),
      dirButton_(iconButton(this, QStyle::SP_DirOpenIcon, QStringLiteral("dirButton"))),
      openButton_(iconButton(this, QStyle::SP_ArrowRight, QStringLiteral("openButton"))),
      folderRow_(new QHBoxLayout) {
    // These object names are what connectSlotsByName matches, so on_dirButton_clicked and
    // on_openButton_clicked reach their buttons once the subclass connects.
    imageView_->setObjectName(QStringLiteral("image"));
    imageView_->setColorConversionEnabled(false);
    dir_->setObjectName(QStringLiteral("dir"));
    addPathCompleter(dir_, false);
    folderRow_->addWidget(dir_, 1);
    folderRow_->addWidget(dirButton_);
    folderRow_->addWidget(openButton_);
}

ImageFolderDialog::~ImageFolderDialog() = default;

void ImageFolderDialog::translate() { openButton_->setToolTip(trans(QStringLiteral("Open"))); }

void ImageFolderDialog::on_dirButton_clicked() {
    // An empty field starts the chooser in the picture folder, a relative name below the last
    // run's project folder.
    const QString start = dir_->text().isEmpty() ? imagefiles::pictureFolder() : resolved(dir_->text());
    const QString chosen =
        orvek::qt::getExistingDirectory(this, trans(QString::fromUtf8(chooserCaption_)), start);
    // A cancelled chooser gives an empty string, and nothing is written.
    if (!chosen.isEmpty())
        writeInput("directory", orvek::core::Variant(chosen.toUtf8().toStdString()));
}

void ImageFolderDialog::on_openButton_clicked() { openFolder(dir_->text()); }

} // namespace fileunitsui
