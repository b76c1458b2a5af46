#pragma once

#include "Page.h"

#include <array>

class QLabel;

namespace orvek {
namespace core {
struct LaserScanMessage;
} // namespace core
} // namespace orvek

namespace vantroui {

/// The page of the robot's first laser range finder: the header of its latest scan (the device input "scan0") in
/// twelve rows, angles in degrees, and a log of the device's messages 1002 about the scanner. Every value reads 0
/// until the first scan arrives.
class LaserRangeFinderDialog : public LogPage {
    Q_OBJECT

public:
    static constexpr int rowCount = 12;

    LaserRangeFinderDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent);
    ~LaserRangeFinderDialog() override;

    /// The captions, each followed by ":".
    void translate() override;
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
    /// Shows a new scan of "scan0" (a value holding none shows the empty scan).
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

private:
    void showScan(const orvek::core::LaserScanMessage& scan);

    std::array<QLabel*, rowCount> values_;
    std::array<QLabel*, rowCount> captions_;
};

} // namespace vantroui
