// How the CardDAV client fails: a refused password once and no more, a server gone, a certificate no
// one trusts; and its queue: four requests at a time, none answered after cancel().

#include "gui/sync/dav_client.h"
#include "support/radicale_server.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zel::gui::CollectionChanges;
using zel::gui::DavClient;
using zel::gui::DavCredentials;
using zel::gui::DavError;
using zel::gui::PutResult;
using zel::test::RadicaleServer;

using Kind = DavError::Kind;

DavCredentials anna(const char* password = "titok") {
    return {QStringLiteral("anna"), QString::fromUtf8(password)};
}

// The error of one changes() call, once it answered.
DavError changesError(DavClient& client, const QUrl& book) {
    std::optional<DavError> error;
    client.changes(book, QString(), [&error](CollectionChanges, DavError e) { error = e; });
    if (!QTest::qWaitFor([&error] { return error.has_value(); }, 60000)) {
        client.cancel();
        ADD_FAILURE() << "no answer within a minute";
        return {};
    }
    return *error;
}

TEST(DavClientFailure, AWrongPasswordIsUnauthorizedAfterOneTryAMissingBookAServerErrorAStoppedServerOffline) {
    RadicaleServer server;
    ASSERT_TRUE(server.start());
    const QUrl book = server.baseUrl().resolved(QUrl(QStringLiteral("/anna/partnerek/")));

    DavClient wrong(anna("rossz"));
    const DavError refused = changesError(wrong, book);
    EXPECT_EQ(refused.kind, Kind::Unauthorized) << refused.detail.toStdString();
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.host, QStringLiteral("127.0.0.1"));
    // One request of the client's; on the wire, one without and one with the password, never more.
    EXPECT_EQ(wrong.requestsSent(), 1);
    EXPECT_EQ(server.log().count(QStringLiteral("Failed login attempt")), 1) << server.log().toStdString();

    // A book that is not there: neither the report nor the listing finds it.
    DavClient client(anna());
    const DavError missing =
        changesError(client, server.baseUrl().resolved(QUrl(QStringLiteral("/anna/nincs/"))));
    EXPECT_EQ(missing.kind, Kind::Server);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.host, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(missing.detail.startsWith(QStringLiteral("404"))) << missing.detail.toStdString();

    server.stop();
    const DavError offline = changesError(client, book);
    EXPECT_EQ(offline.kind, Kind::Offline);
    EXPECT_EQ(offline.host, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(offline.detail.isEmpty());
}

// A server that reads each request whole and answers it with the same bytes, or, with none, closes the
// connection without a word.
class CannedServer {
  public:
    explicit CannedServer(QByteArray answer) : answer_(std::move(answer)) {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }
    [[nodiscard]] bool listen() { return server_.listen(QHostAddress::LocalHost); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/book/").arg(server_.serverPort())); }
    int requests() const { return requests_; }

  private:
    void read(QTcpSocket* socket) {
        QByteArray& got = received_[socket];
        got += socket->readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end < 0) return;
        qsizetype length = 0;
        for (const QByteArray& line : got.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        if (got.size() < end + 4 + length) return;
        got.clear();
        ++requests_;
        if (answer_.isEmpty()) {
            socket->abort();
            return;
        }
        socket->write(answer_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray answer_;
    std::map<QTcpSocket*, QByteArray> received_;
    int requests_ = 0;
};

QByteArray httpAnswer(const char* statusLine, const QByteArray& body) {
    return QByteArray("HTTP/1.1 ") + statusLine +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(DavClientFailure, AnAnswerThatIsNoMultistatusAServerErrorAndAClosedConnection) {
    // A 207 that is a web page (a captive portal, a proxy): the report, then the listing, and then
    // the answer is reported as unreadable.
    CannedServer portal(httpAnswer("207 Multi-Status", "<html><body>Bejelentkezés</body></html>"));
    ASSERT_TRUE(portal.listen());
    DavClient client(anna());
    const DavError unreadable = changesError(client, portal.url());
    EXPECT_EQ(unreadable.kind, Kind::BadAnswer);
    EXPECT_EQ(unreadable.status, 207);
    EXPECT_TRUE(unreadable.detail.contains(QStringLiteral("Bejelentkezés")))
        << unreadable.detail.toStdString();
    EXPECT_EQ(portal.requests(), 2);

    CannedServer broken(httpAnswer("500 Internal Server Error", "boom"));
    ASSERT_TRUE(broken.listen());
    const DavError server = changesError(client, broken.url());
    EXPECT_EQ(server.kind, Kind::Server);
    EXPECT_EQ(server.status, 500);
    EXPECT_EQ(server.detail, QStringLiteral("500 Internal Server Error: boom"));

    CannedServer silent{QByteArray()};
    ASSERT_TRUE(silent.listen());
    const DavError closed = changesError(client, silent.url());
    EXPECT_EQ(closed.kind, Kind::Offline) << closed.detail.toStdString();
    EXPECT_GE(silent.requests(), 1);
}

// A self-signed certificate for a TLS server on the loopback address (valid for a hundred years).
const char kKey[] = "-----BEGIN PRIVATE KEY-----\n"
                    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgGh1EPCG8Qyh2e99J\n"
                    "3wPYvJhrJY2wDITQgVP26NOMykChRANCAAQeBzHRH3AdFZOHYVvgsSrsKbUMDutX\n"
                    "CCFZGDe3aFzCW5G7i2S9yacxiK2ZoagRviqQCjlfHOpQsjoRoPlCJupk\n"
                    "-----END PRIVATE KEY-----\n";
const char kCertificate[] = "-----BEGIN CERTIFICATE-----\n"
                            "MIIBhzCCAS2gAwIBAgIUdJhFWVvJHbaTp2Yc5p3/nLDz/AQwCgYIKoZIzj0EAwIw\n"
                            "GDEWMBQGA1UEAwwNemVsbW9yYW4tdGVzdDAgFw0yNjEyMDgwMTM1MjRaGA8yMTI2\n"
                            "MTExNDAxMzUyNFowGDEWMBQGA1UEAwwNemVsbW9yYW4tdGVzdDBZMBMGByqGSM49\n"
                            "AgEGCCqGSM49AwEHA0IABB4HMdEfcB0Vk4dhW+CxKuwptQwO61cIIVkYN7doXMJb\n"
                            "kbuLZL3JpzGIrZmhqBG+KpAKOV8c6lCyOhGg+UIm6mSjUzBRMB0GA1UdDgQWBBSR\n"
                            "7YA5uJGXsaI3zwHHUWHeZC1RiTAfBgNVHSMEGDAWgBSR7YA5uJGXsaI3zwHHUWHe\n"
                            "ZC1RiTAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0gAMEUCIQD06gyikNr0\n"
                            "ulS19t8c3Ww+/amY/INfJtybz5RG/ExkBQIgJ22xp8J9J/0meg3x+Vok+u5+5XLW\n"
                            "eCj2MAF9rP3LqKM=\n"
                            "-----END CERTIFICATE-----\n";

TEST(DavClientFailure, ACertificateTheSystemDoesNotTrustFailsTheRequest) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "Qt has no TLS backend here";
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    tls.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
    ASSERT_FALSE(tls.localCertificate().isNull());
    ASSERT_FALSE(tls.privateKey().isNull());
    QSslServer server;
    server.setSslConfiguration(tls);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QUrl address(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()));

    DavClient client(anna());
    std::optional<DavError> error;
    client.discover(address, [&error](auto, QUrl, DavError e) { error = e; });
    ASSERT_TRUE(QTest::qWaitFor([&error] { return error.has_value(); }, 60000));
    EXPECT_EQ(error->kind, Kind::Certificate);
    EXPECT_EQ(error->host, QStringLiteral("127.0.0.1"));
    // The system's words for what is wrong, in the language the program speaks.
    const QSslCertificate certificate{QByteArray(kCertificate)};
    EXPECT_TRUE(
        error->detail.contains(QSslError(QSslError::SelfSignedCertificate, certificate).errorString()))
        << error->detail.toStdString();
    EXPECT_EQ(client.requestsSent(), 1);
}

TEST(DavClientFailure, FourRequestsAtATimeAndNoCallbackAfterCancel) {
    RadicaleServer server;
    ASSERT_TRUE(server.start());
    const QUrl book = server.baseUrl().resolved(QUrl(QStringLiteral("/anna/")));
    DavClient client(anna());

    int answered = 0;
    for (int i = 0; i < 10; ++i)
        client.put(book, QStringLiteral("c%1.vcf").arg(i), QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n"),
                   std::nullopt, [&answered](PutResult, DavError) { ++answered; });
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered == 10; }, 60000));
    EXPECT_EQ(client.requestsSent(), 10);
    EXPECT_EQ(client.mostInFlight(), 4);

    // Cancelled: neither the requests in flight nor those waiting answer; the client goes on working.
    int cancelled = 0;
    for (int i = 0; i < 6; ++i)
        client.changes(book, QString(), [&cancelled](CollectionChanges, DavError) { ++cancelled; });
    client.cancel();
    std::optional<DavError> after;
    client.changes(book, QString(), [&after](CollectionChanges, DavError e) { after = e; });
    ASSERT_TRUE(QTest::qWaitFor([&after] { return after.has_value(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled, 0);

    // A client destroyed in its own callback leaves no answer behind.
    auto* doomed = new DavClient(anna());
    int doomedAnswers = 0;
    bool gone = false;
    for (int i = 0; i < 3; ++i)
        doomed->changes(book, QString(), [&](CollectionChanges, DavError) {
            ++doomedAnswers;
            delete doomed;
            gone = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&gone] { return gone; }, 60000));
    std::optional<DavError> last;
    client.changes(book, QString(), [&last](CollectionChanges, DavError e) { last = e; });
    ASSERT_TRUE(QTest::qWaitFor([&last] { return last.has_value(); }, 60000));
    EXPECT_EQ(doomedAnswers, 1);
}

} // namespace
