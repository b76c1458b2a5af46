/*
 * Keeps the application's single translation state: a language list with codes and display names,
 * and one merged interface catalogue handed to a Translator. load() reads the list, looks up each
 * named catalogue first beside the list and then in the added search paths, and merges every
 * catalogue that loads; catalogues that are missing or fail only produce warnings. setLanguage()
 * switches the Translator's language, reinstalls it in the running application and emits
 * languageChanged(). Container::tr() and Loader read the current language and element prefix
 * through singleton().
 */
#include <orvek/qt/translation/Manager.h>

#include "Translator.h"

#include <orvek/qt/translation/Container.h>
#include <orvek/qt/translation/Loader.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtDebug>

namespace orvek {
namespace qt {
namespace translation {

namespace {

// codes and fullNames run in parallel: entry i of each comes from the same <language> element.
struct ListContent {
    QStringList codes;
    QStringList fullNames;
    QStringList catalogues;
};

/// Reads a language list; false with `error` set when it does not read.
bool readLanguageList(const QString& path, const QString& prefix, ListContent& content, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read language list \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamReader xml(&file);
    xml.setNamespaceProcessing(false);
    const auto fail = [&](const QString& what) {
        error = QStringLiteral("Error in language list %1:%2:%3: %4")
                    .arg(path)
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber())
                    .arg(what);
        return false;
    };
    if (!xml.readNextStartElement())
        return fail(xml.hasError() ? xml.errorString() : QStringLiteral("no document element"));
    // With the default prefix the document element must be <tr:languages>.
    if (xml.qualifiedName() != prefix + ":languages")
        return fail(QStringLiteral("the document element is <%1>, not <%2:languages>").arg(xml.qualifiedName(), prefix));
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.qualifiedName() == prefix + ":language") {
            const QString code = attributes.value(prefix + ":code").toString();
            if (code.isEmpty())
                return fail(QStringLiteral("<%1:language> without %1:code").arg(prefix));
            const QString name = attributes.value(prefix + ":name").toString();
            content.codes.append(code);
            // A language without a name shows its code, which also keeps fullNames the same length
            // as codes.
            content.fullNames.append(name.isEmpty() ? code : name);
        } else if (xml.qualifiedName() == prefix + ":catalogue") {
            const QString catalogue = attributes.value(prefix + ":file").toString();
            if (catalogue.isEmpty())
                return fail(QStringLiteral("<%1:catalogue> without %1:file").arg(prefix));
            content.catalogues.append(catalogue);
        } else {
            return fail(QStringLiteral("unexpected element <%1>").arg(xml.qualifiedName()));
        }
        // Any content inside a language or catalogue element is ignored.
        xml.skipCurrentElement();
    }
    // Reads to the end so a syntax error after the last element still fails the list.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return fail(xml.errorString());
    return true;
}

} // namespace

Manager::Manager() : elementPrefix(QStringLiteral("tr")), translator_(std::make_unique<Translator>()) {}

Manager::~Manager() = default;

Manager& Manager::singleton() {
    // Function-local static: built on first use and shared by all callers.
    static Manager manager;
    return manager;
}

void Manager::addTranslatorSearchPath(const QString& path) {
    if (!path.isEmpty())
        searchPaths_.append(path);
}

bool Manager::load(const QFileInfo& languageList) {
    error_.clear();
    ListContent content;
    // On a list error nothing changes: codes, names and the current catalogue stay as they were.
    if (!readLanguageList(languageList.filePath(), elementPrefix, content, error_))
        return false;

    // The list's own folder is searched first, then the added paths in the order they were added;
    // the first existing file wins.
    QStringList folders{languageList.absolutePath()};
    folders.append(searchPaths_);
    auto catalogue = std::make_shared<Container>();
    for (const QString& name : content.catalogues) {
        QString found;
        for (const QString& folder : folders) {
            const QString candidate = QDir(folder).filePath(name);
            if (QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty()) {
            qWarning().noquote() << QStringLiteral("Translation catalogue \"%1\" named in \"%2\" not found in %3")
                                        .arg(name, languageList.filePath(), folders.join(QStringLiteral(", ")));
            continue;
        }
        Loader loader;
        if (!loader.load(found)) {
            qWarning().noquote() << loader.currentError();
            continue;
        }
        // add() keeps existing entries, so where catalogues clash the one listed earlier wins.
        catalogue->add(*loader.container());
    }

    // State is replaced only after every catalogue has been tried, and load() returns true even if
    // none of them loaded.
    codes_ = content.codes;
    fullNames_ = content.fullNames;
    translator_->setCatalogue(std::move(catalogue));
    return true;
}

void Manager::setLanguage(const QString& language) {
    translator_->setLanguage(language);
    installTranslator();
    emit languageChanged();
}

QString Manager::currentLanguage() const { return translator_->language(); }

std::shared_ptr<const Container> Manager::interfaceCatalogue() const { return translator_->catalogue(); }

void Manager::installTranslator() {
    // Without an application object there is nothing to install into, and installed_ stays
    // unchanged.
    if (!QCoreApplication::instance())
        return;
    // Installing again sends the application's widgets a LanguageChange event.
    if (installed_)
        QCoreApplication::removeTranslator(translator_.get());
    QCoreApplication::installTranslator(translator_.get());
    installed_ = true;
}

} // namespace translation
} // namespace qt
} // namespace orvek
