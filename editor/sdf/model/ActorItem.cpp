/*
 * Represents one unit of the diagram as a model item. It holds the engine actor, its position,
 * size and dialog state, and two container children that hold its connector and state-variable
 * items. The item must be made through create, which builds the children and then attaches the
 * item. data and setData expose the unit under model roles. The item loads the plug-in widgets of
 * the unit's type through its Plugin base and keeps them in widgets_. It also serves as the
 * plug-in's callback: reads go to the engine actor, while writes to connectors and state variables
 * go through the child variable items, which the name-to-index tables locate.
 */
#include <editor/sdf/model/ActorItem.h>

#include <editor/HelpSystem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/sdf/ActorTypeRegistry.h>
#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/VariableItem.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/gen/XMLGenerator.h>
#include <orvek/qt/translation/Manager.h>

#include <QPixmap>

namespace wirebench {
namespace sdf {
namespace model {

namespace {

// The type is looked up in the global engine registry on each call and may be null for an unknown
// type id.
std::shared_ptr<lumgen::sdf::ActorType> typeOf(const lumgen::sdf::Actor& unit) {
    return lumgen::sdf::ActorTypeRegistry::singleton().getType(unit.getTypeId());
}

util::XmlString pluginIdOf(const lumgen::sdf::Actor& unit) {
    const auto type = typeOf(unit);
    return type ? type->getXmlId() : util::XmlString();
}

std::shared_ptr<util::PluginInfo> pluginInfoOf(const lumgen::sdf::Actor& unit) {
    const auto type = typeOf(unit);
    return type && type->getInfo() ? type->getInfo()->pluginInfo : nullptr;
}

/// The kind whose library serves the unit's editor plug-in: "dialog", or "schematic" for a plug-in
/// that only draws inside the block (the constant). Both kinds of widget come from that one library.
util::XmlString editorPluginKind(const lumgen::sdf::Actor& unit) {
    // A unit without plug-in info, or one whose plug-in names a dialog library, uses "dialog".
    const auto info = pluginInfoOf(unit);
    if (info && info->getPluginLibraryName(util::XmlString("dialog")).isEmpty() &&
        !info->getPluginLibraryName(util::XmlString("schematic")).isEmpty())
        return util::XmlString("schematic");
    return util::XmlString("dialog");
}

// A null C string becomes an empty string, so name lookups and log lines never read through null.
std::string text(const char* name) { return name ? std::string(name) : std::string(); }

lumutil::Log& warning() { return lumutil::Log::singleton() << lumutil::Log::Warning; }

} // namespace

// The position is snapped through the model here. Children are not built until create calls
// buildChildren.
ActorItem::ActorItem(Model* model, ModelItem* parent, const std::shared_ptr<lumgen::sdf::Actor>& unit,
                     const QPointF& position, const QSize& size, bool nameShown, bool temporary)
    : ModelItem(model, parent, UnitKind),
      Plugin(pluginIdOf(*unit), pluginInfoOf(*unit), util::XmlString(plugin::gui::interfaceEntrySymbol),
             editorPluginKind(*unit)),
      position_(model->snap(position)), size_(size), unit_(unit), nameShown_(nameShown), dialogShown_(false),
      renamable_(true), temporary_(temporary) {}

ActorItem::~ActorItem() {
    for (auto& [kind, entry] : widgets_) {
        // Disconnected before the delete, so on_widgetDestroyed cannot erase entries from widgets_
        // while this loop walks it.
        disconnect(entry.widget, &QObject::destroyed, this, &ActorItem::on_widgetDestroyed);
        delete entry.widget;
        entry.delegate.reset();
    }
    widgets_.clear();
    // The plug-in base ends the interface (deinit); the library stays loaded.
}

std::shared_ptr<ActorItem> ActorItem::create(Model* model, ModelItem* parent,
                                             const std::shared_ptr<lumgen::sdf::Actor>& unit, const QPointF& position,
                                             const QSize& size, bool nameShown, bool temporary) {
    // The constructor alone leaves the item without children; create builds them and then attaches
    // the item, in that order.
    std::shared_ptr<ActorItem> item(new ActorItem(model, parent, unit, position, size, nameShown, temporary));
    item->buildChildren();
    item->attach();
    return item;
}

void ActorItem::buildChildren() {
    connectorsItem_ = ModelItem::create(model(), this, ConnectorsKind);
    stateVariablesItem_ = ModelItem::create(model(), this, StateVariablesKind);
    // Each table maps a name to the child item's model index; variableItem later resolves plug-in
    // names through these indexes.
    for (auto it = unit_->getInConnectorsBegin(); it != unit_->getInConnectorsEnd(); ++it)
        inputsByName_[it->first] = ConnectorItem::create(model(), connectorsItem_.get(), this, it->second)->index();
    for (auto it = unit_->getOutConnectorsBegin(); it != unit_->getOutConnectorsEnd(); ++it)
        outputsByName_[it->first] = ConnectorItem::create(model(), connectorsItem_.get(), this, it->second)->index();
    for (auto it = unit_->getStateVariablesBegin(); it != unit_->getStateVariablesEnd(); ++it)
        stateVariablesByName_[it->first] = StateVariableItem::create(model(), stateVariablesItem_.get(), it->second)->index();

    // renamable_ stays true unless the variant has attributes; the attribute itself defaults to
    // true.
    const auto& variants = model()->engineProject()->actorVariantRegistry();
    if (const auto variant = variants->getType(unit_->getVariantId()))
        if (const auto& attributes = variant->getAttributes())
            renamable_ = attributes->getBooleanValue(lumgen::sdf::ActorVariantAttributes::ALLOWRENAME, true);
    // An unnamed renamable unit takes a default name, which rename derives from the variant's
    // display name.
    if (unit_->getName().isEmpty() && renamable_)
        rename(QString());

    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &ActorItem::translate);
}

QString ActorItem::unitName() const { return project::toQString(unit_->getName()); }

// ---- roles ----

QVariant ActorItem::data(DataRole role) const {
    // Looked up again on every call, so roles always follow the current type registry.
    const auto type = typeOf(*unit_);
    const auto info = type && type->getInfo() ? type->getInfo()->pluginInfo : nullptr;
    switch (role) {
    case NameRole:
        return unitName();
    case NameShownRole:
        return nameShown_;
    case RenamableRole:
        return renamable_;
    case DeviceNameRole: {
        lumgen::device::model::DeviceInstance* instance = unit_->getDeviceInstance();
        // A missing device, or the device type "Generic", shows no device name.
        if (!instance || !instance->deviceType() ||
            project::toQString(instance->deviceType()->getXmlId()) == QLatin1String("Generic"))
            return QVariant();
        return device::DeviceTypeRegistry::singleton().translateForDeviceType(instance->deviceType()->getId(),
                                                                               project::toQString(instance->instanceName()));
    }
    case PositionRole:
        return position_;
    case SizeRole:
        return size_;
    case DescriptionRole:
        return QString();
    case IconRole:
        return ActorTypeRegistry::singleton().schematicPicture(model()->engineProject()->actorVariantRegistry(),
                                                               unit_->getVariantId());
    case DialogShownRole:
        return dialogShown_;
    case DialogObjectNameRole:
        return dialogObjectName_;
    case DialogLibraryRole:
        return info ? project::toQString(info->getPluginLibraryName("dialog")) : QString();
    case PluginDirectoryRole:
        return info ? QString::fromStdString(info->getDirectory()) : QString();
    case TypeXmlIdRole:
        return type ? project::toQString(type->getXmlId()) : QString();
    case TypeIdRole:
        return unit_->getTypeId().value();
    case HelpKeyRole:
        // For example, type id "Gain" and variant "Basic" give "Gain|Basic", which helpAction
        // extends.
        return data(TypeXmlIdRole).toString() + QLatin1Char('|') + QString::fromLatin1(unit_->getVariantName());
    case HasDialogRole: {
        if (!getInterface())
            return false;
        // Asks the plug-in for a dialog widget with a local throwaway delegate and the last flag
        // set; a non-null result counts as having a dialog.
        plugin::gui::UnitDelegate probe;
        return getInterface()->loadUnitWidget(data(TypeXmlIdRole).toString().toStdString().c_str(), "dialog", probe,
                                              true) != nullptr;
    }
    case ConnectorsRole:
        return QVariant::fromValue(indexesOf(connectorsItem_->children()));
    case InputsRole:
    case OutputsRole: {
        // Connectors report direction 0 for inputs and 1 for outputs through DirectionRole.
        const int direction = role == InputsRole ? 0 : 1;
        ModelIndexList found;
        for (const Ptr& connector : connectorsItem_->children())
            if (connector->data(DirectionRole).toInt() == direction)
                found.append(connector->index());
        return QVariant::fromValue(found);
    }
    case StateVariablesRole:
        return QVariant::fromValue(indexesOf(stateVariablesItem_->children()));
    case TemporaryRole:
        return temporary_;
    default:
        return ModelItem::data(role);
    }
}

void ActorItem::setData(const QVariant& value, DataRole role) {
    switch (role) {
    case NameRole:
        rename(value.toString());
        return;
    case NameShownRole:
        nameShown_ = value.toBool();
        return;
    case PositionRole:
        position_ = model()->snap(value.toPointF());
        return;
    case SizeRole:
        size_ = value.toSize();
        return;
    case DialogShownRole:
        dialogShown_ = value.toBool();
        // Hiding the dialog also forgets its object name, and the engine unit's visibility follows
        // the flag.
        if (!dialogShown_)
            dialogObjectName_.clear();
        unit_->setGuiVisible(dialogShown_);
        return;
    case DialogObjectNameRole:
        dialogObjectName_ = value.toString();
        // Setting an object name marks the dialog as shown, and clearing it marks it as hidden.
        // Unlike DialogShownRole, this leaves the engine unit's visibility as it is.
        dialogShown_ = !dialogObjectName_.isEmpty();
        return;
    case TemporaryRole:
        temporary_ = value.toBool();
        return;
    case ExecutionModeRole:
        // The execution mode is not stored; it is only passed on to each open widget.
        for (auto& [kind, entry] : widgets_)
            entry.widget->executionModeChanged(static_cast<plugin::gui::ExecutionMode_t>(value.toInt()));
        return;
    default:
        // Roles that are read-only or unknown are ignored.
        return;
    }
}

// A name ending in "(n)" continues counting from n+1. On a clash, the old suffix is cut and the
// next number is appended. For example, "Pump (3)" becomes "Pump (4)", then "Pump (5)". A plain
// "Pump" becomes "Pump (2)", and "Pump(3)" keeps its missing space and becomes "Pump(4)".
void ActorItem::rename(const QString& requested) {
    if (!renamable_)
        return;
    QString name = requested;
    bool numbered = false;
    int next = 2;
    if (!name.isEmpty()) {
        const int open = name.lastIndexOf(QLatin1Char('('));
        // open > 1 requires at least two characters before '(', so a name like "(2)" is not read
        // as numbered.
        if (name.endsWith(QLatin1Char(')')) && open > 1) {
            bool isNumber = false;
            const int number = name.mid(open + 1, name.size() - open - 2).toInt(&isNumber);
            if (isNumber) {
                next = number + 1;
                numbered = true;
            }
        }
    } else {
        const auto& variants = model()->engineProject()->actorVariantRegistry();
        name = device::DeviceTypeRegistry::singleton().actorVariantDisplayName(variants, unit_->getVariantId());
        const auto variant = variants->getType(unit_->getVariantId());
        // A variant whose device has some remaining quantity starts at "Name (1)", with the next
        // try being 2.
        if (variant && variant->getDeviceInstance() && variant->getDeviceInstance()->getRemainingQuantity(variant) != 0) {
            name += QStringLiteral(" (1)");
            numbered = true;
        }
    }
    // Loops until the engine accepts a name; only a not-unique refusal leads to another try.
    for (;;) {
        try {
            unit_->setName(project::toXmlString(name));
            return;
        } catch (const lumgen::NameIsNotUniqueException&) {
            const int number = next;
            bool blank = true;
            if (numbered) {
                const int open = name.lastIndexOf(QLatin1Char('('));
                if (open >= 0) {
                    // Keeps whether the old suffix followed a space, so the new suffix copies that
                    // spacing.
                    blank = open > 0 && name.at(open - 1) == QLatin1Char(' ');
                    name.truncate(blank ? open - 1 : open);
                }
            }
            if (blank)
                name += QLatin1Char(' ');
            name += QStringLiteral("(%1)").arg(number);
            next = number + 1;
            numbered = true;
        } catch (const util::Exception& error) {
            // Any other refusal would repeat for every number: the unit keeps its name.
            warning() << "Cannot rename actor \"" << unit_->getName().toStdString() << "\": " << error.getMessage()
                      << "\n";
            return;
        }
    }
}

void ActorItem::writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session) const {
    const lumutil::gen::XMLGenerator writer(parent);
    XERCES_CPP_NAMESPACE::DOMElement* element = writer.appendElement(parent, "md:unit");
    const auto number = [](int value) { return util::XmlString(std::to_string(value)); };
    writer.setAttribute(element, "md:x", number(static_cast<int>(position_.x())));
    writer.setAttribute(element, "md:y", number(static_cast<int>(position_.y())));
    // -1 marks an invalid size; the position is truncated to whole numbers.
    writer.setAttribute(element, "md:width", number(size_.isValid() ? size_.width() : -1));
    writer.setAttribute(element, "md:height", number(size_.isValid() ? size_.height() : -1));
    // The unit is written as the session's id for the engine actor, not by its name.
    writer.setAttribute(element, "md:unit", util::XmlString(session->getActorId(unit_.get())));
    writer.setAttribute(element, "md:nameDisplay", util::XmlString(nameShown_ ? "visible" : "hidden"));
    // The dialog layout child is written only when a dialog object name is set.
    if (!dialogObjectName_.isEmpty())
        writer.setAttribute(writer.appendElement(element, "md:unitDialogLayout"), "md:objectName",
                            project::toXmlString(dialogObjectName_));
}

// ---- widgets ----

QWidget* ActorItem::widget(const std::string& kind, bool create) {
    // Returns the shared widget of this kind if one exists. Because this method only creates a
    // shared widget when none is found, each kind has at most one shared widget.
    const auto [first, last] = widgets_.equal_range(kind);
    for (auto it = first; it != last; ++it)
        if (it->second.shared)
            return it->second.widget;
    return create ? makeWidget(kind, true) : nullptr;
}

// Unshared widgets are made anew on every call, so one kind may have many of them.
QWidget* ActorItem::newWidget(const std::string& kind) { return makeWidget(kind, false); }

QWidget* ActorItem::makeWidget(const std::string& kind, bool shared) {
    if (!getInterface())
        return nullptr;
    Entry entry;
    entry.shared = shared;
    // Each widget gets its own delegate on the same unit, with this item as its GUI callback. When
    // no widget is made, the entry and its delegate are dropped.
    entry.delegate = std::make_unique<lumgen::sdf::plugin::UnitDelegateImpl>(unit_);
    entry.delegate->setGuiCallback(this);
    entry.widget = getInterface()->loadUnitWidget(data(TypeXmlIdRole).toString().toStdString().c_str(), kind.c_str(),
                                                  *entry.delegate, false);
    if (!entry.widget)
        return nullptr;
    // Translated at once, so a new widget shows the current language before any later language
    // change.
    entry.widget->translate();
    // A widget made after a run shows the values the run ended with, as the value labels do, until the project
    // is edited or run again; a widget that followed the run was handed them at its end.
    if (model()->project()->showsLastRunValues())
        entry.delegate->showLastRunOutputs([this](const std::string& name) {
            // Outputs that are unknown or show no last-run value give an empty Variant.
            const VariableItem* output = variableItem(outputsByName_, name.c_str());
            return output && output->showsLastRunValue() ? output->shownValue() : Variant();
        });
    plugin::gui::UnitWidget* made = entry.widget;
    widgets_.emplace(kind, std::move(entry));
    // When the widget is deleted elsewhere, its entry, delegate included, is dropped through
    // on_widgetDestroyed.
    connect(made, &QObject::destroyed, this, &ActorItem::on_widgetDestroyed);
    return made;
}

void ActorItem::on_widgetDestroyed(QObject* widget) {
    for (auto it = widgets_.begin(); it != widgets_.end(); ++it)
        if (static_cast<QObject*>(it->second.widget) == widget) {
            // Only the first matching entry is erased, since each widget pointer is stored once.
            widgets_.erase(it);
            return;
        }
}

void ActorItem::translate() {
    // Connected to the translation manager's languageChanged signal in buildChildren.
    for (auto& [kind, entry] : widgets_)
        entry.widget->translate();
}

void ActorItem::unregisterChildren() {
    const auto detachAll = [](const Ptr& container) {
        // Iterates over a copy of the list, so a detach that changes the container's children
        // cannot upset the loop.
        const QList<Ptr> children = container->children();
        for (const Ptr& child : children)
            child->detach();
        container->detach();
    };
    detachAll(connectorsItem_);
    detachAll(stateVariablesItem_);
}

// ---- the plug-in's callback ----

VariableItem* ActorItem::variableItem(const Names& names, const char* name) const {
    // A name maps to an index, and only a child of this unit with that index counts. An unknown
    // name, or an index no longer among the children, gives null.
    const auto found = names.find(text(name));
    if (found == names.end())
        return nullptr;
    // Looked up among the unit's own children: a removed unit's variables are not in the registry.
    for (const Ptr& container : {connectorsItem_, stateVariablesItem_})
        for (const Ptr& child : container ? container->children() : QList<Ptr>())
            if (child->index() == found.value())
                return dynamic_cast<VariableItem*>(child.get());
    return nullptr;
}

// Reads go straight to the engine unit; writes below go through the model's variable items.
ActorItem::Variant ActorItem::readInput(const char* name) const { return unit_->readInput(name); }

// Unknown names are logged with the variable's kind and the unit's name, and the value is dropped.
void ActorItem::writeVariable(const Names& names, const char* kind, const char* name, const Variant& value) {
    if (VariableItem* item = variableItem(names, name))
        item->setValue(value);
    else
        warning() << "Attempt to write to nonexistent " << kind << " \"" << text(name) << "\" of actor \""
                  << unitName().toStdString() << "\"!\n";
}

bool ActorItem::setVariableProperty(const Names& names, const char* kind, const char* name, const char* property,
                                    const Variant& value) {
    if (VariableItem* item = variableItem(names, name))
        return item->setProperty(text(property), value);
    // Returns false for an unknown variable; otherwise the item's own result is returned.
    warning() << "Attempt to write property \"" << text(property) << "\" of nonexistent " << kind << " \"" << text(name)
              << "\" of actor \"" << unitName().toStdString() << "\"!\n";
    return false;
}

void ActorItem::writeInput(const char* name, const Variant& value) {
    writeVariable(inputsByName_, "input connector", name, value);
}

ActorItem::Variant ActorItem::getInputProperty(const char* name, const char* property) const {
    return unit_->getInputProperty(name, property);
}

bool ActorItem::setInputProperty(const char* name, const char* property, const Variant& value) {
    return setVariableProperty(inputsByName_, "input connector", name, property, value);
}

ActorItem::Variant ActorItem::readOutput(const char* name) const { return unit_->readOutput(name); }

void ActorItem::writeOutput(const char* name, const Variant& value) {
    writeVariable(outputsByName_, "output connector", name, value);
}

ActorItem::Variant ActorItem::getOutputProperty(const char* name, const char* property) const {
    return unit_->getOutputProperty(name, property);
}

bool ActorItem::setOutputProperty(const char* name, const char* property, const Variant& value) {
    return setVariableProperty(outputsByName_, "output connector", name, property, value);
}

ActorItem::Variant ActorItem::readStateVariable(const char* name) const { return unit_->readStateVariable(name); }

void ActorItem::writeStateVariable(const char* name, const Variant& value) {
    writeVariable(stateVariablesByName_, "state variable", name, value);
}

ActorItem::Variant ActorItem::getStateVariableProperty(const char* name, const char* property) const {
    return unit_->getStateVariableProperty(name, property);
}

bool ActorItem::setStateVariableProperty(const char* name, const char* property, const Variant& value) {
    return setVariableProperty(stateVariablesByName_, "state variable", name, property, value);
}

ActorItem::Variant ActorItem::readConfigVariable(const char* name) const { return unit_->readConfigVariable(name); }

// Config variables have no model items, so both reads and writes go to the engine unit.
void ActorItem::writeConfigVariable(const char* name, const Variant& value) { unit_->writeConfigVariable(name, value); }

ActorItem::Variant ActorItem::getConfigVariableProperty(const char* name, const char* property) const {
    return unit_->getConfigVariableProperty(name, property);
}

bool ActorItem::setConfigVariableProperty(const char* name, const char* property, const Variant& value) {
    return unit_->setConfigVariableProperty(name, property, value);
}

void ActorItem::beginTransaction(const QString& name) {
    // Without a given name, unit "Pump" opens the macro "Unit Pump: plugin transaction".
    model()->beginUndoMacro(name.isEmpty() ? QStringLiteral("Unit ") + unitName() + QStringLiteral(": plugin transaction")
                                           : name);
}

void ActorItem::endTransaction() { model()->endUndoMacro(true); }

QString ActorItem::trans(const QString& text) const {
    return ActorTypeRegistry::singleton().translateVariant(model()->engineProject()->actorVariantRegistry(),
                                                           unit_->getVariantId(), text);
}

QAction* ActorItem::helpAction(const QString& topic) const {
    // Null when no help system exists. The key is, for example, "Gain|Basic/dialog" or
    // "Gain|Basic/dialog/topic".
    if (!HelpSystem::_impl)
        return nullptr;
    QString key = data(HelpKeyRole).toString() + QStringLiteral("/dialog");
    if (!topic.isEmpty())
        key += QLatin1Char('/') + topic;
    return HelpSystem::_impl->helpAction(key);
}

// Uses the schematic picture, which falls back to the library picture and then to the placeholder.
QIcon ActorItem::icon() const { return QIcon(data(IconRole).value<QPixmap>()); }

QString ActorItem::currentLanguage() const {
    return orvek::qt::translation::Manager::singleton().currentLanguageString();
}

// The plug-in's folder, or empty text when the type has no plug-in info.
QString ActorItem::basePath() const { return data(PluginDirectoryRole).toString(); }

} // namespace model
} // namespace sdf
} // namespace wirebench
