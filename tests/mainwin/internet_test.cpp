// The HTTPS transfer layer against a local test server.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QTimer>

#include "platform/internet.h"
#include "updateserver.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// One UpdateServer is shared by the whole suite and started once, with news1.txt holding the
// version text. Each test's SetUp fails if the server did not come up.
class Transfers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new UpdateServer;
        if (server->ok()) server->put(QStringLiteral("news1.txt"), "11.0.71");
    }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override { ASSERT_TRUE(server->ok()) << "the test server did not start"; }

    // Trusts the test server's own certificate as an extra CA so that HTTPS validation succeeds. A
    // default policy carries no such certificate.
    static TransferPolicy trusting() {
        TransferPolicy p;
        p.extraCaCertificates = QSslCertificate::fromPath(server->certificate());
        return p;
    }
    // A new NetworkInternet and session for each call, so nothing carries over between fetches.
    static TransferResult fetch(const QString& url, const TransferPolicy& policy = trusting()) {
        NetworkInternet internet;
        return internet.session(policy)->fetch(QUrl(url));
    }

    static inline UpdateServer* server = nullptr;
};

TEST_F(Transfers, FetchesOverHttpsFromATrustedServer) {
    const TransferResult r = fetch(server->url(QStringLiteral("update/news1.txt")));
    EXPECT_TRUE(r.success()) << r.error.toStdString();
    EXPECT_EQ(r.data, QByteArray("11.0.71"));
}

// The same URL under a default policy: the untrusted certificate is reported as NoConnection, with
// no data.
TEST_F(Transfers, AnUntrustedCertificateIsAConnectionFailure) {
    const TransferResult r = fetch(server->url(QStringLiteral("update/news1.txt")), TransferPolicy{});
    EXPECT_EQ(r.kind, TransferResult::NoConnection);
    EXPECT_TRUE(r.data.isEmpty());
}

// ok() and success() differ here. A 500 answer is a completed transfer whose status marks it
// unsuccessful, and its body is kept.
TEST_F(Transfers, AServerErrorComesBackWithItsPage) {
    const TransferResult r = fetch(server->url(QStringLiteral("status/500")));
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.httpStatus, 500);
    EXPECT_EQ(r.data, QByteArray("<html><body>Fehler 500</body></html>"));
}

// Only the scheme changes. Status 0 shows that no HTTP answer was ever received.
TEST_F(Transfers, PlainHttpIsRefusedWithoutContact) {
    const TransferResult r = fetch(server->url(QStringLiteral("update/news1.txt")).replace(QStringLiteral("https:"),
                                                                                          QStringLiteral("http:")));
    EXPECT_EQ(r.kind, TransferResult::Refused);
    EXPECT_EQ(r.httpStatus, 0);
}

// The same path on two server routes: one redirects on the same host, the other elsewhere. Only
// the first is followed; the second is Refused with no data.
TEST_F(Transfers, RedirectsAreFollowedOnlyOnTheSameHost) {
    const TransferResult same = fetch(server->url(QStringLiteral("same/news1.txt")));
    EXPECT_TRUE(same.success()) << same.error.toStdString();
    EXPECT_EQ(same.data, QByteArray("11.0.71"));
    const TransferResult other = fetch(server->url(QStringLiteral("elsewhere/news1.txt")));
    EXPECT_EQ(other.kind, TransferResult::Refused);
    EXPECT_TRUE(other.data.isEmpty());
}

// The first case must be refused from the announced size within 20 seconds, before 300 MB could
// arrive. The second shows the limit also applies to small bodies: maxBytes 4 against the 7 bytes
// of 11.0.71.
TEST_F(Transfers, AnswersOverTheLimitAreRefused) {
    QElapsedTimer t;
    t.start();
    const TransferResult big = fetch(server->url(QStringLiteral("big")));  // announces 300 MB
    EXPECT_EQ(big.kind, TransferResult::TooLarge);
    EXPECT_TRUE(big.data.isEmpty());
    EXPECT_LT(t.elapsed(), 20000);
    TransferPolicy small = trusting();
    small.maxBytes = 4;
    EXPECT_EQ(fetch(server->url(QStringLiteral("update/news1.txt")), small).kind, TransferResult::TooLarge);
}

// The lower bound of 600 against an idle time of 700 checks that the wait really lasted about that
// long and did not end at once.
TEST_F(Transfers, AServerThatNeverAnswersIsGivenUpAfterTheIdleTime) {
    TransferPolicy p = trusting();
    p.idleTimeoutMs = 700;
    QElapsedTimer t;
    t.start();
    const TransferResult r = fetch(server->url(QStringLiteral("hang/news1.txt")), p);
    EXPECT_EQ(r.kind, TransferResult::TimedOut);
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_LT(t.elapsed(), 10000);
}

TEST_F(Transfers, NobodyListeningIsAConnectionFailure) {
    const TransferResult r = fetch(QStringLiteral("https://127.0.0.1:%1/update/news1.txt").arg(deadPort()));
    EXPECT_EQ(r.kind, TransferResult::NoConnection);
}

// The single shot fires while fetch is blocked, so fetch must keep the event loop running. After
// the cancel, the same session must still serve a normal request.
TEST_F(Transfers, CancellingEndsTheWaitAndTheSessionTakesTheNextRequest) {
    NetworkInternet internet;
    auto session = internet.session(trusting());
    QTimer::singleShot(300, [&] {
        EXPECT_TRUE(session->stillExecuting());
        session->cancel();
    });
    const TransferResult r = session->fetch(QUrl(server->url(QStringLiteral("hang/x"))));
    EXPECT_EQ(r.kind, TransferResult::Cancelled);
    EXPECT_FALSE(session->stillExecuting());
    EXPECT_TRUE(session->fetch(QUrl(server->url(QStringLiteral("update/news1.txt")))).success());
}

// A server that keeps sending, but too slowly to ever finish, is given up at
// the deadline, whether the policy sets it or the internet's time limit.
TEST_F(Transfers, ATricklingAnswerIsGivenUpAtTheDeadline) {
    // Each case makes 1200 ms the effective limit. The first sets it by the policy alone, the
    // second by timeLimitMs alone with deadlineMs 0, the third by timeLimitMs under a 600000 ms
    // deadline. So the shorter of the set limits applies, and 0 counts as unset.
    const struct {
        const char* what;
        int deadlineMs;
        int timeLimitMs;
    } cases[] = {{"the policy's deadline", 1200, 0},
                 {"the time limit, where the policy has no deadline", 0, 1200},
                 {"the time limit, shorter than the deadline", 600000, 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransferPolicy p = trusting();
        p.idleTimeoutMs = 30000;  // a byte comes every 0.2 s: never idle
        p.deadlineMs = c.deadlineMs;
        NetworkInternet internet;
        internet.timeLimitMs = c.timeLimitMs;
        QElapsedTimer t;
        t.start();
        qint64 received = 0;
        const TransferResult r = internet.session(p)->fetchTo(QUrl(server->url(QStringLiteral("trickle/news1.txt"))),
                                                              [&](const char*, qint64 n) {
                                                                  received += n;
                                                                  return true;
                                                              });
        EXPECT_EQ(r.kind, TransferResult::TimedOut) << r.error.toStdString();
        // A lower bound of 1100 against the 1200 ms limit shows the transfer was not cut early.
        EXPECT_GE(t.elapsed(), 1100);
        EXPECT_LT(t.elapsed(), 8000);
        EXPECT_GT(received, 0) << "the server did send";
    }
}

// With a sink, the body goes there in pieces as it arrives and the result
// holds none of it; the size limit counts what the sink took.
TEST_F(Transfers, ASinkTakesTheBodyPieceByPiece) {
    QByteArray got;
    int pieces = 0;
    const auto collect = [&](const char* data, qint64 n) {
        got.append(data, n);
        ++pieces;
        return true;
    };
    NetworkInternet internet;
    const TransferResult r =
        internet.session(trusting())->fetchTo(QUrl(server->url(QStringLiteral("update/news1.txt"))), collect);
    EXPECT_TRUE(r.success()) << r.error.toStdString();
    EXPECT_TRUE(r.data.isEmpty());
    EXPECT_EQ(got, QByteArray("11.0.71"));

    // An answer without a length that never ends is cut at the limit.
    got.clear();
    pieces = 0;
    TransferPolicy p = trusting();
    // 8 << 20 is 8 MiB. The sink must end with more than 7 MiB and at most 8 MiB, and more than 8
    // pieces shows delivery was incremental.
    p.maxBytes = 8 << 20;
    const TransferResult endless =
        internet.session(p)->fetchTo(QUrl(server->url(QStringLiteral("endlessinstaller/qorinstaller.exe"))), collect);
    EXPECT_EQ(endless.kind, TransferResult::TooLarge);
    EXPECT_TRUE(endless.data.isEmpty());
    EXPECT_LE(got.size(), p.maxBytes);
    EXPECT_GT(got.size(), p.maxBytes - (1 << 20));
    EXPECT_GT(pieces, 8) << "handed over as it came, not at the end";
}

// The sink refuses once 1 MiB has been offered. The transfer must end as NotKept with less than 2
// MiB offered, so it stops soon after the refusal.
TEST_F(Transfers, ASinkThatCannotKeepAPieceStopsTheTransfer) {
    NetworkInternet internet;
    qint64 offered = 0;
    QElapsedTimer t;
    t.start();
    const TransferResult r = internet.session(trusting())->fetchTo(
        QUrl(server->url(QStringLiteral("endlessinstaller/qorinstaller.exe"))), [&](const char*, qint64 n) {
            offered += n;
            return offered < (1 << 20);
        });
    EXPECT_EQ(r.kind, TransferResult::NotKept);
    EXPECT_LT(offered, 2 << 20);
    EXPECT_LT(t.elapsed(), 10000);
}

}  // namespace
