#pragma once

#include <QMutex>
#include <QString>
#include <QTranslator>

#include <memory>

namespace orvek {
namespace qt {
namespace translation {

class Container;

/// Serves a catalogue of the user interface to Qt's translation functions in one language.
///
/// Threads: QCoreApplication::translate calls translate on any thread; the catalogue and the
/// language are swapped on the GUI thread. Both are guarded by mutex_.
class Translator : public QTranslator {
public:
    Translator();
    ~Translator() override;

    void setCatalogue(std::shared_ptr<const Container> catalogue);
    std::shared_ptr<const Container> catalogue() const;
    void setLanguage(const QString& language);
    QString language() const;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    mutable QMutex mutex_;
    std::shared_ptr<const Container> catalogue_;
    QString language_;
};

} // namespace translation
} // namespace qt
} // namespace orvek
