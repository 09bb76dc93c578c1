#include "module1upd.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>
#include <sodium.h>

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

QString DownloadTarget(const QString& address, const QString& folder) {
    const QString name = withoutExe(QUrl(address).fileName());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
    return folder + u'/' + name;
}

bool DownloadFile(Program& program, InternetSession& inet, const QString& address, const QString& folder) {
    if (inet.stillExecuting()) return false;
    bool written = false;
    const QString target = DownloadTarget(address, folder);
    const TransferResult r = inet.fetch(QUrl(address));
    if (r.success() && !target.isEmpty()) {
        // A fresh file: nothing of an earlier one is kept, neither its
        // permissions nor a link it may have been.
        QFile::remove(target);
        QSaveFile file(target);
        written = file.open(QIODevice::WriteOnly) && file.write(r.data) == r.data.size() && file.commit();
    }
    if (!written)
        program.msgBox(QStringLiteral("An error has occured in the file transfer or write.  Please try again later."),
                       MsgButtons::OK, MsgIcon::Information);
    return written;
}

bool SignatureValid(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
    if (sodium_init() < 0) return false;
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

bool VerifyDownload(Program& program, InternetSession& inet, const QString& address, const QString& file,
                    const QByteArray& publicKey) {
    const TransferResult sig = inet.fetch(QUrl(UpdateSource::signatureAddress(address)));
    QFile f(file);
    bool valid = false;
    if (sig.success() && f.open(QIODevice::ReadOnly)) {
        valid = SignatureValid(f.readAll(), sig.data, publicKey);
        f.close();
    }
    if (valid)
        valid = f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!valid) {
        f.remove();
        program.msgBox(QStringLiteral("Das Update konnte nicht überprüft werden: Die Signatur der heruntergeladenen "
                                      "Datei fehlt oder passt nicht.\r\n\r\nDie Datei wurde gelöscht und nicht gestartet."),
                       MsgButtons::OK, MsgIcon::Critical);
    }
    return valid;
}

}  // namespace tiko
