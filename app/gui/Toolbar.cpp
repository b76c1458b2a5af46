/*
 * Builds the main window's tool bar and keeps it in step with the project manager. A change of
 * active project takes the shown execution actions out of the bar and inserts the new project's
 * actions, or the bar's own placeholders, in front of a separator kept as an anchor. The robot
 * slot in front of the brand logo shows the first robot device's borrowed tool-bar widget, or a
 * placeholder label otherwise. Device additions and removals in the shown project refill that
 * slot. The bar's visibility and the checkable toolbar action mirror each other.
 */
#include <app/gui/Toolbar.h>

#include <app/gui/Actions.h>

#include <editor/Actions.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <orvek/qt/gui/widgets/HyperLabel.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QWidgetAction>

namespace vanview {

void initResources();

namespace toolbar {

namespace {

// Compared in isRobot with the device type's XML id; a type with any other id is not treated as a
// robot.
const char* const robotTypeId = "Orvek GmbH Vantro";

/// Shows a widget that belongs to someone else (the robot device's tool-bar widget) in the bar: the
/// widget is handed out once and given back (hidden, without parent) when the action leaves the bar,
/// so the bar never deletes it.
class LentWidgetAction : public QWidgetAction {
public:
    // The QPointer turns to null if the widget's owner deletes it, so createWidget then returns
    // null instead of a dangling widget.
    LentWidgetAction(QWidget* widget, QObject* parent) : QWidgetAction(parent), widget_(widget) {}

protected:
    // Qt calls this for each container the action is added to; the same widget is handed out every
    // time and moves to the newest parent.
    QWidget* createWidget(QWidget* parent) override {
        if (!widget_)
            return nullptr;
        widget_->setParent(parent);
        return widget_;
    }
    // The widget is hidden and detached instead of deleted, so destroying the bar or the action
    // never destroys a widget the device still owns.
    void deleteWidget(QWidget* widget) override {
        widget->hide();
        widget->setParent(nullptr);
    }

private:
    QPointer<QWidget> widget_;
};

// A device without an instance, or with an instance that has no type, is not a robot.
bool isRobot(const wirebench::project::Device& device) {
    const auto& instance = device.deviceInstance();
    return instance && instance->deviceType() && instance->deviceType()->getXmlId().toStdString() == robotTypeId;
}

} // namespace

// ---- DummyVantroWidget ----

DummyVantroWidget::DummyVantroWidget(QWidget* parent) : QWidget(parent) {
    // The equal stretches on both sides centre the label in the slot.
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(100);
    layout->addWidget(new QLabel(QStringLiteral("No Vantro available"), this));
    layout->addStretch(100);
}

DummyVantroWidget::~DummyVantroWidget() = default;

// ---- Brandel ----

const char* const Brandel::productPage = "https://www.brandel.invalid/vantro";
const char* const Brandel::makerPage = "https://www.orvek.invalid/";

Brandel::Brandel(QWidget* parent) : QWidget(parent) {
    initResources();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The large stretch pushes the logo to the right end of the bar.
    layout->addStretch(10000);
    auto* label = new orvek::qt::gui::widgets::HyperLabel(this);
    label->setObjectName(QStringLiteral("brandLogo"));
    // A default QSettings uses the organization and application names set in main. When the key is
    // absent, the default selects the first branch.
    if (QSettings().value("forming", "VantroView").toString() == QLatin1String("VantroView")) {
        label->setPixmap(QPixmap(QStringLiteral(":/images/toolbar/brandel.png")));
        label->setUrl(QUrl(QString::fromLatin1(productPage)));
    } else {
        label->setPixmap(QPixmap(QStringLiteral(":/images/toolbar/orvek.png")));
        label->setUrl(QUrl(QString::fromLatin1(makerPage)));
    }
    layout->addWidget(label);
    layout->addSpacing(35);
}

Brandel::~Brandel() = default;

// ---- Bar ----

Bar::Bar(QWidget* parent)
    : QToolBar(parent), ownStartAction_(wirebench::project::Project::createStartAction(this)),
      ownStartAllAction_(wirebench::project::Project::createStartAllAction(this)),
      ownSuspendAction_(wirebench::project::Project::createSuspendAction(this)),
      ownTerminateAction_(wirebench::project::Project::createTerminateAction(this)), startAction_(ownStartAction_),
      startAllAction_(ownStartAllAction_), suspendAction_(ownSuspendAction_), terminateAction_(ownTerminateAction_) {
    setObjectName(QStringLiteral("Toolbar"));
    setMinimumHeight(31);
    wirebench::Actions& actions = wirebench::Actions::singleton();
    addAction(actions.newProjectAction);
    addAction(actions.newSdfAction);
    addAction(actions.openAction);
    addAction(actions.saveAction);
    // Kept as the anchor in front of which on_activeProjectChanged inserts the execution actions.
    executionSeparator_ = addSeparator();
    // Until the first change of the active project the placeholders follow the separator; every change
    // puts the shown actions in front of it.
    for (QAction* action : {startAllAction_, startAction_, suspendAction_, terminateAction_})
        addAction(action);
    addAction(actions.magnifierAction);
    addSeparator();
    addAction(actions.uploadCurrentProgramAction);
    placeholderAction_ = addWidget(new DummyVantroWidget(this));
    placeholderAction_->setVisible(true);
    // Kept as the anchor in front of which the robot widget is inserted, so the robot slot always
    // sits left of the logo.
    brandAction_ = addWidget(new Brandel(this));

    connect(Actions::singleton().showToolbar, &QAction::triggered, this, &Bar::on_showToolbar_triggered);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Bar::translate);
    wirebench::project::Manager& manager = wirebench::project::Manager::singleton();
    connect(&manager, &wirebench::project::Manager::activeProjectChanged, this, &Bar::on_activeProjectChanged);
    connect(&manager, &wirebench::project::Manager::projectDeviceAdded, this, &Bar::on_projectDeviceAdded);
    connect(&manager, &wirebench::project::Manager::projectDeviceRemoved, this, &Bar::on_projectDeviceRemoved);
    translate();
}

// Giving the widget back first keeps the bar's own teardown from deleting the robot device's
// widget.
Bar::~Bar() { resetRobotSlot(); }

void Bar::on_showToolbar_triggered() { setVisible(Actions::singleton().showToolbar->isChecked()); }

void Bar::translate() { setWindowTitle(tr("Toolbar")); }

void Bar::showEvent(QShowEvent* event) {
    // setChecked emits toggled but not triggered, so this does not call on_showToolbar_triggered
    // again.
    Actions::singleton().showToolbar->setChecked(true);
    QToolBar::showEvent(event);
}

void Bar::hideEvent(QHideEvent* event) {
    Actions::singleton().showToolbar->setChecked(false);
    QToolBar::hideEvent(event);
}

void Bar::on_activeProjectChanged(wirebench::project::Project* project) {
    project_ = project;
    // The current actions must leave the bar before the pointers are reassigned; afterwards
    // nothing would refer to them and they would stay in the bar.
    for (QAction* action : {startAllAction_, startAction_, suspendAction_, terminateAction_})
        removeAction(action);
    if (project) {
        startAllAction_ = project->startAllAction();
        startAction_ = project->startAction();
        suspendAction_ = project->suspendAction();
        terminateAction_ = project->terminateAction();
    } else {
        startAllAction_ = ownStartAllAction_;
        startAction_ = ownStartAction_;
        suspendAction_ = ownSuspendAction_;
        terminateAction_ = ownTerminateAction_;
    }
    for (QAction* action : {startAllAction_, startAction_, suspendAction_, terminateAction_}) {
        // Inserting in this order in front of the separator keeps the sequence start all, start,
        // suspend, terminate.
        insertAction(executionSeparator_, action);
        action->setVisible(true);
    }
    // The robot slot belongs to the old project, so it is emptied before the new project is
    // searched for its first robot device.
    resetRobotSlot();
    showRobotToolbarWidget(nullptr);
    update();
}

void Bar::resetRobotSlot() {
    if (robotWidgetAction_) {
        removeAction(robotWidgetAction_); // gives the widget back
        delete robotWidgetAction_;
    }
    robotWidgetAction_ = nullptr;
    placeholderAction_->setVisible(true);
    // Clearing robotDevice_ lets the next call to showRobotToolbarWidget fill the slot again.
    robotDevice_ = nullptr;
}

void Bar::showRobotToolbarWidget(wirebench::project::Device* device) {
    if (device) {
        if (!isRobot(*device))
            return;
    } else {
        if (!project_)
            return;
        for (const wirebench::project::DevicePtr& candidate : project_->devices())
            if (candidate && isRobot(*candidate)) {
                device = candidate.get();
                break;
            }
        if (!device)
            return;
    }
    // Only the first robot found fills the slot; later robots are ignored until it is removed.
    if (robotDevice_)
        return;
    if (QWidget* widget = device->widget("toolbar", true)) {
        placeholderAction_->setVisible(false);
        robotWidgetAction_ = new LentWidgetAction(widget, this);
        // Inserting in front of brandAction_ places the widget left of the logo.
        insertAction(brandAction_, robotWidgetAction_);
        robotWidgetAction_->setVisible(true);
    }
    // This is set even when the device gave no widget, so the placeholder stays and later robots
    // still do not take the slot.
    robotDevice_ = device;
}

// Devices added to any project other than the shown one are ignored.
void Bar::on_projectDeviceAdded(wirebench::project::Device* device, wirebench::project::Project* project) {
    if (project == project_)
        showRobotToolbarWidget(device);
}

// Only the removal of the robot that holds the slot matters. The slot is then offered to each
// remaining device in turn; the first robot takes it, and the check on robotDevice_ turns away the
// rest.
void Bar::on_projectDeviceRemoved(wirebench::project::Device* device, wirebench::project::Project* project) {
    if (!device || device != robotDevice_)
        return;
    resetRobotSlot();
    if (project == project_ && project_)
        for (const wirebench::project::DevicePtr& candidate : project_->devices())
            if (candidate)
                showRobotToolbarWidget(candidate.get());
}

} // namespace toolbar
} // namespace vanview
