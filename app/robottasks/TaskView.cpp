/*
 * Builds the robot task page and the page stack that switches between that page and the project
 * view. The same task actions are connected to both. VantroTask picks the upload or update tab,
 * and TaskView brings the task page to the front. Unchecking an action, or choosing the Project
 * tab, emits back; TaskView answers by showing the project view and unchecking both actions. The
 * address field passes its text to both robot pages as ipAddressChanged or invalidIPAddress, and
 * showEvent fills the field from the active project's robot device.
 */
#include <app/robottasks/TaskView.h>

#include <app/robottasks/Robot.h>
#include <app/robottasks/UpdateView.h>
#include <app/robottasks/UploadView.h>

#include <editor/project/Device.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/Process.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>

namespace vanview {

QValidator::State IpValidator::validate(QString& input, int&) const {
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    // A text with white space is Intermediate rather than Invalid, so the field still lets it be
    // typed. Such a text then fails hasAcceptableInput in on_ipAddressLineEdit_editingFinished and
    // is reported as invalidIPAddress.
    return input.contains(whiteSpace) ? Intermediate : Acceptable;
}

// ---- the task page ----

VantroTask::VantroTask(const TaskActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions), addressLabel_(new QLabel(this)), addressEdit_(new QLineEdit(this)),
      tabWidget_(new VantroTaskTabWidget(this)), uploadView_(new uploader::View(actions.uploadCurProj)),
      updateView_(new updater::View(actions.updateVantro)) {
    addressEdit_->setValidator(new IpValidator(addressEdit_));
    auto* form = new QFormLayout;
    form->addRow(addressLabel_, addressEdit_);
    // Tab 0 is an empty placeholder. Selecting it is how the user returns to the project view (see
    // on_tabWidget_currentChanged).
    tabWidget_->addTab(new QWidget, QString());
    tabWidget_->addTab(uploadView_, QString());
    tabWidget_->addTab(updateView_, QString());
    // Starting on tab 1 keeps the placeholder tab from being current. The indices 1 and 2 must
    // match those used in translate and in the trigger slots.
    tabWidget_->setCurrentIndex(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tabWidget_, 1);

    // Any of the actions may be null, and only the ones that exist are connected.
    if (actions_.uploadCurProj)
        connect(actions_.uploadCurProj, &QAction::triggered, this, &VantroTask::on_uploadCurProj_triggered);
    if (actions_.updateVantro)
        connect(actions_.updateVantro, &QAction::triggered, this, &VantroTask::on_updateVantro_triggered);
    if (actions_.startFilezilla)
        connect(actions_.startFilezilla, &QAction::triggered, this, &VantroTask::on_startFilezilla_triggered);
    connect(addressEdit_, &QLineEdit::editingFinished, this, &VantroTask::on_ipAddressLineEdit_editingFinished);
    // Both robot pages receive every address and every rejection, so they always work with the
    // same robot.
    connect(this, &VantroTask::invalidIPAddress, uploadView_, &uploader::View::on_invalidIPAddress);
    connect(this, &VantroTask::ipAddressChanged, uploadView_, &uploader::View::on_ipAddressChanged);
    connect(this, &VantroTask::invalidIPAddress, updateView_, &updater::View::on_invalidIPAddress);
    connect(this, &VantroTask::ipAddressChanged, updateView_, &updater::View::on_ipAddressChanged);
    connect(tabWidget_, &QTabWidget::currentChanged, this, &VantroTask::on_tabWidget_currentChanged);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &VantroTask::translate);
    translate();
}

VantroTask::~VantroTask() = default;

void VantroTask::translate() {
    addressLabel_->setText(tr("Vantro IP address:"));
    tabWidget_->setTabText(0, tr("Project"));
    tabWidget_->setTabText(1, tr("Upload"));
    tabWidget_->setTabText(2, tr("Update"));
}

void VantroTask::setPagesEnabled(bool enabled) {
    tabWidget_->tabBar()->setEnabled(enabled);
    addressEdit_->setEnabled(enabled);
    uploadView_->setEnabled(enabled);
    // The update page is only partly disabled: its help action stays usable.
    updateView_->setToolsEnabled(enabled);
}

void VantroTask::setIpAddressLineEditEnabled(bool enable) { addressEdit_->setEnabled(enable); }

void VantroTask::uncheckTaskActions() {
    // setChecked emits toggled, not triggered, so unchecking here does not call the trigger slots
    // again.
    for (QAction* action : {actions_.uploadCurProj, actions_.updateVantro})
        if (action)
            action->setChecked(false);
}

// TaskView is connected to the same action and brings this page to the front; this slot only picks
// the tab.
void VantroTask::on_uploadCurProj_triggered(bool checked) {
    if (checked)
        tabWidget_->setCurrentIndex(1);
    else
        emit back();
}

void VantroTask::on_updateVantro_triggered(bool checked) {
    if (checked)
        tabWidget_->setCurrentIndex(2);
    else
        emit back();
}

// After back the tab widget stays on 0. The next checked action moves it to 1 or 2, which emits
// currentChanged with a non-zero index, so that change is ignored here.
void VantroTask::on_tabWidget_currentChanged(int index) {
    if (index != 0)
        return;
    uncheckTaskActions();
    emit back();
}

void VantroTask::on_ipAddressLineEdit_editingFinished() {
    if (addressEdit_->hasAcceptableInput())
        emit ipAddressChanged(addressEdit_->text());
    else
        emit invalidIPAddress(addressEdit_->text());
}

void VantroTask::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The field is never overwritten once it holds a typed or earlier address, and it is not
    // filled while it is disabled.
    if (!addressEdit_->text().isEmpty() || !addressEdit_->isEnabled())
        return;
    wirebench::project::Project* project = wirebench::project::Manager::singleton().activeProject();
    if (!project)
        return;
    for (const wirebench::project::DevicePtr& device : project->devices()) {
        const auto& instance = device->deviceInstance();
        if (!instance || !instance->deviceType() || instance->deviceType()->getXmlId().toStdString() != robot::vantroType)
            continue;
        const QString address = QString::fromStdString(instance->readConfigVariable("ipAddress").toString());
        // For example "robot:9720" splits into "robot" and "9720", and only "robot" is used. An
        // empty address gives no parts, so nothing is set.
        const QStringList parts = address.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            addressEdit_->setText(parts.first()); // a port after the host is dropped
            emit ipAddressChanged(parts.first());
        }
        // The method returns at the first robot device even when its address is empty, so later
        // robot devices are not tried.
        return;
    }
}

void VantroTask::on_startFilezilla_triggered(bool) {
    const QString program = robot::ftpClient();
    // The configured program is started as it is. Only when that fails is it looked up on the
    // PATH, so the message can name the full path; when it is not found there, the message names
    // the program text unchanged.
    if (orvek::qt::startDetached(program, QStringList(), QString()))
        return;
    const QString found = QStandardPaths::findExecutable(program);
    const QString tried = found.isEmpty() ? program : found;
    orvek::qt::MessageBox::critical(this, QStringLiteral("Error"),
                                    QStringLiteral("Could not start FileZilla from\n\"%1\"").arg(tried));
}

// ---- the page stack ----

TaskView::TaskView(const TaskActions& actions, QWidget* parent)
    : QStackedWidget(parent), actions_(actions), vantroTask_(new VantroTask(actions, this)) {
    // A project view, once set, is inserted in front of this page at index 0.
    addWidget(vantroTask_);
    connect(vantroTask_, &VantroTask::back, this, &TaskView::on_back);
    connect(vantroTask_->updateView(), &updater::View::controlsEnabledRequested, this,
            &TaskView::controlsEnabledRequested);
    // These connections exist alongside VantroTask's own connections to the same actions.
    if (actions_.uploadCurProj)
        connect(actions_.uploadCurProj, &QAction::triggered, this, &TaskView::on_uploadCurProj_triggered);
    if (actions_.updateVantro)
        connect(actions_.updateVantro, &QAction::triggered, this, &TaskView::on_updateVantro_triggered);
}

TaskView::~TaskView() = default;

void TaskView::uncheckTaskActions() {
    for (QAction* action : {actions_.uploadCurProj, actions_.updateVantro})
        if (action)
            action->setChecked(false);
}

void TaskView::setProjectView(QWidget* projectView) {
    // projectView_ is a QPointer, so a previous view that was already deleted reads as null and
    // nothing is removed. A removed view is not deleted.
    if (projectView_)
        removeWidget(projectView_);
    projectView_ = projectView;
    if (projectView) {
        // The view is inserted at index 0 and made current, so a newly set project view always
        // comes to the front.
        insertWidget(0, projectView);
        setCurrentIndex(0);
    }
    uncheckTaskActions();
}

void TaskView::setTasksEnabled(bool enabled) {
    if (projectView_)
        projectView_->setEnabled(enabled);
    vantroTask_->setPagesEnabled(enabled);
}

void TaskView::on_back() {
    // Without a project view, the task page stays shown and the actions keep their checked state.
    if (!projectView_)
        return;
    setCurrentWidget(projectView_);
    uncheckTaskActions();
}

void TaskView::on_uploadCurProj_triggered(bool checked) {
    if (checked)
        setCurrentWidget(vantroTask_);
    else
        on_back();
}

void TaskView::on_updateVantro_triggered(bool checked) {
    if (checked)
        setCurrentWidget(vantroTask_);
    else
        on_back();
}

void TaskView::closeEvent(QCloseEvent* event) {
    // The project view is closed before the stack handles its own close.
    if (projectView_)
        projectView_->close();
    QStackedWidget::closeEvent(event);
}

} // namespace vanview
