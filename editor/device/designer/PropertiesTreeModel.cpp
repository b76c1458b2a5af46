/*
 * Builds the properties tree for one device type. setDeviceType clears all rows and calls
 * appendProperties, which adds fixed rows, then one subtree per sub-device (recursing), then the
 * plug-in kinds and the GUI rows. Value cells store only the described type. valueText later
 * derives each shown string from the row's label and its parent's label, and the delegate draws
 * that string.
 */
#include <editor/device/designer/PropertiesTreeModel.h>

#include <editor/device/designer/DeviceTypeWrapper.h>
#include <editor/project/Texts.h>

#include <lumutil/PluginInfo.h>

#include <orvek/qt/translation/Manager.h>

#include <QStandardItem>

namespace wirebench {
namespace device {
namespace designer {

using lumgen::device::model::DeviceTypePtr;
using project::toQString;

namespace {

// valueText compares parent rows against these labels, so the labels must match those appended by
// appendProperties.
const char* const pluginInfoLabel = "Plugin Info";
const char* const guiInfoLabel = "Gui Info";

QStandardItem* textItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// The cell stores the described type, not its text; valueText derives the text when the cell is
// drawn.
QStandardItem* valueItem(const DeviceTypePtr& type) {
    auto* item = new QStandardItem;
    item->setEditable(false);
    item->setData(QVariant::fromValue(DeviceTypeWrapper(type)), Qt::DisplayRole);
    return item;
}

QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace

PropertiesTreeModel::PropertiesTreeModel(QObject* parent) : QStandardItemModel(parent) {
    DeviceTypeWrapper::registerMetaType();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &PropertiesTreeModel::translate);
    translate();
}

PropertiesTreeModel::~PropertiesTreeModel() = default;

void PropertiesTreeModel::translate() { setHorizontalHeaderLabels({tr("Property"), tr("Value")}); }

void PropertiesTreeModel::setDeviceType(const DeviceTypePtr& type) {
    // Clearing first lets a null type simply leave the tree empty.
    removeRows(0, rowCount());
    type_ = type;
    if (type)
        appendProperties(invisibleRootItem(), type);
}

void PropertiesTreeModel::appendProperties(QStandardItem* parent, const DeviceTypePtr& type) {
    for (const char* label : {"XmlId", "Path", "Filename", "Toplevel"})
        parent->appendRow({textItem(label), valueItem(type)});

    // When no type is resolved for an entry, its referred xml id is shown and the entry gets no
    // child rows.
    for (const auto& [instanceName, entry] : type->subdevices()) {
        const auto& [subdevice, referredXmlId] = entry;
        QStandardItem* row = textItem("Subdevice");
        parent->appendRow({row, textItem(toQString(subdevice ? subdevice->getXmlId() : referredXmlId))});
        if (subdevice)
            appendProperties(row, subdevice);
    }

    QStandardItem* plugins = textItem(pluginInfoLabel);
    parent->appendRow(plugins);
    // Without plug-in information, the "Plugin Info" row stays childless.
    if (const auto& pluginInfo = type->getPluginInfo()) {
        for (const auto& [kind, library] : *pluginInfo)
            plugins->appendRow({textItem(toQString(kind)), valueItem(type)});
    }

    QStandardItem* guiInfo = textItem(guiInfoLabel);
    parent->appendRow(guiInfo);
    for (const char* label : {"Name", "Detailed", "Icon"})
        guiInfo->appendRow({textItem(label), valueItem(type)});
}

QString PropertiesTreeModel::valueText(const QModelIndex& index) {
    const DeviceTypePtr type = DeviceTypeWrapper::fromVariant(index.data(Qt::DisplayRole)).deviceType();
    if (!type)
        return QString();
    // The row label lives in column 0. The parent label selects the branch: for example, the value
    // next to "simulation" under "Plugin Info" shows that kind's library name.
    const QString label = index.sibling(index.row(), 0).data().toString();
    const QString parentLabel = index.parent().data().toString();

    if (parentLabel == pluginInfoLabel) {
        const auto& pluginInfo = type->getPluginInfo();
        return pluginInfo ? toQString(pluginInfo->getPluginLibraryName(project::toXmlString(label))) : QString();
    }
    if (parentLabel == guiInfoLabel) {
        const auto& guiInfo = type->guiInfo();
        if (label == "Name")
            return toQString(guiInfo.displayName);
        if (label == "Detailed")
            return toQString(guiInfo.detailedText);
        if (label == "Icon")
            return pathText(guiInfo.iconFile);
        return QString();
    }
    // Rows under a "Subdevice" row also fall through to here. Their wrapper holds the sub-device,
    // so "XmlId" shows the sub-device's own id.
    if (label == "XmlId")
        return toQString(type->getXmlId());
    if (label == "Path")
        return pathText(type->getDirectory());
    if (label == "Filename")
        return pathText(type->getFileName());
    if (label == "Toplevel")
        return type->isTopLevel() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

} // namespace designer
} // namespace device
} // namespace wirebench
