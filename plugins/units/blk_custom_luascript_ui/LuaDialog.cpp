/*
 * Builds the three-tab dialog and ties it to the unit. The constructor registers the variables it
 * follows, fills the pages from the current inputs, and only then connects their signals, so
 * filling them writes nothing. User actions come back as writeInput calls for script, usejit and
 * deterministic, or as a log clear. update takes the run history, appends every luaOutput value to
 * log_, mirrors the newest inputs into the pages with their signals blocked, and sets
 * scriptChanged when a different script arrives while the unit is running.
 */
#include "LuaDialog.h"

#include "Config.h"
#include "ScriptEditor.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/log/View.h>

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

namespace luascriptui {

namespace {

using orvek::core::Variant;

QString textOf(const Variant& value) { return QString::fromStdString(value.toString()); }

} // namespace

Lua::Lua(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), tabs_(new QTabWidget(this)), config_(new Config(*this, tabs_)),
      scriptEditor_(new ScriptEditor(*this, tabs_)), clearLogPb_(new QPushButton), logPage_(new QWidget(tabs_)),
      logView_(new orvek::qt::log::View(&log_, logPage_)) {
    tabs_->setObjectName(QStringLiteral("tabs"));
    clearLogPb_->setObjectName(QStringLiteral("clear"));
    logView_->setObjectName(QStringLiteral("log"));
    auto* logLayout = new QVBoxLayout(logPage_);
    logLayout->addWidget(logView_, 1);
    logLayout->addWidget(clearLogPb_, 0, Qt::AlignLeft);
    tabs_->addTab(config_, QString());
    tabs_->addTab(scriptEditor_, QString());
    tabs_->addTab(logPage_, QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    // Only luaOutput is registered among the state variables; running is read and scriptChanged is
    // written directly in update.
    getDelegate().registerStateVariable("luaOutput", 20);
    getDelegate().registerInput("script", 1);
    getDelegate().registerInput("usejit", 1);
    getDelegate().registerInput("deterministic", 1);

    // The pages are filled before the connects below, so the toggles this causes write nothing
    // back.
    config_->setDeterministic(readInput("deterministic").toBool());
    config_->setEnableJit(readInput("usejit").toBool());
    // script_ keeps the last script seen, and update compares new history against it.
    script_ = textOf(readInput("script"));
    scriptEditor_->setScript(script_);

    connect(config_, &Config::deterministicToggled, this, &Lua::on_config_deterministicToggled);
    connect(config_, &Config::enableJitToggled, this, &Lua::on_config_enableJitToggled);
    connect(scriptEditor_, &ScriptEditor::scriptEdited, this, &Lua::on_scriptEditor_scriptEdited);
    connect(clearLogPb_, &QPushButton::clicked, this, &Lua::on_clearLogPb_clicked);
    translate();
}

// The log view shows log_, a member, which goes before the widget's children would: take the pages down first.
Lua::~Lua() { delete tabs_; }

void Lua::translate() {
    tabs_->setTabText(0, trans(QStringLiteral("Configuration")));
    tabs_->setTabText(1, trans(QStringLiteral("Script editor")));
    tabs_->setTabText(2, trans(QStringLiteral("Log")));
    clearLogPb_->setText(trans(QStringLiteral("Clear")));
    config_->translate();
    scriptEditor_->translate();
}

void Lua::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // Every value in the history is posted in order, so several prints between two updates all
    // reach the log.
    if (const auto output = bundle.getStateVariableHistory("luaOutput"))
        for (const Variant& value : *output)
            log_.postLog(textOf(value), orvek::qt::log::Log::Plain);

    if (const auto script = bundle.getInputHistory("script")) {
        // Only the newest script counts; blocking the editor keeps showing it from being reported
        // as a save.
        const QString text = textOf(script->last());
        {
            const QSignalBlocker blocker(scriptEditor_);
            scriptEditor_->setScript(text);
        }
        // A saved text arrives here through history and differs from script_, so a running unit
        // gets scriptChanged true; seeing the same text again writes nothing.
        if (text != script_) {
            script_ = text;
            // When the unit is not running, script_ is still updated but nothing is flagged.
            if (readStateVariable("running").toBool())
                writeStateVariable("scriptChanged", Variant(true));
        }
    }

    {
        // Blocking config_ stops the mirrored values from coming back as writeInput calls.
        const QSignalBlocker blocker(config_);
        if (const auto deterministic = bundle.getInputHistory("deterministic"))
            config_->setDeterministic(deterministic->last().toBool());
        if (const auto jit = bundle.getInputHistory("usejit"))
            config_->setEnableJit(jit->last().toBool());
    }

    // The counts are re-read on every update, whatever the bundle holds.
    config_->updateNumInputs();
    config_->updateNumOutputs();
}

// The written value returns through the input history in the next update.
void Lua::on_config_deterministicToggled(bool checked) { writeInput("deterministic", Variant(checked)); }

void Lua::on_config_enableJitToggled(bool checked) { writeInput("usejit", Variant(checked)); }

void Lua::on_scriptEditor_scriptEdited(const QString& script) { writeInput("script", Variant(script.toStdString())); }

void Lua::on_clearLogPb_clicked() { log_.clear(); }

} // namespace luascriptui
