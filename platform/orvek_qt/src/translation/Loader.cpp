/*
 * Reads a translation catalogue from an XML file into a new Container, which becomes the Loader's
 * container only when the whole file reads without error. load() finds the <prefix:translations>
 * element either as the document element or among its children and hands the reader to
 * CatalogueReader, which walks contexts and messages and inserts each message's translations.
 * Element names are built from Manager's elementPrefix and compared as qualified names. Structural
 * faults are thrown as Failure and caught in load(), while XML syntax faults stay in the stream
 * reader and are reported after reading to the end; either way load() returns false with error_
 * set.
 */
#include <orvek/qt/translation/Loader.h>

#include <orvek/qt/translation/Container.h>
#include <orvek/qt/translation/Manager.h>

#include <QFile>
#include <QXmlStreamReader>

namespace orvek {
namespace qt {
namespace translation {

namespace {

/// A catalogue that does not read: the message that says where and why.
struct Failure {
    QString message;
};

/// Reads one catalogue element with a reader that stands on its start element.
class CatalogueReader {
public:
    // The reader, path and container are held by reference, so this object must not outlive them;
    // load() builds and uses it within one statement.
    CatalogueReader(QXmlStreamReader& xml, const QString& path, const QString& prefix, Container& container)
        : xml_(xml), path_(path), container_(container), context_(prefix + ":context"),
          message_(prefix + ":message"), source_(prefix + ":source"), translation_(prefix + ":translation"),
          nameAttribute_(prefix + ":name"), langAttribute_(prefix + ":lang") {}

    // Children of the catalogue are either <prefix:context> elements, whose name attribute becomes
    // the context of each message inside, or messages directly under the catalogue, which get the
    // null context.
    void readCatalogue() {
        while (xml_.readNextStartElement()) {
            if (xml_.qualifiedName() == context_) {
                const QString name = xml_.attributes().value(nameAttribute_).toString();
                // readNextStartElement returns false at the context's end tag, so this loop
                // consumes exactly the context's children.
                while (xml_.readNextStartElement())
                    readMessage(name);
            } else {
                readMessage(QString());
            }
        }
    }

private:
    void readMessage(const QString& context) {
        if (xml_.qualifiedName() != message_)
            fail(QStringLiteral("unexpected element <%1>").arg(xml_.qualifiedName()));
        // Position is taken at the message's start tag so a missing-source error points at the
        // message rather than its end.
        const qint64 line = xml_.lineNumber();
        const qint64 column = xml_.columnNumber();
        QString source;
        bool hasSource = false;
        QList<QPair<QString, QString>> translations;
        // A later <source> replaces an earlier one; translations keep their order, so two for one
        // language leave the last in the container, since insert() overwrites.
        while (xml_.readNextStartElement()) {
            if (xml_.qualifiedName() == source_) {
                source = xml_.readElementText();
                hasSource = true;
            } else if (xml_.qualifiedName() == translation_) {
                const QString language = xml_.attributes().value(langAttribute_).toString();
                if (language.isEmpty())
                    fail(QStringLiteral("<%1> without %2").arg(translation_, langAttribute_));
                translations.append(qMakePair(language, xml_.readElementText()));
            } else {
                fail(QStringLiteral("unexpected element <%1>").arg(xml_.qualifiedName()));
            }
        }
        // readNextStartElement also stops on a syntax error; the message is then dropped and
        // load() reports the reader's error.
        if (xml_.hasError())
            return; // the reader's own message is reported
        if (!hasSource)
            throw Failure{QStringLiteral("%1:%2:%3: <%4> without <%5>")
                              .arg(path_)
                              .arg(line)
                              .arg(column)
                              .arg(message_, source_)};
        // Inserting only after the whole message has read means a failing message adds none of its
        // translations.
        for (const auto& translation : translations)
            container_.insert(context, source, translation.first, translation.second);
    }

    // Reports the reader's current position, which is the offending element or attribute.
    [[noreturn]] void fail(const QString& what) const {
        throw Failure{
            QStringLiteral("%1:%2:%3: %4").arg(path_).arg(xml_.lineNumber()).arg(xml_.columnNumber()).arg(what)};
    }

    QXmlStreamReader& xml_;
    const QString& path_;
    Container& container_;
    const QString context_;
    const QString message_;
    const QString source_;
    const QString translation_;
    const QString nameAttribute_;
    const QString langAttribute_;
};

} // namespace

Loader::Loader() = default;

Loader::~Loader() = default;

bool Loader::load(const QString& path) {
    error_.clear();
    // Reset first so a failed load leaves no container from an earlier call.
    container_.reset();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Cannot read translation file \"%1\": %2").arg(path, file.errorString());
        return false;
    }

    // With the default prefix "tr" the names become "tr:translations", "tr:message", "tr:source"
    // and so on.
    const QString prefix = Manager::singleton().elementPrefix;
    const QString catalogueName = prefix + ":translations";
    // Filled separately and moved into container_ only at the end, so a failure never exposes a
    // half-read catalogue.
    auto container = std::make_shared<Container>();
    QXmlStreamReader xml(&file);
    // Names are matched as written, so files need not declare the prefixes.
    xml.setNamespaceProcessing(false);
    try {
        // An empty or malformed document skips this and is caught by the hasError() check below.
        if (xml.readNextStartElement()) {
            if (xml.qualifiedName() == catalogueName) {
                CatalogueReader(xml, path, prefix, *container).readCatalogue();
            } else {
                // The catalogue of a unit or device-type file stands among the document element's children.
                bool found = false;
                while (xml.readNextStartElement()) {
                    // Only the first catalogue child is read; any later one is skipped like the
                    // other elements.
                    if (!found && xml.qualifiedName() == catalogueName) {
                        CatalogueReader(xml, path, prefix, *container).readCatalogue();
                        found = true;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            }
        }
        // Reads to the end, so that a fault after the catalogue is found too.
        while (!xml.atEnd())
            xml.readNext();
    } catch (const Failure& failure) {
        error_ = QStringLiteral("Error in translation file %1").arg(failure.message);
        return false;
    }
    // Covers syntax errors seen while reading the catalogue or in the trailing read to the end.
    if (xml.hasError()) {
        error_ = QStringLiteral("Error in translation file %1:%2:%3: %4")
                     .arg(path)
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(xml.errorString());
        return false;
    }
    container_ = std::move(container);
    return true;
}

} // namespace translation
} // namespace qt
} // namespace orvek
