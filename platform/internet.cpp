#include "internet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "waitloop.h"

namespace tiko {

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;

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

    TransferResult fetchTo(const QUrl& url, const TransferSink& sink) override {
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
        // What the sink has not taken yet stays small: the server waits.
        if (sink) reply->setReadBufferSize(kPieceBytes);
        reply_ = reply;
        cancelled_ = false;
        // The windows stay usable meanwhile: a window closed now cancels the
        // transfer, which ends the wait.
        WaitLoop wait({.holdUserInput = false, .holdCloses = false});
        QTimer idle;
        idle.setSingleShot(true);
        idle.setInterval(policy_.idleTimeoutMs);
        QTimer deadline;
        deadline.setSingleShot(true);
        if (policy_.deadlineMs > 0) deadline.setInterval(policy_.deadlineMs);
        QString timeout;
        QString refusal;
        TransferResult::Kind refusalKind = TransferResult::Refused;
        qint64 kept = 0;
        auto refuse = [&](TransferResult::Kind kind, const QString& why) {
            if (!refusal.isEmpty()) return;
            refusal = why;
            refusalKind = kind;
            reply->abort();
        };
        auto giveUp = [&](const QString& why) {
            if (!timeout.isEmpty() || !refusal.isEmpty()) return;
            timeout = why;
            reply->abort();
        };
        // Hands what has arrived to the sink, piece by piece.
        auto pass = [&] {
            if (!sink || !refusal.isEmpty() || !timeout.isEmpty() || cancelled_) return;
            char piece[kPieceBytes];
            for (;;) {
                const qint64 n = reply->read(piece, sizeof piece);
                if (n <= 0) return;
                kept += n;
                if (kept > policy_.maxBytes) return refuse(TransferResult::TooLarge, tooLarge());
                if (!sink(piece, n))
                    return refuse(TransferResult::NotKept, QStringLiteral("Die Datei konnte nicht gespeichert werden."));
            }
        };
        QObject::connect(&idle, &QTimer::timeout, reply, [&] { giveUp(QStringLiteral("Der Server antwortet nicht.")); });
        QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
            giveUp(QStringLiteral("Der Server hat die Datei nicht in %1 Sekunden geliefert.")
                       .arg((policy_.deadlineMs + 999) / 1000));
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
        QObject::connect(reply, &QNetworkReply::readyRead, reply, pass);
        wait.endOn(reply, &QNetworkReply::finished);
        idle.start();
        if (policy_.deadlineMs > 0) deadline.start();
        if (!reply->isFinished()) wait.exec();
        idle.stop();
        deadline.stop();
        pass();

        r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!refusal.isEmpty()) {
            r.kind = refusalKind;
            r.error = refusal;
        } else if (!timeout.isEmpty()) {
            r.kind = TransferResult::TimedOut;
            r.error = timeout;
        } else if (cancelled_) {
            r.kind = TransferResult::Cancelled;
            r.error = QStringLiteral("Die Übertragung wurde abgebrochen.");
        } else if (r.httpStatus == 0 || (reply->error() != QNetworkReply::NoError && reply->error() < 100)) {
            r.kind = TransferResult::NoConnection;
            r.error = reply->errorString();
        } else if (!sink) {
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
    TransferResult fetchTo(const QUrl& url, const TransferSink& sink) override {
        const QString address = url.toString();
        owner_.fetched << address;
        if (!owner_.answers.contains(address))
            return {TransferResult::NoConnection, 0, {}, QStringLiteral("Keine Verbindung")};
        TransferResult r = owner_.answers.value(address);
        if (!sink) return r;
        const QByteArray body = std::exchange(r.data, {});
        for (qint64 at = 0; at < body.size() && r.ok(); at += owner_.pieceBytes)
            if (!sink(body.constData() + at, std::min(owner_.pieceBytes, body.size() - at)))
                r = {TransferResult::NotKept, r.httpStatus, {}, QStringLiteral("Nicht gespeichert")};
        return r;
    }
    bool stillExecuting() const override { return false; }
    void cancel() override {}

private:
    FakeInternet& owner_;
};

}  // namespace

std::shared_ptr<Internet> Internet::createDefault() {
    auto internet = std::make_shared<NetworkInternet>();
    internet->timeLimitMs = qEnvironmentVariableIntValue("TIKO_TRANSFER_TIME_LIMIT_MS");
    return internet;
}

std::unique_ptr<InternetSession> NetworkInternet::session(const TransferPolicy& policy) {
    TransferPolicy limited = policy;
    if (timeLimitMs > 0) {
        limited.idleTimeoutMs = std::min(limited.idleTimeoutMs, timeLimitMs);
        limited.deadlineMs = limited.deadlineMs > 0 ? std::min(limited.deadlineMs, timeLimitMs) : timeLimitMs;
    }
    return std::make_unique<NetworkSession>(limited);
}

std::unique_ptr<InternetSession> FakeInternet::session(const TransferPolicy& policy) {
    policies << policy;
    return std::make_unique<FakeSession>(*this);
}

}  // namespace tiko
