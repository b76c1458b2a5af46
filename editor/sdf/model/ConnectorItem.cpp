/*
 * Keeps a diagram item in step with one engine connector of a unit. Engine notifications become
 * role changes on the item and on its unit item, and the item's writes become engine writes or
 * undo commands. The item tracks the lines attached to it as model indexes, which the model
 * appends and removes, and the anchor where those lines end. A visibility change from the engine
 * is turned into undo commands only when it did not start in this item's own DisplayedRole write;
 * a process-wide flag tells the two apart. Connection changes also make a global variable's unit
 * take its variable's type again.
 */
#include <editor/sdf/model/ConnectorItem.h>

#include <editor/project/GlobalVariable.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/sdf/ActorTypeRegistry.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/model/actions/NetActions.h>

#include <engine/model/Variable.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/ConnectorType.h>

#include <orvek/qt/translation/Manager.h>

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace wirebench {
namespace sdf {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

namespace {

/// Set, except while a connector item writes its own visibility: then the engine's report of it is
/// no change made elsewhere. One flag for the process (GUI thread).
bool visibilityGuard = true;

} // namespace

ConnectorItem::ConnectorItem(Model* model, ModelItem* parent, ActorItem* unitItem,
                             const std::shared_ptr<lumgen::sdf::Connector>& connector)
    : VariableItem(model, parent, ConnectorKind, connector.get()), unitItem_(unitItem), connector_(connector) {
    // Announces ConnectorTextsRole once so that views read the texts, then follows language
    // changes and the six connector notifications that handleNotification sorts.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &ConnectorItem::translate);
    emitDataChanged(ConnectorTextsRole);
    connector_->registerObserver({roles::ConnectorPositionChanged, roles::DescriptionChanged,
                                  roles::ConnectorSideChanged, roles::ConnectorVisibilityChanged,
                                  roles::ConnectorConnected, roles::ConnectorDisconnected},
                                 this);
}

ConnectorItem::~ConnectorItem() = default;

std::shared_ptr<ConnectorItem> ConnectorItem::create(Model* model, ModelItem* parent, ActorItem* unitItem,
                                                     const std::shared_ptr<lumgen::sdf::Connector>& connector) {
    return attachNew(new ConnectorItem(model, parent, unitItem, connector));
}

std::shared_ptr<lumgen::sdf::Actor> ConnectorItem::engineUnit() const { return connector_->getActor(); }

int ConnectorItem::direction() const { return static_cast<int>(connector_->getDirection()); }

void ConnectorItem::translate() { emitDataChanged(ConnectorTextsRole); }

QString ConnectorItem::descriptionText() const {
    const auto& info = connector_->getInfo();
    QString text = info ? project::toQString(info->description()) : QString();
    // The description is translated by the unit type's catalogue only while the connector still
    // has a unit.
    if (const auto unit = engineUnit())
        text = ActorTypeRegistry::singleton().translate(unit->getTypeId(), text);
    QString type = typeName();
    // Example: description "Gain" of type "int32" gives "Gain (int)" when the catalogue leaves the
    // text unchanged; type names other than int32 and float32 are shown as they are.
    if (type == QLatin1String("int32"))
        type = QStringLiteral("int");
    else if (type == QLatin1String("float32"))
        type = QStringLiteral("float");
    return text + QStringLiteral(" (") + type + QLatin1Char(')');
}

QVariant ConnectorItem::data(DataRole role) const {
    const auto& info = connector_->getInfo();
    switch (role) {
    case PositionRole:
        return anchor_;
    case DescriptionRole:
        return descriptionText();
    case LayoutIndexRole:
        // Without connector info, the layout index, side, value display and displayed flag fall
        // back to 0 or false.
        return info ? info->position() : 0u;
    case DirectionRole:
        return direction();
    case SideRole:
        return info ? info->side() : 0;
    case LinesRole:
        return QVariant::fromValue(lines_);
    case LineCountRole:
        return lines_.size();
    case ValueShownRole:
        return info && info->valueVisible();
    case TypeMismatchRole:
        return typeMismatch();
    case ValueTextRole:
        // In tool-tip display mode the value text is the description rather than the value.
        if (model()->displayMode() == Model::ShowToolTips)
            return descriptionText();
        return VariableItem::data(role);
    case DisplayedRole:
        return info && info->visible();
    default:
        return VariableItem::data(role);
    }
}

void ConnectorItem::setData(const QVariant& value, DataRole role) {
    switch (role) {
    case PositionRole: {
        anchor_ = value.toPointF();
        // Iterates a copy, so the loop is not disturbed if a line's write changes lines_.
        const ModelIndexList lines = lines_;
        for (const ModelIndex& line : lines)
            model()->setData(line, QVariant(0), GeometryRole);
        return;
    }
    case LineAttachedRole: {
        // A line attached twice is listed twice; a detach removes every copy.
        lines_.append(toModelIndex(value));
        return;
    }
    case LineDetachedRole:
        lines_.removeAll(toModelIndex(value));
        return;
    case ValueRole:
        // The item's value is stored first; the engine is written only while the connector is
        // editable, so an output never reaches it.
        VariableItem::setData(value, role);
        if (isEditable())
            engineVariable()->write(toVariant(value));
        return;
    case DisplayedRole: {
        // Set again however the write ends: a refused write must not silence later changes made elsewhere.
        visibilityGuard = false;
        const std::unique_ptr<bool, void (*)(bool*)> restore(&visibilityGuard, [](bool* guard) { *guard = true; });
        // The engine's ConnectorVisibilityChanged that arrives during this call sees the flag
        // cleared, so this write is not recorded a second time.
        connector_->setProperty(lumgen::model::Variable::visibleProperty, Variant(value.toBool()));
        return;
    }
    default: {
        lumgen::model::Program::ScopedLock lock;
        // When the connector still belongs to a unit, the base write runs under that unit's
        // exclusive lock; without a unit it runs without taking it.
        if (const auto unit = engineUnit())
            unit->getExclusiveLock(lock);
        VariableItem::setData(value, role);
        return;
    }
    }
}

bool ConnectorItem::typeMismatch() const {
    if (direction() != lumgen::sdf::ConnectorType::Input || lines_.isEmpty())
        return false;
    // Asked each time: either side's type may change while the line stays.
    const auto line = std::dynamic_pointer_cast<LineItem>(model()->item(lines_.first()));
    // Gives false when the line or its net is gone or the net has no source. Example: a source of
    // type "float32" feeding an "int32" input gives true.
    const NetItem* net = line ? line->net() : nullptr;
    return net && net->source() && net->source()->data(TypeNameRole).toString() != data(TypeNameRole).toString();
}

bool ConnectorItem::isEditable() const {
    if (direction() == lumgen::sdf::ConnectorType::Output)
        return false;
    // An input is editable in edit mode whatever its lines, and in other modes only while nothing
    // is connected.
    return project()->getMode() == project::Owner::Mode_Edit || lines_.isEmpty();
}

bool ConnectorItem::isDebugProperty(const std::string& name) const {
    return name == lumgen::model::Variable::visibleProperty || VariableItem::isDebugProperty(name);
}

void ConnectorItem::handleNotification(lumgen::observer::DataRole role, const Variant& payload) {
    switch (role) {
    case roles::DescriptionChanged:
        emitDataChanged(DescriptionRole);
        return;
    case roles::ConnectorSideChanged:
        emitDataChanged(SideRole);
        unitItem_->emitDataChanged(PositionRole);
        return;
    case roles::ConnectorPositionChanged:
        emitDataChanged(LayoutIndexRole);
        unitItem_->emitDataChanged(PositionRole);
        return;
    case roles::ConnectorVisibilityChanged: {
        emitDataChanged(DisplayedRole);
        unitItem_->emitDataChanged(PositionRole);
        // A payload that is not a bool counts as hidden.
        if (visibilityGuard)
            recordVisibility(payload.is<bool>() && *payload.get<bool>());
        return;
    }
    case roles::ConnectorConnected:
    case roles::ConnectorDisconnected: {
        // A global variable's unit takes the variable's type again once its connections changed.
        const auto unit = engineUnit();
        if (unit && unit->isGlobalVariable())
            if (const auto variable = model()->project()->getGlobalVariable(unitItem_->data(NameRole).toString()))
                variable->setType(variable->typeName());
        unitItem_->emitDataChanged(role == roles::ConnectorConnected ? LineAttachedRole : LineDetachedRole);
        emitDataChanged(LineCountRole);
        return;
    }
    default:
        VariableItem::handleNotification(role, payload);
        return;
    }
}

void ConnectorItem::recordVisibility(bool displayed) {
    // Hiding a connected connector first removes, in one macro, the net of each line, each removal
    // followed by a RemoveDelay. Showing a connector, or hiding one without lines, only records
    // the SetData.
    if (!displayed && !lines_.isEmpty()) {
        model()->beginUndoMacro(QCoreApplication::translate("wirebench::sdf::model::ConnectorItem",
                                                            "remove incident edges"));
        // Iterates a copy, because removing a net can detach lines from lines_.
        const ModelIndexList lines = lines_;
        for (const ModelIndex& index : lines) {
            const auto line = std::dynamic_pointer_cast<LineItem>(model()->item(index));
            const auto net = line && line->net() ? std::static_pointer_cast<NetItem>(line->net()->sharedPtr())
                                                 : std::shared_ptr<NetItem>();
            // A line without a net is skipped.
            if (!net)
                continue;
            model()->push(new actions::RemoveNet(model(), net));
            model()->push(new actions::RemoveDelay(model()));
        }
        model()->endUndoMacro(true);
    }
    // The SetData is pushed after the macro closes. Its old value is the opposite of the new one,
    // so undo restores the other state.
    model()->push(new actions::SetData(model(), self(), QVariant(displayed), QVariant(!displayed), DisplayedRole,
                                       QString()));
}

} // namespace model
} // namespace sdf
} // namespace wirebench
