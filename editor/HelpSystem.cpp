/*
 * Reads the help-context map into two tables, one from help id to context number and one from
 * context number to page, and opens pages through one replaceable opener. helpAction and showHelp
 * set the current context, which the help action's trigger later shows. showHelp(int) checks the
 * current language's contents page and hands it to showHtmlHelp. showHtmlHelp asks pageOfContext
 * for the context's own page and falls back to the contents.
 */
#include <editor/HelpSystem.h>

#include <editor/Actions.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QUrl>

namespace wirebench {

namespace {

// Empty until setHelpOpener is called; an empty opener tests false below, so the desktop opens the
// page.
HelpOpener& currentOpener() {
    static HelpOpener opener;
    return opener;
}

/// A context number as the map writes it: a decimal number, else 0.
int contextNumber(const QString& text) {
    // Example: "1000" gives 1000; "12a" and "" give 0, which load then skips.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Without the setting, "../help" is used, resolved against the working directory.
QString helpFolder() { return QSettings().value("helpdir", "../help").toString(); }

} // namespace

bool showHtmlHelp(const QUrl& page) {
    if (const HelpOpener& opener = currentOpener())
        return opener(page);
    return QDesktopServices::openUrl(page);
}

bool showHtmlHelp(QWidget*, const QString& helpFile, bool byContext, int contextId) {
    QUrl page;
    // Without the instance, only the file itself opens, whatever the mode.
    if (byContext && HelpSystem::_impl)
        page = HelpSystem::_impl->pageOfContext(contextId, QFileInfo(helpFile).absolutePath());
    // Also reached when the context has no page or its page's file is missing.
    if (page.isEmpty())
        page = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    return showHtmlHelp(page);
}

HelpOpener setHelpOpener(HelpOpener opener) {
    HelpOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

HelpSystem* HelpSystem::_impl = nullptr;

void HelpSystem::init(int) { _impl = new HelpSystem(); }

void HelpSystem::done() {
    delete _impl;
    _impl = nullptr;
}

HelpSystem& HelpSystem::singleton() { return *_impl; }

// load runs before any caller can ask for the action, so the map is complete from the start.
HelpSystem::HelpSystem() : helpAction_(new QAction(this)) {
    load();
    helpAction_->setIcon(QIcon(":/wirebench_lib/icons/helptopic16.png"));
    connect(helpAction_, &QAction::triggered, this, &HelpSystem::on_helpAction_triggered);
    connect(Actions::singleton().helpContentsAction, &QAction::triggered, this,
            &HelpSystem::on_showHelpContents_triggered);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &HelpSystem::translate);
    translate();
}

HelpSystem::~HelpSystem() = default;

void HelpSystem::load() {
    QFile file(helpFolder() + QDir::separator() + "helpcontext.xml");
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    if (!document.setContent(&file))
        return;
    // Topics are found at any depth; their entries are only their direct child elements.
    const QDomNodeList topics = document.elementsByTagName("topic");
    for (int i = 0; i < topics.count(); ++i) {
        const QDomElement topic = topics.at(i).toElement();
        const QString id = topic.attribute("id");
        for (QDomElement child = topic.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            QString key;
            // A topic without id maps "main" to the empty key and "sub" to "/name".
            if (child.tagName() == "main") {
                key = id;
            } else if (child.tagName() == "sub") {
                const QString name = child.attribute("name");
                if (name.isEmpty())
                    continue;
                key = id + "/" + name;
            } else {
                continue;
            }
            const int value = contextNumber(child.attribute("value"));
            // Zero, negative and non-numeric values are dropped together with their page.
            if (value <= 0)
                continue;
            helpMap_.insert(key, value);
            if (child.hasAttribute("page"))
                pages_.insert(value, child.attribute("page"));
        }
    }
}

QAction* HelpSystem::helpAction(QString helpId) {
    currentContext_ = helpMap_.value(helpId, 0);
    const int bar = helpId.indexOf('|');
    // Example: "plot|bar/axis" has no exact entry and is cut to "plot/axis"; "plot|bar" becomes
    // "plot"; in "a/b|c" the slash comes before the bar, so nothing is cut and the second lookup
    // also gives 0.
    if (currentContext_ == 0 && bar >= 0) {
        const int slash = helpId.indexOf('/');
        if (slash < 0)
            helpId.truncate(bar);
        else if (slash > bar)
            helpId.remove(bar, slash - bar);
        currentContext_ = helpMap_.value(helpId, 0);
    }
    helpAction_->setEnabled(currentContext_ != 0);
    return helpAction_;
}

void HelpSystem::showHelp(const QString& helpId) {
    // Exact lookup only; the "|variant" reduction of helpAction does not apply here.
    currentContext_ = helpMap_.value(helpId, 0);
    showHelp(currentContext_);
}

void HelpSystem::setMainWindow(QWidget* window) { mainWindow_ = window; }

QString HelpSystem::pageFolder() {
    // The language the user interface shows now: the stored setting follows it only when the program ends.
    const QString language = orvek::qt::translation::Manager::singleton().currentLanguage();
    const QString folder = helpFolder() + QDir::separator() + language;
    // A language without help pages of its own (the system's "C" among them) reads the English ones.
    const QString english = helpFolder() + QDir::separator() + "en";
    // English is used only when it has a contents page; otherwise the language folder is returned
    // even when missing, and showHelp reports it.
    if (!QFileInfo::exists(folder + QDir::separator() + "index.html") &&
        QFileInfo::exists(english + QDir::separator() + "index.html"))
        return english;
    return folder;
}

QString HelpSystem::contentsPage() { return pageFolder() + QDir::separator() + "index.html"; }

void HelpSystem::showHelp(int context) {
    const QString contents = contentsPage();
    if (!QFileInfo::exists(contents)) {
        orvek::qt::MessageBox::critical(nullptr, tr("Help file not found"),
                                        tr("The help file could not be found in the file system: %1").arg(contents));
        return;
    }
    // Contexts above 0 open by context, with the page sought in the contents page's folder, which
    // is the current language's folder.
    if (!showHtmlHelp(mainWindow_, contents, context > 0, context))
        orvek::qt::MessageBox::warning(
            nullptr, tr("Help viewer not found"),
            tr("No program to show the help pages was found on this system. The help is in the file %1.")
                .arg(QDir::toNativeSeparators(QFileInfo(contents).absoluteFilePath())));
}

QUrl HelpSystem::pageOfContext(int context, const QString& folder) const {
    QString page = pages_.value(context);
    if (page.isEmpty())
        return QUrl();
    QString anchor;
    const int hash = page.indexOf('#');
    // Example: "a.html#x" gives the page "a.html" and the anchor "x"; "#x" leaves an empty page.
    if (hash >= 0) {
        anchor = page.mid(hash + 1);
        page.truncate(hash);
    }
    const QString path = QDir(folder).filePath(page);
    // A context without a page of its own in this language shows the contents.
    if (page.isEmpty() || !QFileInfo::exists(path))
        return QUrl();
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

void HelpSystem::on_helpAction_triggered() { showHelp(currentContext_); }

void HelpSystem::on_showHelpContents_triggered() { showHelp(0); }

// Called once by the constructor and again on each language change.
void HelpSystem::translate() { helpAction_->setText(tr("&Help")); }

} // namespace wirebench
