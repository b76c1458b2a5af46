// What the pages of the robot device's dialog share.

#include "Page.h"

#include "Commands.h"

#include <orvek/qt/log/View.h>

namespace vantroui {

Page::Page(plugin::gui::DeviceDelegate& delegate, QWidget* parent, const QString& name)
    : DeviceWidget(delegate, parent) {
    // The name is set on the page widget itself, so a lookup by object name finds the page.
    setObjectName(name);
}

Page::~Page() = default;

LogPage::LogPage(plugin::gui::DeviceDelegate& delegate, QWidget* parent, const QString& name,
                 const QString& helpContext)
    : Page(delegate, parent, name) {
    logView_ = new orvek::qt::log::View(&log_, this);
    logView_->setObjectName(QStringLiteral("logView"));
    // The help context picks which help the view's action opens.
    logView_->setHelpAction(helpAction(helpContext));
}

LogPage::~LogPage() = default;

QWidget* LogPage::logView() const { return logView_; }

// Every entry goes in as a plain entry.
void LogPage::log(const QString& text) { log_.postLog(text, orvek::qt::log::Log::Plain); }

// The text comes from textOf, the same conversion the laser page applies to command answers.
void LogPage::log(const orvek::core::Variant& value) { log(textOf(value)); }

void LogPage::logEmptyLine() { log_.postEmptyLine(); }

} // namespace vantroui
