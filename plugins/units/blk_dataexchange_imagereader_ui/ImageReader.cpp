// The editor-side library of the image reader unit: its dialog.

#include <fileunits_ui/ImageFolderDialog.h>

#include <unitframe/WidgetPlugin.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/core/StringList.h>
#include <orvek/core/image/Image.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace imagereader {

using orvek::core::Variant;

/// The image reader's dialog: the image shown ("image"), the start of the file names ("prefix") and the folder
/// ("directory"), each written when the user ends editing it, the test switch ("test", written at once), and the
/// files the run found ("files") with the one shown ("index") selected. Settings follow their histories; while a
/// program runs, folder and prefix cannot be changed (the test switch and the open button stay usable).
class ImageReader : public fileunitsui::ImageFolderDialog {
    Q_OBJECT

public:
    // Builds the widgets, shows the stored settings, registers the unit's variables and connects
    // the slots last. Because the slots are connected only after the fields are filled, showing
    // the stored settings writes nothing back to the unit.
    explicit ImageReader(plugin::gui::UnitDelegate& delegate)
        : ImageFolderDialog(delegate, "Choose directory containing images"), prefixLabel_(new QLabel(this)),
          prefix_(new QLineEdit(this)), dirLabel_(new QLabel(this)), test_(new QCheckBox(this)),
          files_(new QListWidget(this)) {
        // The object names are what connectSlotsByName matches against the on_<name>_<signal>
        // slots, and the tests look up the widgets by these same names.
        prefix_->setObjectName(QStringLiteral("prefix"));
        test_->setObjectName(QStringLiteral("test"));
        files_->setObjectName(QStringLiteral("files"));

        auto* prefixRow = new QHBoxLayout;
        prefixRow->addWidget(prefixLabel_);
        prefixRow->addWidget(prefix_, 1);
        auto* folderLine = new QHBoxLayout;
        folderLine->addWidget(dirLabel_);
        // The folder row comes from the base dialog and takes the spare width. It carries the
        // folder field, whose object name must be dir for on_dir_editingFinished to connect.
        folderLine->addLayout(folderRow(), 1);
        auto* layout = new QVBoxLayout(this);
        // A stretch of 1 gives the image view all spare height, so the rows below keep their
        // natural size.
        layout->addWidget(imageView(), 1);
        layout->addLayout(prefixRow);
        layout->addLayout(folderLine);
        layout->addWidget(test_);
        layout->addWidget(files_);

        folderField()->setText(QString::fromStdString(readInput("directory").toString()));
        prefix_->setText(QString::fromStdString(readInput("prefix").toString()));
        test_->setChecked(readInput("test").toBool());

        // The registration order directory, prefix, test, then image, files, index, then running
        // is the order the dialog tests expect from the host.
        for (const char* input : {"directory", "prefix", "test"})
            getDelegate().registerInput(input, 1);
        for (const char* output : {"image", "files", "index"})
            getDelegate().registerOutput(output, 1);
        getDelegate().registerStateVariable("running", 1);
        QMetaObject::connectSlotsByName(this);
    }

    void translate() override {
        ImageFolderDialog::translate();
        prefixLabel_->setText(trans(QStringLiteral("Prefix")) + ':');
        dirLabel_->setText(trans(QStringLiteral("Directory")) + ':');
        test_->setText(trans(QStringLiteral("Test")));
    }

    // Each block runs only when the bundle carries that variable's history, so a partial refresh
    // leaves the other widgets as they are.
    void update(const plugin::gui::UnitHistoryBundle& bundle) override {
        if (const auto history = bundle.getInputHistory("directory")) {
            // Each blocker keeps a refresh from being written back. Without it, setChecked on the
            // test switch would emit stateChanged and call writeInput.
            const QSignalBlocker blocker(folderField());
            folderField()->setText(QString::fromStdString(history->first().toString()));
        }
        if (const auto history = bundle.getInputHistory("prefix")) {
            const QSignalBlocker blocker(prefix_);
            prefix_->setText(QString::fromStdString(history->first().toString()));
        }
        if (const auto history = bundle.getInputHistory("test")) {
            const QSignalBlocker blocker(test_);
            test_->setChecked(history->first().toBool());
        }
        if (const auto history = bundle.getOutputHistory("image"))
            imageView()->setImage(history->last().value<orvek::core::image::Image>(), true);
        // The list is cleared before refilling so entries from an earlier run do not stay. A value
        // that is not a string list leaves the list empty, as the delivery of the text "no list"
        // in the tests shows.
        if (const auto history = bundle.getOutputHistory("files")) {
            files_->clear();
            for (const std::string& name : history->last().value<orvek::core::StringList>())
                files_->addItem(QString::fromStdString(name));
        }
        // The index output selects the row of the shown file. With files B.png, a.png and
        // cam_0001.png and index 2, cam_0001.png is selected.
        if (const auto history = bundle.getOutputHistory("index"))
            files_->setCurrentRow(history->last().toInt());
        // Only the folder field, its choose button and the prefix are locked while running is
        // true. The test switch and the open button stay usable.
        if (const auto history = bundle.getStateVariableHistory("running")) {
            const bool editable = !history->last().toBool();
            folderField()->setEnabled(editable);
            folderButton()->setEnabled(editable);
            prefix_->setEnabled(editable);
        }
    }
    using ImageFolderDialog::update;

private slots:
    // Only Qt::Checked counts as true, so a partially checked state would be written as false.
    void on_test_stateChanged(int state) { writeInput("test", Variant(state == Qt::Checked)); }
    // editingFinished fires on Return or loss of focus, so typing alone writes nothing. The text
    // goes to the unit as UTF-8.
    void on_prefix_editingFinished() { writeInput("prefix", Variant(prefix_->text().toUtf8().toStdString())); }
    void on_dir_editingFinished() { writeInput("directory", Variant(folderField()->text().toUtf8().toStdString())); }

private:
    // All widgets are created with this dialog as their Qt parent, which deletes them. The raw
    // pointers therefore own nothing.
    QLabel* prefixLabel_;
    QLineEdit* prefix_;
    QLabel* dirLabel_;
    QCheckBox* test_;
    QListWidget* files_;
};

} // namespace imagereader

namespace {

// Exposes one unit type id with a single widget kind, dialog, built by makeWidget for ImageReader.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Image Reader",
                       {{"Orvek GmbH Image Reader", "dialog", unitframe::makeWidget<imagereader::ImageReader>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)

#include "ImageReader.moc"
