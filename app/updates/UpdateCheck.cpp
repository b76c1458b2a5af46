/*
 * Checks whether a newer installer is available when the user asks. on_update_triggered creates
 * the network manager on first use and requests the listing page from the configured address,
 * tagging the reply with that address. When the reply finishes, bestInstaller picks the highest
 * installer version for the running major version. The user then sees either a download link, if
 * it is newer than the running version, or an up-to-date note. A failed request is reported by
 * on_reply_error alone.
 */
#include <app/updates/UpdateCheck.h>

#include <orvek/qt/MessageBox.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace vanview {

namespace {

// The strings are translated in the main window's context, so they share its catalogue.
QString translated(const char* text) { return QCoreApplication::translate("vanview::MainWindow", text); }

// A dynamic property on each reply, holding the address it was requested from.
const char* const listingProperty = "vanview_listingAddress";

QString title() { return translated("Software update"); }

} // namespace

const char* const UpdateCheck::listingAddressKey = "update/listingAddress";

QString UpdateCheck::defaultListingAddress() { return QStringLiteral("http://packages.orvek.example/windows/vanview/"); }

// 4.0.4: its major version, 4, selects the installers that are considered.
orvek::core::Version UpdateCheck::runningVersion() { return orvek::core::Version(4, 0, 4); }

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent) {}

QString UpdateCheck::listingAddress() {
    QString address = QSettings().value(listingAddressKey, defaultListingAddress()).toString().trimmed();
    // The installer's link is the address directly followed by its name.
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

// Every match is visited, and the next search starts one character after the last match began, so
// overlapping matches are seen too. Only a strictly higher version replaces the best, so the first
// of two equal versions wins. For example, a listing naming 4.0.5 and 4.1.0 installers gives
// 4.1.0. With no match, the default Offer is returned.
UpdateCheck::Offer UpdateCheck::bestInstaller(const QString& listing, int major) {
    // Each "." of the patterns matches any character.
    const QRegularExpression installerPattern(QStringLiteral("VantroView-%1.[0-9]+.[0-9]+-amd64.exe").arg(major));
    const QRegularExpression versionPattern(QStringLiteral("[0-9]+.[0-9]+.[0-9]+"));
    Offer best;
    int from = 0;
    for (QRegularExpressionMatch match = installerPattern.match(listing, from); match.hasMatch();
         match = installerPattern.match(listing, from)) {
        const QString installer = match.captured();
        // The first digit run of the name is the major version. "VantroView-4.1.0-amd64.exe" gives
        // "4.1.0".
        const QString versionText = versionPattern.match(installer).captured();
        qDebug() << installer << versionText;
        const orvek::core::Version version(versionText.toLatin1().toStdString());
        if (version > best.version) {
            best.version = version;
            best.installer = installer;
        }
        from = match.capturedStart() + 1;
    }
    return best;
}

QString UpdateCheck::offerText(const QString& listingAddress, const QString& installer) {
    // Both the link and its visible text are HTML-escaped, because the message is shown as rich
    // text.
    return translated("Update available.") + QStringLiteral("<p>") +
           translated("Click the following link to download the new installer:") + QStringLiteral("<p><a href=\"") +
           (listingAddress + installer).toHtmlEscaped() + QStringLiteral("\">") + installer.toHtmlEscaped() +
           QStringLiteral("</a>");
}

void UpdateCheck::on_update_triggered() {
    // A single manager is made on the first check and reused by every later one.
    if (!networkManager_) {
        networkManager_ = new QNetworkAccessManager(this);
        connect(networkManager_, &QNetworkAccessManager::finished, this,
                &UpdateCheck::on_networkManager_replyFinished);
    }
    const QString address = listingAddress();
    QNetworkReply* reply = networkManager_->get(QNetworkRequest(QUrl(address, QUrl::TolerantMode)));
    // The offer links to the listing this reply came from, even when the setting changed meanwhile.
    reply->setProperty(listingProperty, address);
    connect(reply, &QNetworkReply::errorOccurred, this, &UpdateCheck::on_reply_error);
}

void UpdateCheck::on_networkManager_replyFinished(QNetworkReply* reply) {
    // Deletion is deferred because on_reply_error may also hold this reply, and the reply is still
    // read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return; // reported by on_reply_error
    const QString listing = QString::fromUtf8(reply->readAll());
    qDebug() << listing;

    const Offer offer = bestInstaller(listing, runningVersion().major());
    // An equal or older version, or no installer found at all, leads to the up-to-date message.
    if (offer.version > runningVersion()) {
        orvek::qt::MessageBox::Request request;
        request.icon = QMessageBox::NoIcon;
        request.title = title();
        request.text = offerText(reply->property(listingProperty).toString(), offer.installer);
        request.textFormat = Qt::RichText;
        request.parent = QApplication::activeWindow();
        orvek::qt::MessageBox::show(request);
    } else {
        orvek::qt::MessageBox::information(QApplication::activeWindow(), title(),
                                           translated("This version of Vantro View is up-to-date."));
    }
}

void UpdateCheck::on_reply_error(QNetworkReply::NetworkError code) {
    qDebug() << "UpdateCheck: request failed" << code;
    orvek::qt::MessageBox::information(QApplication::activeWindow(), title(),
                                       translated("Error getting list of available versions from server."));
}

} // namespace vanview
