/*
 * Provides the update-check test fixtures. Signer makes a fresh Ed25519 key pair, signs data with
 * it and gives the public key as Base64. UpdateServer creates a self-signed certificate with
 * openssl in a temporary folder, starts updateserver.py with that folder's files subfolder, and
 * reads the listening port from the script's first output line. Callers check ok() before using
 * url(), and write the files to be served with put(). deadPort gives a local port with no
 * listener.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTcpServer>
#include <sodium.h>

#include "e2e.h"

namespace tiko::test {

// An Ed25519 key pair made for one test.
struct Signer {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    Signer() {
        // libsodium must be initialised before any other call, so a failure aborts instead of
        // leaving pk and sk unset.
        if (sodium_init() < 0) abort();
        crypto_sign_keypair(pk, sk);
    }
    QByteArray sign(const QByteArray& data) const {
        // A detached signature always has crypto_sign_BYTES bytes, so the length out-parameter
        // below is passed as nullptr.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()), data.size(), sk);
        return sig;
    }
    QString publicKey() const {
        // The raw public key bytes are Base64-encoded into plain Latin-1 text.
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
    }
};

// The HTTPS test server (data/updateserver.py) on 127.0.0.1 only, with a
// certificate for 127.0.0.1 made for this run and trusted by nobody else.
class UpdateServer {
public:
    UpdateServer() {
        // Every early return leaves port_ at 0, so ok() reports the failure instead of the
        // constructor throwing.
        if (!dir_.isValid()) return;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key(), QStringLiteral("-out"), certificate(), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // -nodes writes the key without a passphrase, so the server can load it unattended;
        // openssl gets at most 30 seconds.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return;
        QDir().mkpath(folder());
        server_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TIKO_TEST_DATA "/updateserver.py"), folder(), certificate(), key()});
        if (!server_.waitForStarted(5000)) return;
        // The script's first line is its port; waitFor polls canReadLine for up to 10 seconds.
        if (!waitFor([&] { return server_.canReadLine(); }, 10000)) return;
        port_ = server_.readLine().trimmed().toInt();
    }
    ~UpdateServer() {
        server_.closeWriteChannel();
        // Closing standard input comes first and gives the server a chance to exit on its own; it
        // is killed only after 3 seconds, and the second wait reaps the killed process.
        if (!server_.waitForFinished(3000)) server_.kill();
        server_.waitForFinished(3000);
    }
    bool ok() const { return port_ > 0; }
    QString certificate() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString key() const { return dir_.filePath(QStringLiteral("key.pem")); }
    QString folder() const { return dir_.filePath(QStringLiteral("files")); }
    // "https://127.0.0.1:port/" followed by a path.
    QString url(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1/%2").arg(port_).arg(path); }
    void put(const QString& name, const QByteArray& data) const { writeFile(folder() + u'/' + name, data); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    // Stays 0 until a port line is read; toInt also yields 0 for text that is not a number, so
    // ok() fails then too.
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
inline int deadPort() {
    QTcpServer probe;
    // Listening without a port lets the system choose a free one; closing the probe right after
    // leaves that port with no listener.
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace tiko::test
