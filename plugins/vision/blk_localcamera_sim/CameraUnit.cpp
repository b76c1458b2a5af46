// The unit "Orvek GmbH Local Camera": in every cycle it reads the device input "image" of the local camera
// device whose unit it is and writes a new picture to its output "image". A picture counts as new when its value
// was made after the one passed on last (its version stamp differs); empty pictures, which the device delivers
// in cycles without a new frame, are not passed on, so the units behind see only pictures. A unit that belongs to
// no device writes nothing.

#include <unitframe/UnitPlugin.h>

#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/image/Image.h>
#include <orvek/core/variant/Variant.h>

namespace localcamera {

class CameraUnit : public plugin::simulation::Unit {
public:
    explicit CameraUnit(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override { passedOn_ = orvek::core::variant::Id(); }

    void step() override {
        plugin::simulation::DeviceCallback* device = getDeviceCallback();
        if (!device)
            return;
        const orvek::core::Variant picture = device->readInput("image");
        if (picture.getId() == passedOn_)
            return;
        const auto* image = picture.get<orvek::core::image::Image>();
        if (!image || image->isEmpty())
            return;
        passedOn_ = picture.getId();
        writeOutput("image", picture);
    }

private:
    /// The stamp of the picture passed on last; null before the first.
    orvek::core::variant::Id passedOn_;
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Local Camera", {{"Orvek GmbH Local Camera", unitframe::make<CameraUnit>}}) {}
};

} // namespace localcamera

PLUGIN_SIMULATION_INTERFACE(localcamera::PluginSimulationInterface)
