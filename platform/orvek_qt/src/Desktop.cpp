/*
 * Opens URLs through a replaceable UrlOpener: openUrl uses the installed one when set and
 * otherwise QDesktopServices, and setUrlOpener swaps it and returns the previous one.
 */
#include <orvek/qt/Desktop.h>

#include <QDesktopServices>

namespace orvek {
namespace qt {

namespace {

UrlOpener& currentOpener() {
    static UrlOpener opener;
    return opener;
}

} // namespace

bool openUrl(const QUrl& url) {
    if (const UrlOpener& opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

} // namespace qt
} // namespace orvek
