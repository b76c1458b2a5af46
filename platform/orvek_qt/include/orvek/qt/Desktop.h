#pragma once

#include <QUrl>

#include <functional>

namespace orvek {
namespace qt {

/// Hands a URL (a web page, or a local file or folder) to the desktop's viewer; false when that fails. Every such
/// hand-over of the editor's plug-ins goes through here, so that tests see what would open instead of opening it.
bool openUrl(const QUrl& url);

/// What openUrl does; the default runs QDesktopServices::openUrl.
using UrlOpener = std::function<bool(const QUrl& url)>;
/// Replaces what openUrl does (an empty opener restores the default) and gives the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace qt
} // namespace orvek
