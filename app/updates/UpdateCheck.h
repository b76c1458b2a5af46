#pragma once

#include <orvek/core/Version.h>

#include <QNetworkReply>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace vanview {

/// Asks the package server whether a newer installer of the GUI program exists: fetches the server's
/// directory listing over HTTP, picks the installer of the highest version with the running major
/// version and tells the user in a message box (through orvek::qt::MessageBox).
///
/// The listing's address is the setting "update/listingAddress" (default defaultListingAddress()).
/// Installer names come from the server, so they are escaped before they go into the rich-text box.
///
/// Threads: GUI thread only; the request runs asynchronously in the network access manager. A second
/// check started before the first reply arrives sends a second request; each reply is evaluated alone.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    /// The settings key of the listing's address.
    static const char* const listingAddressKey;
    /// The listing's address when the setting is absent.
    static QString defaultListingAddress();
    /// The version of the running program.
    static orvek::core::Version runningVersion();

    /// The installer with the highest version found in a listing.
    struct Offer {
        orvek::core::Version version; ///< 0.0.0 when the listing names no readable installer
        QString installer;            ///< the installer's file name, empty when none was found
    };

    explicit UpdateCheck(QObject* parent = nullptr);

    /// The listing's address from the settings, ending in "/".
    static QString listingAddress();

    /// Searches a listing for installer names of the given major version ("VantroView-<major>.N.N-amd64.exe")
    /// and gives the one of the highest version; of equal versions the first one found wins.
    static Offer bestInstaller(const QString& listing, int major);

    /// The rich text offering an installer for download from the listing's address.
    static QString offerText(const QString& listingAddress, const QString& installer);

public slots:
    /// Starts a check.
    void on_update_triggered();
    /// Evaluates a finished reply and shows the result.
    void on_networkManager_replyFinished(QNetworkReply* reply);
    /// Reports a failed request.
    void on_reply_error(QNetworkReply::NetworkError code);

private:
    QNetworkAccessManager* networkManager_ = nullptr; ///< made on the first check, kept for later ones
};

} // namespace vanview
