#pragma once

#include <QWidget>

namespace orvek {
namespace qt {
namespace gui {
namespace option {

/// One page of an options dialog (Dialog). The page's window title is its name in the dialog's tree;
/// a page that sets its title again (after a change of language) is renamed there at once. A page keeps
/// its settings as it likes; the dialog calls finish on every page when it closes.
class Page : public QWidget {
    Q_OBJECT

public:
    explicit Page(QWidget* parent = nullptr);
    ~Page() override;

    /// Runs when the dialog that holds the page closes; the base does nothing.
    virtual void finish();
};

} // namespace option
} // namespace gui
} // namespace qt
} // namespace orvek
