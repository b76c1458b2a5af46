#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QFileInfo;

namespace orvek {
namespace qt {
namespace translation {

class Container;
class Translator;

/// The process-wide translation manager: which languages the system offers, the current language,
/// and the catalogues of the user interface.
///
/// The language list ("translations.xml") names the languages and the catalogue files of the user
/// interface, which are looked for in the list's own folder and then in the search paths, in the
/// order they were added:
///
///     <tr:languages>
///       <tr:language tr:code="en" tr:name="English"/>
///       <tr:language tr:code="de" tr:name="Deutsch"/>
///       <tr:catalogue tr:file="wirebench_lib.xml"/>
///     </tr:languages>
///
/// The catalogues (Loader's format, texts under the class names of the widgets) are merged into
/// one, which a translator installed in the application serves to QObject::tr and
/// QCoreApplication::translate in the current language; texts without a translation stay as they
/// are. Every change of language is announced with languageChanged, which every widget with texts
/// of its own connects to its `translate` slot.
///
/// Threads: the manager is used on the GUI thread; translations are read from any thread.
class Manager : public QObject {
    Q_OBJECT

public:
    static Manager& singleton();
    ~Manager() override;

    /// The prefix of the element and attribute names of catalogue files and language lists ("tr").
    QString elementPrefix;

    /// Appends a folder in which catalogue files are looked for; an empty path is ignored.
    void addTranslatorSearchPath(const QString& path);
    QStringList translatorSearchPaths() const { return searchPaths_; }

    /// Reads the language list and the catalogues it names, replacing those of an earlier load.
    /// False, with nothing changed, when the list cannot be read (currentError tells why). A
    /// catalogue that is missing or does not read is left out with a warning on Qt's debug output.
    bool load(const QFileInfo& languageList);
    /// Why the last load failed; empty after a successful one.
    QString currentError() const { return error_; }

    /// The codes ("en", "de") and full names ("English", "Deutsch") of the languages of the
    /// list, in its order; empty before a successful load.
    QStringList languages() const { return codes_; }
    QStringList fullNames() const { return fullNames_; }

    /// Makes the language current (any code; an empty one means no translation), installs the
    /// translator of the user interface in the application when one exists and emits languageChanged.
    void setLanguage(const QString& language);
    QString currentLanguage() const;
    /// The current language as it is stored in the settings.
    QString currentLanguageString() const { return currentLanguage(); }

    /// The merged catalogues of the user interface; empty before a load.
    std::shared_ptr<const Container> interfaceCatalogue() const;

signals:
    /// The current language was set; texts are to be set again.
    void languageChanged();

private:
    Manager();

    void installTranslator();

    QStringList searchPaths_;
    QStringList codes_;
    QStringList fullNames_;
    QString error_;
    std::unique_ptr<Translator> translator_;
    bool installed_ = false;
};

} // namespace translation
} // namespace qt
} // namespace orvek
