/*
 * Builds the preferences page with a spin box for the debug interval and a check box for accepting
 * an old interpreter. Both controls are filled from QSettings before their change signals are
 * connected, so filling them writes nothing. Each later change is stored at once by its slot.
 * translate renews the texts on every language change.
 */
#include <app/robottasks/UploadOptions.h>

#include <orvek/qt/translation/Manager.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>

namespace vanview::uploader {

namespace {

const char* const debugIntervalKey = "remote-execution-debug-interval";
const char* const ignoreKey = "ignoreInterpreterOutOfDate";

} // namespace

Options::Options(QWidget* parent)
    : Page(parent), debugIntervalSpinBox_(new QSpinBox(this)), debugIntervalLabel_(new QLabel(this)),
      ignoreLabel_(new QLabel(this)), ignoreCheckBox_(new QCheckBox(this)) {
    const QSettings settings;
    // The range is 0 to 60000 in steps of 50; only the minimum 0 shows the special text "off" that
    // translate sets.
    debugIntervalSpinBox_->setRange(0, 60000);
    debugIntervalSpinBox_->setSingleStep(50);
    debugIntervalSpinBox_->setValue(settings.value(QLatin1String(debugIntervalKey), 500).toInt());
    connect(debugIntervalSpinBox_, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &Options::on_debugInterval_valueChanged);
    // The key holds the check state's number, and toBool turns 2 (checked) into true and 0 into
    // false.
    ignoreCheckBox_->setChecked(settings.value(QLatin1String(ignoreKey), false).toBool());
    connect(ignoreCheckBox_, &QCheckBox::stateChanged, this, &Options::on_ignoreInterpreterOutOfDate_stateChanged);
    auto* layout = new QFormLayout(this);
    layout->addRow(debugIntervalLabel_, debugIntervalSpinBox_);
    layout->addRow(ignoreLabel_, ignoreCheckBox_);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Options::translate);
    translate();
}

void Options::on_debugInterval_valueChanged(int value) { QSettings().setValue(QLatin1String(debugIntervalKey), value); }

void Options::on_ignoreInterpreterOutOfDate_stateChanged(int state) {
    QSettings().setValue(QLatin1String(ignoreKey), state);
}

void Options::translate() {
    setWindowTitle(tr("Upload & Execute"));
    debugIntervalSpinBox_->setSuffix(tr("ms"));
    debugIntervalSpinBox_->setSpecialValueText(tr("off"));
    debugIntervalLabel_->setText(tr("Debug interval"));
    ignoreLabel_->setText(tr("Ignore interpreter out of date"));
}

} // namespace vanview::uploader
