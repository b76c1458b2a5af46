#pragma once

#include <editor/project/TabView.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>
#include <editor/sfc/model/DataRole.h>

#include <QList>

#include <memory>

class QListWidget;
class QListWidgetItem;

namespace lumgen {
namespace sdf {
class Model;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {
class Model;
} // namespace model
} // namespace sdf
namespace sfc {
namespace model {
class Model;
} // namespace model
} // namespace sfc

namespace project {

/// The page of one subprogram in the project's view. Until the diagram scene is plugged in it lists
/// the program's units ("name (type)") in the order of the diagram model and follows the model's
/// changes; a protected program's list is greyed out, a hidden one shows no units. It keeps the window
/// state that the project file stores for the page.
class SDFView : public TabView {
    Q_OBJECT

public:
    SDFView(const std::shared_ptr<sdf::model::Model>& model, View* view);
    ~SDFView() override;

    /// The diagram model the page shows.
    const std::shared_ptr<sdf::model::Model>& editorModel() const { return model_; }
    /// The unit dialogs open on the page (floating dock widgets); none until the diagram scene opens them.
    QList<QWidget*> dialogs() const;
    /// The list of units.
    QListWidget* unitList() const { return list_; }

    bool isActive() const override;
    void setMagnifierEnabled(bool enabled) override;
    void zoomIn() override;
    void zoomOut() override;

public slots:
    /// Lists the units again.
    void refresh();

private:
    std::shared_ptr<sdf::model::Model> model_;
    QListWidget* list_;
};

/// The page of the project's main program, the sequence chart. Until the chart scene is plugged in it
/// lists the chart's items in their shown order (steps with their subprograms, transitions with their
/// conditions, branchings and jumps) and follows the model's changes; a double click on a step with a
/// subprogram asks for that subprogram's tab (raiseSDFView).
class SFCView : public TabView {
    Q_OBJECT

public:
    SFCView(const std::shared_ptr<sfc::model::Model>& model, View* view);
    ~SFCView() override;

    /// The chart model the page shows.
    const std::shared_ptr<sfc::model::Model>& editorModel() const { return model_; }
    /// The list of chart items.
    QListWidget* itemList() const { return list_; }

    bool isActive() const override;
    void setMagnifierEnabled(bool enabled) override;
    void zoomIn() override;
    void zoomOut() override;

signals:
    /// A step asks to show its subprogram.
    void raiseSDFView(const std::shared_ptr<lumgen::sdf::Model>& program, bool setActive);

public slots:
    /// Lists the items again.
    void refresh();

private:
    void on_itemActivated(QListWidgetItem* item);

    std::shared_ptr<sfc::model::Model> model_;
    QListWidget* list_;
};

} // namespace project
} // namespace wirebench
