// The editor-side library of the value reader unit: its dialog, the file ("file", written at once and followed)
// and the number of the line just read ("step"); while a program runs the file cannot be changed.

#include <fileunits_ui/ValueFileDialog.h>

#include <unitframe/WidgetPlugin.h>

namespace valuereader {

class ValueReader : public fileunitsui::ValueFileDialog {
public:
    explicit ValueReader(plugin::gui::UnitDelegate& delegate) : ValueFileDialog(delegate, Purpose::Read) {
        finish({});
    }
};

} // namespace valuereader

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Value Reader",
                       {{"Orvek GmbH Value Reader", "dialog", unitframe::makeWidget<valuereader::ValueReader>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
