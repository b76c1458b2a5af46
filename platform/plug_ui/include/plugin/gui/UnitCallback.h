#pragma once

#include <plugin/gui/PluginCallback.h>

namespace plugin {
namespace gui {

/// The editor side of a unit, as its editor-side widgets reach it (the editor's unit item).
/// It adds nothing to PluginCallback.
class UnitCallback : public PluginCallback {
public:
    UnitCallback() = default;
    UnitCallback(const UnitCallback&) = default;
    UnitCallback(UnitCallback&&) = default;
    UnitCallback& operator=(const UnitCallback&) = default;
    UnitCallback& operator=(UnitCallback&&) = default;
    ~UnitCallback() override;
};

} // namespace gui
} // namespace plugin
