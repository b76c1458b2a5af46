/*
 * Holds translations in three nested maps keyed by context, source text and language, and answers
 * every lookup with a null QString when any level is missing. insert() never stores a null text,
 * so contains() and tr() can read a null result as "no translation". add() merges another
 * container without overwriting entries already present. tr() and the one-argument contains() use
 * the null context and the Manager singleton's current language.
 */
#include <orvek/qt/translation/Container.h>

#include <orvek/qt/translation/Manager.h>

#include <QSet>

namespace orvek {
namespace qt {
namespace translation {

Container::Container() = default;

Container::~Container() = default;

bool Container::contains(const QString& text) const {
    return contains(QString(), text, Manager::singleton().currentLanguage());
}

QString Container::tr(const QString& text, bool sourceWhenMissing) const {
    const QString translation = translate(QString(), text, Manager::singleton().currentLanguage());
    if (!translation.isNull())
        return translation;
    // With sourceWhenMissing false the result is null, which a caller can tell apart from a stored
    // empty translation because insert() turned that into "".
    return sourceWhenMissing ? text : QString();
}

// Each level uses constFind, so a lookup never adds keys; a known context with an unknown text
// returns null at the second step.
QString Container::translate(const QString& context, const QString& text, const QString& language) const {
    const auto texts = contexts_.constFind(context);
    if (texts == contexts_.constEnd())
        return QString();
    const auto languages = texts->constFind(text);
    if (languages == texts->constEnd())
        return QString();
    const auto translation = languages->constFind(language);
    return translation == languages->constEnd() ? QString() : *translation;
}

bool Container::contains(const QString& context, const QString& text, const QString& language) const {
    return !translate(context, text, language).isNull();
}

void Container::insert(const QString& context, const QString& text, const QString& language,
                       const QString& translation) {
    // A stored translation is never the null text: translate() tells "none" by it.
    contexts_[context][text][language] = translation.isNull() ? QString("") : translation;
}

void Container::add(const Container& other) {
    for (auto context = other.contexts_.constBegin(); context != other.contexts_.constEnd(); ++context) {
        Texts& texts = contexts_[context.key()];
        for (auto text = context->constBegin(); text != context->constEnd(); ++text) {
            Languages& languages = texts[text.key()];
            for (auto language = text->constBegin(); language != text->constEnd(); ++language) {
                // Entries already here win: adding A and then B keeps A's translation for any
                // context, text and language both hold.
                if (!languages.contains(language.key()))
                    languages.insert(language.key(), language.value());
            }
        }
    }
}

QStringList Container::languages() const {
    QSet<QString> found;
    for (const Texts& texts : contexts_)
        for (const Languages& languages : texts)
            for (auto language = languages.constBegin(); language != languages.constEnd(); ++language)
                found.insert(language.key());
    // QSet order is unspecified, so the list is sorted to give a stable result.
    QStringList result = found.values();
    result.sort();
    return result;
}

// Counts stored translations, not source texts: one text in three languages counts 3.
int Container::size() const {
    int count = 0;
    for (const Texts& texts : contexts_)
        for (const Languages& languages : texts)
            count += languages.size();
    return count;
}

} // namespace translation
} // namespace qt
} // namespace orvek
