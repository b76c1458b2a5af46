#pragma once

#include <QTreeView>

namespace wirebench {
namespace device {
namespace designer {

/// The view of the properties tree: read-only, its value cells drawn by a PropertiesDelegate, the
/// label column fitted to its contents.
class PropertiesTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit PropertiesTreeView(QWidget* parent = nullptr);
    ~PropertiesTreeView() override;
};

} // namespace designer
} // namespace device
} // namespace wirebench
