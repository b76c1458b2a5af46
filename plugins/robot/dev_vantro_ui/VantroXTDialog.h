#pragma once

#include "Page.h"

#include <orvek/smartsoft/JobListModel.h>

class QListView;

namespace vantroui {

/// The page of the robot variant with the trunk arm: a log of the device's messages 1011 about the trunk arm,
/// headed by the text the device answers to command 1012 (nothing when the answer holds no text).
class VantroXTDialog : public LogPage {
    Q_OBJECT

public:
    VantroXTDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent);
    ~VantroXTDialog() override;

    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
};

/// The fleet's job list as the robot device last received it: the answer to command 1015 when the page is made,
/// then every new value of the state variable "smartsoft_joblist" (the page registers no variable; it follows
/// what the editor delivers). Each replaces the whole list; a value that holds no job list shows the empty list.
/// The page never changes the device's value.
class JobView : public Page {
    Q_OBJECT

public:
    JobView(plugin::gui::DeviceDelegate& delegate, QWidget* parent);
    ~JobView() override;

    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

    const orvek::smartsoft::JobListModel& jobs() const { return jobs_; }

private:
    /// Shows the job list the value holds (its serialized form loaded anew), or the empty list.
    void showJobs(const orvek::core::Variant& value);

    QListView* listView_;
    orvek::smartsoft::JobListModel jobs_;
};

} // namespace vantroui
