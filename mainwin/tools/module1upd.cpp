#include "module1upd.h"

#include <QFile>
#include <QSettings>
#include <QUrl>
#include <cerrno>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mainwin/site.h"
#include "platform/internet.h"
#include "program.h"

namespace tiko {

namespace {

const QString kSettingsFile = QStringLiteral("qorupdate.ini");
// Far beyond a key, an address and a few certificates.
constexpr qint64 kMaxSettingsFile = 1 << 20;

}  // namespace

UpdateSource ReadUpdateSource(const QString& programFolder) {
    UpdateSource source;
    source.folder = site::updateFolder();
    const QString path = programFolder + u'/' + kSettingsFile;
    // A file the read rule refuses counts as none.
    if (!isReadableFile(path, kMaxSettingsFile)) return source;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Update"));
    const QByteArray key = QByteArray::fromBase64(ini.value(QStringLiteral("PublicKey")).toString().toLatin1());
    if (key.size() == crypto_sign_PUBLICKEYBYTES) source.publicKey = key;
    const QString address = ini.value(QStringLiteral("Address")).toString().trimmed();
    if (!address.isEmpty()) source.folder = address.endsWith(u'/') ? address : address + u'/';
    const QString certificates = ini.value(QStringLiteral("CaCertificates")).toString().trimmed();
    // A file of the program folder, by name only.
    QByteArray pem;
    if (!certificates.isEmpty() && !certificates.contains(u'/') &&
        readRegularFile(programFolder + u'/' + certificates, pem, kMaxSettingsFile))
        source.extraCaCertificates = QSslCertificate::fromData(pem);
    return source;
}

bool DownloadFile(Program& program, InternetSession& inet, const QString& address, const QString& target,
                  FileHandle& saved) {
    saved = FileHandle();
    if (inet.stillExecuting()) return false;
    const TransferResult r = inet.fetch(QUrl(address));
    // Not executable until its signature checks out.
    if (r.success()) saved = writeNewFile(target, r.data, QFile::ReadOwner | QFile::WriteOwner);
    if (!saved)
        program.msgBox(QStringLiteral("An error has occured in the file transfer or write.  Please try again later."),
                       MsgButtons::OK, MsgIcon::Information);
    return bool(saved);
}

bool SignatureValid(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
    if (sodium_init() < 0) return false;
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

namespace {

// The whole file behind the descriptor, from its first byte.
bool readAll(const FileHandle& file, QByteArray& out) {
    out.clear();
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(file.fd(), chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, n);
        at += n;
    }
}

}  // namespace

bool VerifyDownload(Program& program, InternetSession& inet, const QString& address, const QString& target,
                    const FileHandle& saved, const QByteArray& publicKey) {
    const TransferResult sig = inet.fetch(QUrl(UpdateSource::signatureAddress(address)));
    QByteArray data;
    bool valid = sig.success() && readAll(saved, data) && SignatureValid(data, sig.data, publicKey);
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
