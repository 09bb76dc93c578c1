#include "internet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

namespace tiko {

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

class NetworkSession : public InternetSession {
public:
    explicit NetworkSession(TransferPolicy policy) : policy_(std::move(policy)) {}

    bool stillExecuting() const override { return !reply_.isNull(); }

    void cancel() override {
        if (reply_) {
            cancelled_ = true;
            reply_->abort();
        }
    }

    TransferResult fetch(const QUrl& url) override {
        TransferResult r;
        if (stillExecuting()) return {TransferResult::Busy, 0, {}, QStringLiteral("Eine Übertragung läuft noch.")};
        if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            url.host().isEmpty())
            return {TransferResult::Refused, 0, {},
                    QStringLiteral("Die Adresse %1 ist keine sichere HTTPS-Adresse.").arg(url.toDisplayString())};

        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!policy_.extraCaCertificates.isEmpty()) ssl.addCaCertificates(policy_.extraCaCertificates);
        request.setSslConfiguration(ssl);

        QNetworkReply* reply = manager_.get(request);
        reply_ = reply;
        cancelled_ = false;
        QEventLoop loop;
        QTimer idle;
        idle.setSingleShot(true);
        idle.setInterval(policy_.idleTimeoutMs);
        bool timedOut = false;
        QString refusal;
        TransferResult::Kind refusalKind = TransferResult::Refused;
        auto refuse = [&](TransferResult::Kind kind, const QString& why) {
            if (!refusal.isEmpty()) return;
            refusal = why;
            refusalKind = kind;
            reply->abort();
        };
        QObject::connect(&idle, &QTimer::timeout, reply, [&] {
            timedOut = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
            if (sameOrigin(url, to))
                emit reply->redirectAllowed();
            else
                refuse(TransferResult::Refused,
                       QStringLiteral("Der Server leitet auf eine andere Adresse um: %1").arg(to.toDisplayString()));
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
            idle.start();
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (length > policy_.maxBytes) refuse(TransferResult::TooLarge, tooLarge());
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
            idle.start();
            if (received > policy_.maxBytes) refuse(TransferResult::TooLarge, tooLarge());
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        idle.start();
        // Like the classic synchronous transfer: clicks and keys wait until it is over.
        if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        idle.stop();

        r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!refusal.isEmpty()) {
            r.kind = refusalKind;
            r.error = refusal;
        } else if (timedOut) {
            r.kind = TransferResult::TimedOut;
            r.error = QStringLiteral("Der Server antwortet nicht.");
        } else if (cancelled_) {
            r.kind = TransferResult::Cancelled;
            r.error = QStringLiteral("Die Übertragung wurde abgebrochen.");
        } else if (r.httpStatus == 0 || (reply->error() != QNetworkReply::NoError && reply->error() < 100)) {
            r.kind = TransferResult::NoConnection;
            r.error = reply->errorString();
        } else {
            r.data = reply->readAll();
        }
        reply_.clear();
        reply->deleteLater();
        return r;
    }

private:
    QString tooLarge() const {
        return QStringLiteral("Die Datei ist größer als %1 MB.").arg(policy_.maxBytes >> 20);
    }

    TransferPolicy policy_;
    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    bool cancelled_ = false;
};

class FakeSession : public InternetSession {
public:
    explicit FakeSession(FakeInternet& owner) : owner_(owner) {}
    TransferResult fetch(const QUrl& url) override {
        const QString address = url.toString();
        owner_.fetched << address;
        if (owner_.answers.contains(address)) return owner_.answers.value(address);
        return {TransferResult::NoConnection, 0, {}, QStringLiteral("Keine Verbindung")};
    }
    bool stillExecuting() const override { return false; }
    void cancel() override {}

private:
    FakeInternet& owner_;
};

}  // namespace

std::shared_ptr<Internet> Internet::createDefault() { return std::make_shared<NetworkInternet>(); }

std::unique_ptr<InternetSession> NetworkInternet::session(const TransferPolicy& policy) {
    return std::make_unique<NetworkSession>(policy);
}

std::unique_ptr<InternetSession> FakeInternet::session(const TransferPolicy& policy) {
    policies << policy;
    return std::make_unique<FakeSession>(*this);
}

}  // namespace tiko
