#pragma once

#include <plugin/gui/UnitDialog.h>

#include <orvek/qt/log/Log.h>

#include <QString>

class QPushButton;
class QTabWidget;

namespace orvek::qt::log {
class View;
}

namespace luascriptui {

class Config;
class ScriptEditor;

/// The dialog of the Lua script unit: the pages "Configuration" (the number of visible inputs and outputs, the
/// switches "deterministic" and "usejit"), "Script editor" (which writes the input "script" when the user saves)
/// and "Log" (the script's print output during a run, with "Clear").
///
/// During a run, update shows each value of the state variable "luaOutput" as a line of the log, the newest
/// "script", "deterministic" and "usejit", and the visible port counts; a saved script that differs from the one
/// seen last asks the running unit to load it again (state variable "scriptChanged").
class Lua : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    explicit Lua(plugin::gui::UnitDelegate& delegate);
    ~Lua() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    Config* config() const { return config_; }
    ScriptEditor* scriptEditor() const { return scriptEditor_; }

private slots:
    void on_config_deterministicToggled(bool checked);
    void on_config_enableJitToggled(bool checked);
    void on_scriptEditor_scriptEdited(const QString& script);
    void on_clearLogPb_clicked();

private:
    QTabWidget* tabs_;
    Config* config_;
    ScriptEditor* scriptEditor_;
    QPushButton* clearLogPb_;
    orvek::qt::log::Log log_;
    QString script_;
    QWidget* logPage_;
    orvek::qt::log::View* logView_;
};

} // namespace luascriptui
