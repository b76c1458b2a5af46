#pragma once

// What a widget asks the editor about texts, help and language, with the answers it falls back
// on when its delegate has no editor-side callback.

#include <plugin/gui/PluginCallback.h>

#include <QString>

namespace plugin {
namespace gui {
namespace detail {

inline QString trans(const PluginCallback* editor, const QString& text) {
    return editor ? editor->trans(text) : text;
}

inline QAction* helpAction(const PluginCallback* editor, const QString& context) {
    return editor ? editor->helpAction(context) : nullptr;
}

inline QString currentLanguage(const PluginCallback* editor) {
    return editor ? editor->currentLanguage() : QString();
}

} // namespace detail
} // namespace gui
} // namespace plugin
