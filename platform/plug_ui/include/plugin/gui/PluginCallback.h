#pragma once

#include <plugin/simulation/DataCallback.h>

class QAction;
class QIcon;
class QString;

namespace plugin {
namespace gui {

/// The editor side of an editor-side plug-in object: beyond the value access of DataCallback
/// (which here means editing the project: writes become undoable edits), the translations, help,
/// icon, language and files of the plug-in's type.
///
/// Slot order is part of the binary contract: destructor, DataCallback's nineteen operations,
/// then these in the order declared.
class PluginCallback : public ::plugin::simulation::DataCallback {
public:
    PluginCallback() = default;
    PluginCallback(const PluginCallback&) = default;
    PluginCallback(PluginCallback&&) = default;
    PluginCallback& operator=(const PluginCallback&) = default;
    PluginCallback& operator=(PluginCallback&&) = default;
    ~PluginCallback() override;

    /// The text translated for the plug-in's type into the current language.
    virtual QString trans(const QString& text) const = 0;
    /// The action that shows the help of the plug-in's type for a help context (empty: the
    /// type's page); null when there is none.
    virtual QAction* helpAction(const QString& context) const = 0;
    /// The icon of the plug-in's type.
    virtual QIcon icon() const = 0;
    /// The name of the current user interface language.
    virtual QString currentLanguage() const = 0;
    /// The directory of the plug-in description of the type.
    virtual QString basePath() const = 0;
};

} // namespace gui
} // namespace plugin
