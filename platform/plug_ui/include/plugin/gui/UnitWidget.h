#pragma once

#include <plugin/gui/PluginWidget.h>
#include <plugin/gui/UnitInterface.h>
#include <plugin/plugin/Plugin.h>

namespace plugin {
namespace gui {

/// Base of every editor-side widget of a unit: a plug-in widget built on the unit's delegate.
/// Its texts, help and language come from the delegate's editor-side callback (without one:
/// the text unchanged, no help, an empty language name); its values through the unit
/// interface. The editor calls translate right after creating it, and update (with the
/// histories of the variables it registered) while the project runs.
class UnitWidget : public PluginWidget, public ::plugin::plugin::Plugin, public UnitInterface {
    Q_OBJECT

public:
    explicit UnitWidget(UnitDelegate& delegate, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~UnitWidget() override;

    QString trans(const QString& text) const override;
    QAction* helpAction(const QString& context) const override;
    QString currentLanguage() const override;

    using PluginWidget::update;
    using UnitInterface::update;
};

/// Base of a unit's "dialog" widget, shown in the unit's dialog.
class UnitDialog : public UnitWidget {
    Q_OBJECT

public:
    explicit UnitDialog(UnitDelegate& delegate, QWidget* parent = nullptr);
    ~UnitDialog() override;
};

/// Base of a unit's "schematic" widget, drawn inside the unit's block in the diagram.
class UnitSchematic : public UnitWidget {
    Q_OBJECT

public:
    explicit UnitSchematic(UnitDelegate& delegate, QWidget* parent = nullptr);
    ~UnitSchematic() override;
};

} // namespace gui
} // namespace plugin
