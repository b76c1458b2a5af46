#pragma once

#include <orvek/qt/gui/option/Dialog.h>

namespace wirebench {
namespace gui {
namespace option {

/// The editor's "Preferences" dialog: the options dialog of orvek_qt with its title. The GUI program
/// adds the pages.
class Dialog : public orvek::qt::gui::option::Dialog {
    Q_OBJECT

public:
    /// The action is the one that opens the dialog (the editor's Preferences action).
    Dialog(QWidget* parent, QAction* action);
    ~Dialog() override;

public slots:
    /// Sets the title "Preferences", then names the pages (the base's translate).
    void translate() override;
};

} // namespace option
} // namespace gui
} // namespace wirebench
