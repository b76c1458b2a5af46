#pragma once

#include <engine/device/model/DeviceType.h>

#include <QMenu>

namespace wirebench {
namespace componentlibrary {

class Buttons;

/// The menu of the "Add" button: one action per device type that can be added (text: the type's display
/// name, icon: its icon, data: its numeric id), built afresh each time it opens: the top-level types of
/// the engine's registry in the order of their ids, then, after a separator, the types of the hidden
/// direct sub-devices of the buttons' current device instance. A type without display name is never
/// offered.
class AddMenu : public QMenu {
    Q_OBJECT

public:
    explicit AddMenu(Buttons* buttons);
    ~AddMenu() override;

public slots:
    /// Rebuilds the actions.
    void on_aboutToShow();
    /// A new top-level type is offered at the end.
    void on_deviceTypeAdded(lumgen::device::model::DeviceTypePtr type);
    /// A top-level type that goes is no longer offered.
    void on_deviceTypeRemoved(lumgen::device::model::DeviceTypePtr type);

private:
    /// Adds the action of the type, unless its display name is empty.
    void addTypeAction(const lumgen::device::model::DeviceType& type);

    Buttons* buttons_;
};

} // namespace componentlibrary
} // namespace wirebench
