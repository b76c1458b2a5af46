/*
 * Tests UpdateCheck end to end against a local HTTP server. ListingServer answers every request
 * with one fixed status and body. check() points the listing-address setting at that server,
 * triggers one or more checks, and runs events until every box has appeared. It then waits briefly
 * for any extra boxes and returns what the BoxRecorder captured, having already checked that each
 * request used the right path. The UpdateCheckListing tests call bestInstaller and listingAddress
 * directly, with no network involved.
 */
#include "UpdatesTest.h"

#include <app/updates/UpdateCheck.h>

#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

using vanview::UpdateCheck;

namespace {

/// An HTTP server on 127.0.0.1 that answers every request with one fixed response.
class ListingServer {
public:
    // Listens on any free port of 127.0.0.1. Each accepted socket answers on readyRead and is
    // deleted once it disconnects.
    ListingServer(int status, QByteArray body) : status_(status), body_(std::move(body)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    const QStringList& requests() const { return requests_; }

private:
    // Bytes are gathered per socket, because a request may arrive in pieces. The server answers
    // only after the blank line that ends the HTTP header.
    void answer(QTcpSocket* socket) {
        QByteArray& received = pending_[socket];
        received += socket->readAll();
        if (!received.contains("\r\n\r\n"))
            return;
        // Only the request line is recorded, for example "GET /windows/vanview/ HTTP/1.1".
        requests_.append(QString::fromLatin1(received.left(received.indexOf("\r\n"))));
        received.clear();
        const QByteArray reason = status_ == 200 ? "OK" : "Internal Server Error";
        // Content-Length plus "Connection: close" let the client find the end of the body, after
        // which the socket is closed.
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason +
                      "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    QStringList requests_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        updates_test::application();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }

    /// Runs a check against a server answering `status` with `body`; gives the boxes shown.
    QList<orvek::qt::MessageBox::Request> check(int status, const QByteArray& body, int checks = 1) {
        // The server lives only for this call, so every reply must arrive before check returns.
        ListingServer server(status, body);
        // Without the closing "/": the link still has exactly one between directory and installer.
        directory_ = server.address("/windows/vanview");
        QSettings().setValue(UpdateCheck::listingAddressKey, directory_);
        updates_test::BoxRecorder boxes;
        UpdateCheck updateCheck;
        for (int i = 0; i < checks; ++i)
            updateCheck.on_update_triggered();
        // Waits until one box per check has been shown.
        EXPECT_TRUE(updates_test::processEventsUntil([&] { return boxes.boxes().size() >= checks; }));
        // Nothing more arrives for the same replies (a failed request shows its one box only).
        updates_test::processEventsUntil([] { return false; }, 200);
        // Exactly one request is made per check, and its path gains the closing "/" that the
        // setting lacks.
        EXPECT_EQ(server.requests().size(), checks);
        for (const QString& request : server.requests())
            EXPECT_EQ(request, "GET /windows/vanview/ HTTP/1.1");
        return boxes.boxes();
    }

    QString directory_; ///< the listing's address of the last check, without its closing "/"
};

// 4.0.10 beats 4.0.9 because versions compare by number, not by text. 5.0.0 has another major
// version and is not offered.
TEST_F(UpdateCheckTest, OffersTheNewestInstallerOfTheSameMajorVersion) {
    const QByteArray listing = "<html><body>"
                               "<a href=\"VantroView-4.0.9-amd64.exe\">VantroView-4.0.9-amd64.exe</a>\n"
                               "<a href=\"VantroView-4.0.10-amd64.exe\">VantroView-4.0.10-amd64.exe</a>\n"
                               "<a href=\"VantroView-5.0.0-amd64.exe\">VantroView-5.0.0-amd64.exe</a>\n"
                               "<a href=\"VantroView-4.0.3-amd64.exe\">VantroView-4.0.3-amd64.exe</a>\n"
                               "</body></html>";
    const auto boxes = check(200, listing);
    ASSERT_EQ(boxes.size(), 1);
    const auto& box = boxes.first();
    EXPECT_EQ(box.title, "Software update");
    EXPECT_EQ(box.textFormat, Qt::RichText);
    EXPECT_EQ(box.text, "Update available.<p>Click the following link to download the new installer:<p>"
                        "<a href=\"" +
                            directory_ + "/VantroView-4.0.10-amd64.exe\">VantroView-4.0.10-amd64.exe</a>");
}

// Three listings lead to the same "up-to-date" box: one that only holds 4.0.4, one that only holds
// another major version, and an empty one.
TEST_F(UpdateCheckTest, ReportsUpToDateWhenNothingNewerIsListed) {
    for (const QByteArray& listing :
         {QByteArray("<a href=\"VantroView-4.0.4-amd64.exe\">VantroView-4.0.4-amd64.exe</a>"),
          QByteArray("<a href=\"VantroView-5.0.0-amd64.exe\">VantroView-5.0.0-amd64.exe</a>"), QByteArray()}) {
        const auto boxes = check(200, listing);
        ASSERT_EQ(boxes.size(), 1) << listing.constData();
        EXPECT_EQ(boxes.first().icon, QMessageBox::Information);
        EXPECT_EQ(boxes.first().title, "Software update");
        EXPECT_EQ(boxes.first().text, "This version of Vantro View is up-to-date.");
        EXPECT_EQ(boxes.first().buttons, QMessageBox::Ok);
    }
}

// A 500 status gives one error box. The installer name in the error body is never evaluated.
TEST_F(UpdateCheckTest, ReportsAServerErrorOnce) {
    const auto boxes = check(500, "VantroView-4.9.9-amd64.exe");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().icon, QMessageBox::Information);
    EXPECT_EQ(boxes.first().title, "Software update");
    EXPECT_EQ(boxes.first().text, "Error getting list of available versions from server.");
}

// Two checks started back to back send two requests and show two identical boxes.
TEST_F(UpdateCheckTest, EachCheckIsAnsweredOnItsOwn) {
    const auto boxes = check(200, "VantroView-4.1.0-amd64.exe", 2);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.at(0).text, boxes.at(1).text);
}

TEST_F(UpdateCheckTest, EscapesInstallerNamesFromTheServer) {
    // Each "." of the name pattern matches any character, so a name may carry markup.
    const auto boxes = check(200, "VantroView-4.5<7-amd64\"exe");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().text.endsWith("VantroView-4.5&lt;7-amd64&quot;exe\">"
                                            "VantroView-4.5&lt;7-amd64&quot;exe</a>"))
        << boxes.first().text.toStdString();
}

// Worked cases. Of two equal names, the first one wins. "4_1_0" matches the pattern but reads as
// 4.0.0, so "4-1_0" (read as 4.1.0) beats 4.0.9. "40.0.0" does not count as major 4. Names joined
// by a "." are still found. The lowercase prefix does not match. An empty listing gives an empty
// offer.
TEST(UpdateCheckListing, PicksTheHighestVersionFirstFound) {
    struct Case {
        const char* listing;
        const char* installer;
        const char* version;
    };
    const Case cases[] = {
        {"VantroView-4.0.9-amd64.exe VantroView-4.0.10-amd64.exe", "VantroView-4.0.10-amd64.exe", "4.0.10"},
        {"VantroView-4.1.0-amd64.exe VantroView-4.1.0-amd64.exe", "VantroView-4.1.0-amd64.exe", "4.1.0"},
        {"VantroView-4.1.0-amd64.exe VantroView-4_1_0-amd64.exe", "VantroView-4.1.0-amd64.exe", "4.1.0"},
        // Any character separates the numbers of a name, but the version is read with "." and "-" only.
        {"VantroView-4_1_0-amd64.exe", "VantroView-4_1_0-amd64.exe", "4.0.0"},
        {"VantroView-4.0.9-amd64.exe VantroView-4-1_0-amd64.exe", "VantroView-4-1_0-amd64.exe", "4.1.0"},
        {"VantroView-5.0.0-amd64.exe VantroView-40.0.0-amd64.exe", "", ""},
        {"VantroView-4.2.1-amd64.exe.VantroView-4.2.1-amd64.exe", "VantroView-4.2.1-amd64.exe", "4.2.1"},
        {"vantroview-4.9.9-amd64.exe", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The major version is passed explicitly here, so these cases do not depend on the running
        // program's version.
        const UpdateCheck::Offer offer = UpdateCheck::bestInstaller(QString::fromLatin1(c.listing), 4);
        EXPECT_EQ(offer.installer, QString::fromLatin1(c.installer)) << c.listing;
        EXPECT_EQ(offer.version.toString(), c.version) << c.listing;
    }
}

TEST(UpdateCheckListing, AddressEndsInOneSlash) {
    updates_test::application();
    QSettings().clear();
    // With no setting, the default address is used, and it already ends in "/". A configured
    // address gains a "/" only when it lacks one.
    EXPECT_EQ(UpdateCheck::listingAddress(), UpdateCheck::defaultListingAddress());
    EXPECT_TRUE(UpdateCheck::defaultListingAddress().endsWith("/windows/vanview/"));
    QSettings().setValue(UpdateCheck::listingAddressKey, "http://mirror.example/windows/vanview");
    EXPECT_EQ(UpdateCheck::listingAddress(), "http://mirror.example/windows/vanview/");
    QSettings().setValue(UpdateCheck::listingAddressKey, "http://mirror.example/windows/vanview/");
    EXPECT_EQ(UpdateCheck::listingAddress(), "http://mirror.example/windows/vanview/");
    QSettings().clear();
}

} // namespace
