#pragma once

#include <editor/sdf/model/VariableItem.h>

#include <QList>
#include <QPointF>

#include <memory>

namespace lumgen {
namespace sdf {
class Connector;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {

/// The item of an input or output connector of a unit (ItemKind ConnectorKind). Beyond the variable
/// roles it keeps the lines attached to it and its anchor point, where those lines end.
///
/// Also answers PositionRole (the anchor), DescriptionRole (translated description and type),
/// LayoutIndexRole, DirectionRole, SideRole, LinesRole, LineCountRole, ValueShownRole,
/// TypeMismatchRole and DisplayedRole; in display mode 2 ValueTextRole answers the description.
/// Also accepts PositionRole (then writes GeometryRole on each of its lines), LineAttachedRole and
/// LineDetachedRole (written by the model) and DisplayedRole (sets the engine's "visible" property).
/// Writes of the other roles hold the unit's exclusive lock, except ValueRole, which also stores the
/// value in the engine while the connector is editable.
///
/// Observes its engine connector: ConnectorPositionChanged (26) gives LayoutIndexRole,
/// DescriptionChanged (24) DescriptionRole, ConnectorSideChanged (25) SideRole,
/// ConnectorVisibilityChanged (27) DisplayedRole (each side, layout and visibility change also moves
/// the unit: PositionRole on it), ConnectorConnected (28) and ConnectorDisconnected (29) LineCountRole
/// (and LineAttachedRole or LineDetachedRole on the unit). A visibility change that did not come from
/// this item's DisplayedRole becomes commands: hiding a connector with lines removes its nets (macro
/// "remove incident edges"), and a SetData of DisplayedRole records the change.
class ConnectorItem : public VariableItem {
    Q_OBJECT

public:
    /// The item attached under the unit's connectors container.
    static std::shared_ptr<ConnectorItem> create(Model* model, ModelItem* parent, ActorItem* unitItem,
                                                 const std::shared_ptr<lumgen::sdf::Connector>& connector);
    ~ConnectorItem() override;

    const std::shared_ptr<lumgen::sdf::Connector>& connector() const { return connector_; }
    /// 0 input, 1 output.
    int direction() const;
    const ModelIndexList& lines() const { return lines_; }

    QVariant data(DataRole role) const override;
    void setData(const QVariant& value, DataRole role) override;
    /// An output never; an input while the project is edited, or while no line is attached.
    bool isEditable() const override;
    /// "visible" as well as "debug" are recorded for undo.
    bool isDebugProperty(const std::string& name) const override;

public slots:
    /// Announces ConnectorTextsRole, so that views read the texts again.
    void translate();

protected:
    void handleNotification(lumgen::observer::DataRole role, const Variant& payload) override;
    std::shared_ptr<lumgen::sdf::Actor> engineUnit() const override;

private:
    ConnectorItem(Model* model, ModelItem* parent, ActorItem* unitItem,
                  const std::shared_ptr<lumgen::sdf::Connector>& connector);

    /// An input whose type differs from its net's source's (TypeMismatchRole); false without a line.
    bool typeMismatch() const;
    /// The translated description followed by the type in parentheses.
    QString descriptionText() const;
    /// Records a visibility change made elsewhere: removes the nets of a hidden connector and pushes
    /// the SetData of DisplayedRole.
    void recordVisibility(bool displayed);

    ActorItem* unitItem_;
    std::shared_ptr<lumgen::sdf::Connector> connector_;
    ModelIndexList lines_;
    QPointF anchor_;
};

} // namespace model
} // namespace sdf
} // namespace wirebench
