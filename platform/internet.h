#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace tiko {

// What one transfer may do. Only HTTPS is spoken, always with the server's
// certificate checked; `extraCaCertificates` are trusted beside the system's.
struct TransferPolicy {
    int idleTimeoutMs = 30000;      // gives up when nothing arrives for this long
    qint64 maxBytes = 200LL << 20;  // larger answers are refused
    QList<QSslCertificate> extraCaCertificates;
};

struct TransferResult {
    enum Kind { Done, Refused, NoConnection, TimedOut, TooLarge, Cancelled, Busy };
    Kind kind = Done;
    int httpStatus = 0;  // 0: no answer from the server
    QByteArray data;     // the body, also of an error page
    QString error;       // what went wrong, for the user
    bool ok() const { return kind == Done; }
    bool success() const { return ok() && httpStatus >= 200 && httpStatus < 300; }
};

// One transfer control: a synchronous fetch that waits in an event loop, so
// windows repaint and timers tick meanwhile, while user input waits.
class InternetSession {
public:
    virtual ~InternetSession() = default;
    virtual TransferResult fetch(const QUrl& url) = 0;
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
};

// Answers set by a test, by address; an address without an answer is a
// connection failure. Records every address fetched.
class FakeInternet : public Internet {
public:
    std::unique_ptr<InternetSession> session(const TransferPolicy& policy) override;

    QMap<QString, TransferResult> answers;
    QStringList fetched;
    QList<TransferPolicy> policies;
};

}  // namespace tiko
