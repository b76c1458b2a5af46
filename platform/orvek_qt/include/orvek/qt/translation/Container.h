#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace orvek {
namespace qt {
namespace translation {

/// One translation catalogue: for texts under a context, their translations by language code
/// ("de", "en", ...). Catalogues of unit and device types and the global unit catalogue use the
/// empty context; the catalogues of the user interface use the class names of the widgets ("wirebench::Actions").
///
/// `contains` and `tr` answer in the translation manager's current language (Manager::currentLanguage);
/// `translate` takes the language as an argument.
///
/// Threads: a catalogue is filled (loaded, merged) on one thread before it is shared; afterwards it
/// is only read, from any thread.
class Container {
public:
    Container();
    ~Container();

    /// Whether the catalogue holds a translation of the text (empty context) into the current language.
    bool contains(const QString& text) const;
    /// The text (empty context) in the current language. Without a translation: the text itself when
    /// `sourceWhenMissing` is true, otherwise the null text.
    QString tr(const QString& text, bool sourceWhenMissing = true) const;

    /// The translation of the text under the context into the language; the null text when there is none.
    QString translate(const QString& context, const QString& text, const QString& language) const;
    /// Whether there is a translation of the text under the context into the language.
    bool contains(const QString& context, const QString& text, const QString& language) const;

    /// Stores a translation; one stored before for the same context, text and language is replaced.
    void insert(const QString& context, const QString& text, const QString& language, const QString& translation);
    /// Takes over every translation of `other` that this catalogue lacks (same context, text and
    /// language); the translations this catalogue has already stay.
    void add(const Container& other);

    /// The language codes that at least one translation is in, sorted.
    QStringList languages() const;
    /// The number of translations (one per context, text and language).
    int size() const;
    bool isEmpty() const { return size() == 0; }

private:
    /// context -> text -> language -> translation
    using Languages = QHash<QString, QString>;
    using Texts = QHash<QString, Languages>;
    QHash<QString, Texts> contexts_;
};

} // namespace translation
} // namespace qt
} // namespace orvek
