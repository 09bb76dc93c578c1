#include "module1upd.h"

#include <QFile>
#include <QSettings>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mainwin/site.h"
#include "platform/internet.h"
#include "program.h"

namespace tiko {

namespace {

const QString kSettingsFile = QStringLiteral("qorupdate.ini");

}  // namespace

UpdateSource ReadUpdateSource(const QString& programFolder) {
    UpdateSource source;
    source.folder = site::updateFolder();
    const QString path = programFolder + u'/' + kSettingsFile;
    if (!QFile::exists(path)) return source;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Update"));
    const QByteArray key = QByteArray::fromBase64(ini.value(QStringLiteral("PublicKey")).toString().toLatin1());
    if (key.size() == crypto_sign_PUBLICKEYBYTES) source.publicKey = key;
    const QString address = ini.value(QStringLiteral("Address")).toString().trimmed();
    if (!address.isEmpty()) source.folder = address.endsWith(u'/') ? address : address + u'/';
    const QString certificates = ini.value(QStringLiteral("CaCertificates")).toString().trimmed();
    // A file of the program folder, by name only.
    if (!certificates.isEmpty() && !certificates.contains(u'/'))
        source.extraCaCertificates = QSslCertificate::fromPath(programFolder + u'/' + certificates);
    return source;
}

bool DownloadFile(Program& program, InternetSession& inet, const QString& address, const QString& target,
                  FileHandle& saved) {
    saved = FileHandle();
    if (inet.stillExecuting()) return false;
    {
        // Written as it arrives, so the answer is never held whole; a
        // transfer that fails leaves no file behind.
        NewFileWriter file(target);
        const TransferResult r =
            inet.fetchTo(QUrl(address), [&file](const char* data, qint64 size) { return file.write(data, size); });
        // Closing the window asked for the end: nothing to tell.
        if (r.kind == TransferResult::Cancelled) return false;
        // Not executable until its signature checks out.
        if (r.success()) saved = file.finish(QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!saved)
        program.msgBox(QStringLiteral("An error has occured in the file transfer or write.  Please try again later."),
                       MsgButtons::OK, MsgIcon::Information);
    return bool(saved);
}

namespace {

constexpr size_t kPoint = 32;

// Ed25519 verification (RFC 8032, as libsodium's crypto_sign_verify_detached
// checks it) with the message read piece by piece, so that a large file is
// never held whole: S must be canonical, R and the key valid points of the
// main group, and [S]B = R + [h]A with h = SHA-512(R || A || message) mod L.
class Ed25519Verifier {
public:
    Ed25519Verifier(const QByteArray& signature, const QByteArray& publicKey) {
        usable_ = sodium_init() >= 0 && signature.size() == crypto_sign_BYTES &&
                  publicKey.size() == crypto_sign_PUBLICKEYBYTES;
        if (!usable_) return;
        memcpy(r_, signature.constData(), kPoint);
        memcpy(s_, signature.constData() + kPoint, kPoint);
        memcpy(a_, publicKey.constData(), kPoint);
        crypto_hash_sha512_init(&hash_);
        crypto_hash_sha512_update(&hash_, r_, kPoint);
        crypto_hash_sha512_update(&hash_, a_, kPoint);
    }
    void update(const char* data, size_t size) {
        if (usable_) crypto_hash_sha512_update(&hash_, reinterpret_cast<const unsigned char*>(data), size);
    }
    bool valid() {
        if (!usable_) return false;
        unsigned char wide[crypto_core_ed25519_NONREDUCEDSCALARBYTES] = {};
        unsigned char reduced[crypto_core_ed25519_SCALARBYTES];
        memcpy(wide, s_, kPoint);
        crypto_core_ed25519_scalar_reduce(reduced, wide);
        if (sodium_memcmp(reduced, s_, kPoint) != 0) return false;  // S not below L
        if (!crypto_core_ed25519_is_valid_point(a_) || !crypto_core_ed25519_is_valid_point(r_)) return false;
        unsigned char digest[crypto_hash_sha512_BYTES];
        crypto_hash_sha512_final(&hash_, digest);
        unsigned char h[crypto_core_ed25519_SCALARBYTES];
        crypto_core_ed25519_scalar_reduce(h, digest);
        unsigned char sb[kPoint], ha[kPoint], expected[kPoint];
        return crypto_scalarmult_ed25519_base_noclamp(sb, s_) == 0 &&
               crypto_scalarmult_ed25519_noclamp(ha, h, a_) == 0 && crypto_core_ed25519_add(expected, r_, ha) == 0 &&
               sodium_memcmp(expected, sb, kPoint) == 0;
    }

private:
    bool usable_ = false;
    unsigned char r_[kPoint] = {}, s_[kPoint] = {}, a_[kPoint] = {};
    crypto_hash_sha512_state hash_{};
};

// Feeds the whole file behind the descriptor, from its first byte.
bool readInto(const FileHandle& file, Ed25519Verifier& verifier) {
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(file.fd(), chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        verifier.update(chunk, size_t(n));
        at += n;
    }
}

}  // namespace

bool SignatureValid(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
    Ed25519Verifier verifier(signature, publicKey);
    verifier.update(data.constData(), size_t(data.size()));
    return verifier.valid();
}

bool VerifyDownload(Program& program, InternetSession& inet, const QString& address, const QString& target,
                    const FileHandle& saved, const QByteArray& publicKey) {
    const TransferResult sig = inet.fetch(QUrl(UpdateSource::signatureAddress(address)));
    if (sig.kind == TransferResult::Cancelled) {
        removeWrittenFile(target, saved);
        return false;
    }
    Ed25519Verifier verifier(sig.data, publicKey);
    bool valid = sig.success() && readInto(saved, verifier) && verifier.valid();
    if (valid) valid = ::fchmod(saved.fd(), 0755) == 0;
    if (!valid) {
        removeWrittenFile(target, saved);
        program.msgBox(QStringLiteral("Das Update konnte nicht überprüft werden: Die Signatur der heruntergeladenen "
                                      "Datei fehlt oder passt nicht.\r\n\r\nDie Datei wurde gelöscht und nicht gestartet."),
                       MsgButtons::OK, MsgIcon::Critical);
    }
    return valid;
}

}  // namespace tiko
