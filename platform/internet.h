#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace tiko {

// What one transfer may do. Only HTTPS is spoken, always with the server's
// certificate checked; `extraCaCertificates` are trusted beside the system's.
struct TransferPolicy {
    int idleTimeoutMs = 30000;      // gives up when nothing arrives for this long
    int deadlineMs = 0;             // gives up when the whole transfer takes longer; 0: never
    qint64 maxBytes = 200LL << 20;  // larger answers are refused
    QList<QSslCertificate> extraCaCertificates;
};

struct TransferResult {
    enum Kind { Done, Refused, NoConnection, TimedOut, TooLarge, Cancelled, Busy, NotKept };
    Kind kind = Done;
    int httpStatus = 0;  // 0: no answer from the server
    QByteArray data;     // the body, also of an error page, unless a sink took it
    QString error;       // what went wrong, for the user
    bool ok() const { return kind == Done; }
    bool success() const { return ok() && httpStatus >= 200 && httpStatus < 300; }
};

// Takes the body piece by piece as it arrives, so that it is never held whole.
// False stops the transfer (NotKept): the piece could not be kept.
using TransferSink = std::function<bool(const char* data, qint64 size)>;

// One transfer control: a synchronous fetch that waits in an event loop, so
// windows repaint, timers tick and the user may close a window meanwhile;
// closing it cancels the transfer.
class InternetSession {
public:
    virtual ~InternetSession() = default;
    TransferResult fetch(const QUrl& url) { return fetchTo(url, nullptr); }
    // The body goes to sink, where given, instead of into the result.
    virtual TransferResult fetchTo(const QUrl& url, const TransferSink& sink) = 0;
    virtual bool stillExecuting() const = 0;
    virtual void cancel() = 0;
};

class Internet {
public:
    virtual ~Internet() = default;
    virtual std::unique_ptr<InternetSession> session(const TransferPolicy& policy) = 0;

    static std::shared_ptr<Internet> createDefault();
};

// QNetworkAccessManager. Plain HTTP, redirects to another host, port or
// scheme, and answers over the size limit are refused.
class NetworkInternet : public Internet {
public:
    std::unique_ptr<InternetSession> session(const TransferPolicy& policy) override;

    // Where positive, no idle time and no deadline of a session is longer
    // (tests; the default one takes it from TIKO_TRANSFER_TIME_LIMIT_MS).
    int timeLimitMs = 0;
};

// Answers set by a test, by address; an address without an answer is a
// connection failure. Records every address fetched. A sink is given the
// answer's body in pieces of `pieceBytes`.
class FakeInternet : public Internet {
public:
    std::unique_ptr<InternetSession> session(const TransferPolicy& policy) override;

    QMap<QString, TransferResult> answers;
    QStringList fetched;
    QList<TransferPolicy> policies;
    qint64 pieceBytes = 4096;
};

}  // namespace tiko
