#pragma once

#include <QMenu>

class QActionGroup;

namespace orvek {
namespace qt {
namespace translation {

/// The language menu ("&Language"): one checkable entry per language of the translation manager's list
/// (its full name), the current one checked. Choosing an entry makes that language current
/// (Manager::setLanguage), which retranslates the user interface. The entries are rebuilt whenever the
/// language changes, so a list loaded later shows too.
///
/// Threads: GUI thread only.
class Menu : public QMenu {
    Q_OBJECT

public:
    explicit Menu(QWidget* parent = nullptr);
    ~Menu() override;

public slots:
    /// Sets the title in the current language and rebuilds the entries.
    void translate();

private:
    QActionGroup* group_;
};

} // namespace translation
} // namespace qt
} // namespace orvek
