/*
 * Gives the options dialog of orvek_qt the editor's title, set once at construction and again
 * before the base names its pages on each translate.
 */
#include <editor/gui/option/Dialog.h>

namespace wirebench {
namespace gui {
namespace option {

Dialog::Dialog(QWidget* parent, QAction* action) : orvek::qt::gui::option::Dialog(parent, action) { translate(); }

Dialog::~Dialog() = default;

void Dialog::translate() {
    setWindowTitle(tr("Preferences"));
    orvek::qt::gui::option::Dialog::translate();
}

} // namespace option
} // namespace gui
} // namespace wirebench
