#include "module1upd.h"

#include <QFile>
#include <QSettings>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/site.h"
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

// libsodium's own check over a read-only mapping of the file: the pages are
// the file's and go back to the page cache, so a large installer is never
// copied into the program's memory.
bool signatureValidFor(const FileHandle& file, const QByteArray& signature, const QByteArray& publicKey) {
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    struct stat st{};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
    const auto size = size_t(st.st_size);
    const auto* sig = reinterpret_cast<const unsigned char*>(signature.constData());
    const auto* key = reinterpret_cast<const unsigned char*>(publicKey.constData());
    if (size == 0) return crypto_sign_verify_detached(sig, nullptr, 0, key) == 0;
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd(), 0);
    if (map == MAP_FAILED) return false;
    ::madvise(map, size, MADV_SEQUENTIAL);
    const bool valid = crypto_sign_verify_detached(sig, static_cast<const unsigned char*>(map), size, key) == 0;
    ::munmap(map, size);
    return valid;
}

}  // namespace

bool VerifyDownload(Program& program, InternetSession& inet, const QString& address, const QString& target,
                    const FileHandle& saved, const QByteArray& publicKey) {
    const TransferResult sig = inet.fetch(QUrl(UpdateSource::signatureAddress(address)));
    if (sig.kind == TransferResult::Cancelled) {
        removeWrittenFile(target, saved);
        return false;
    }
    bool valid = sig.success() && signatureValidFor(saved, sig.data, publicKey);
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
