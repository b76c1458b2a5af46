/*
 * Implements a QTranslator that looks texts up in a shared catalogue for one language. Each setter
 * and getter holds the mutex. translate copies the catalogue and the language under the lock and
 * then looks up outside it, so a catalogue swapped in the meantime stays alive through the copied
 * shared pointer.
 */
#include "Translator.h"

#include <orvek/qt/translation/Container.h>

namespace orvek {
namespace qt {
namespace translation {

Translator::Translator() = default;

Translator::~Translator() = default;

void Translator::setCatalogue(std::shared_ptr<const Container> catalogue) {
    QMutexLocker lock(&mutex_);
    catalogue_ = std::move(catalogue);
}

std::shared_ptr<const Container> Translator::catalogue() const {
    QMutexLocker lock(&mutex_);
    return catalogue_;
}

void Translator::setLanguage(const QString& language) {
    QMutexLocker lock(&mutex_);
    language_ = language;
}

QString Translator::language() const {
    QMutexLocker lock(&mutex_);
    return language_;
}

// The disambiguation and the plural count are ignored; the lookup uses only the context, the
// source text and the language.
QString Translator::translate(const char* context, const char* sourceText, const char*, int) const {
    std::shared_ptr<const Container> catalogue;
    QString language;
    {
        QMutexLocker lock(&mutex_);
        catalogue = catalogue_;
        language = language_;
    }
    // A null QString tells Qt that no translation exists, so Qt shows the source text.
    if (!catalogue || !sourceText)
        return QString();
    return catalogue->translate(QString::fromUtf8(context), QString::fromUtf8(sourceText), language);
}

bool Translator::isEmpty() const {
    QMutexLocker lock(&mutex_);
    return !catalogue_ || catalogue_->isEmpty();
}

} // namespace translation
} // namespace qt
} // namespace orvek
