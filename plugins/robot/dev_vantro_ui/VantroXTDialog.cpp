// The trunk-arm page and the fleet's job list.

#include "VantroXTDialog.h"

#include "Commands.h"

#include <plugin/gui/HistoryBundle.h>

#include <orvek/smartsoft/JobContainer.h>

#include <QListView>
#include <QVBoxLayout>

namespace vantroui {

using orvek::core::Variant;

// ---- the trunk arm ----

VantroXTDialog::VantroXTDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : LogPage(delegate, parent, QStringLiteral("vantroXT"), QStringLiteral("proboa")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logView());
    // The text the device answers to the trunk-arm command heads the log; an answer without text
    // adds no line.
    const QString answer = textOf(sendCommand(*this, vantro::SimulationDirectExecRole_Proboa));
    if (!answer.isEmpty())
        log(answer);
}

VantroXTDialog::~VantroXTDialog() = default;

void VantroXTDialog::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    // Only role 1011 is logged; other roles are ignored.
    if (static_cast<int>(role) == 1011)
        log(value);
}

// ---- the jobs ----

JobView::JobView(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : Page(delegate, parent, QStringLiteral("jobs")) {
    listView_ = new QListView(this);
    listView_->setObjectName(QStringLiteral("jobList"));
    // The list is loaded before the view gets the model, so the view starts with a filled model.
    showJobs(sendCommand(*this, vantro::SimulationDirectExecRole_JobList));
    listView_->setModel(&jobs_);
    listView_->setSelectionRectVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listView_);
}

JobView::~JobView() {
    // The view goes with the widget's children, after the model member; it must not look at the model then.
    listView_->setModel(nullptr);
}

void JobView::showJobs(const Variant& value) {
    // get() gives a null pointer when the value holds no job list. The list may also hold no data;
    // both cases clear the model.
    const auto* list = value.get<orvek::smartsoft::JobList>();
    if (list && list->constData())
        jobs_.load((*list)->container.serialized());
    else
        jobs_.clear();
}

void JobView::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    // Only the last value delivered for "smartsoft_joblist" counts.
    if (const auto history = bundle.getStateVariableHistory("smartsoft_joblist"))
        showJobs(history->last());
}

} // namespace vantroui
