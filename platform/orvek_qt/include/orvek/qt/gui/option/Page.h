#pragma once

#include <QWidget>

namespace orvek {
namespace qt {
namespace gui {
namespace option {

/// One page of an options dialog (Dialog). The page's window title is its name in the dialog's tree;
/// a page that sets its title again (after a change of language) is renamed there at once. A page keeps
/// its settings as it likes: the dialog calls apply on every page for OK and Apply (a page that writes
/// its settings only then leaves them untouched on Cancel), and finish on every page when it closes.
class Page : public QWidget {
    Q_OBJECT

public:
    explicit Page(QWidget* parent = nullptr);
    ~Page() override;

    /// Takes over what the page shows (OK or Apply of the dialog); the base does nothing.
    virtual void apply();
    /// Runs when the dialog that holds the page closes, after apply for OK; the base does nothing.
    virtual void finish();
};

} // namespace option
} // namespace gui
} // namespace qt
} // namespace orvek
