#pragma once

#include <plugin/gui/DeviceInterface.h>
#include <plugin/gui/PluginWidget.h>

#include <QList>

namespace plugin {
namespace gui {

/// Base of every editor-side widget of a device (its dialog, a tool bar, ...): a plug-in widget
/// built on the device's delegate and a parent. Its texts, help and language come from the
/// delegate's editor-side callback (without one: the text unchanged, no help, an empty language
/// name); its values, connection and device operations through the device interface. The
/// editor calls translate right after creating it and on language changes, and passes on the
/// device's connection events, messages and value histories.
class DeviceWidget : public PluginWidget, public DeviceInterface {
    Q_OBJECT

public:
    explicit DeviceWidget(DeviceDelegate& delegate, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());
    ~DeviceWidget() override;

    QString trans(const QString& text) const override;
    QAction* helpAction(const QString& context) const override;
    QString currentLanguage() const override;

    /// The context-menu actions for an entry of the component library that belongs to the
    /// device (its name and id, and whether it is the device itself). Here: none.
    virtual QList<QAction*> libraryActions(const QString& entryName, const QString& entryId, bool deviceEntry);

    using DeviceInterface::update;
    using PluginWidget::update;
};

} // namespace gui
} // namespace plugin
