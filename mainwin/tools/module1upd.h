#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace tiko {

class InternetSession;
class Program;

// Where updates come from and who signs them. The program folder's
// "qorupdate.ini" holds the signing key ([Update] PublicKey, base64 of an
// Ed25519 public key) and may name another update folder (Address, HTTPS
// only) and a file of certificates to trust beside the system's for it
// (CaCertificates); everything else comes from the site.
struct UpdateSource {
    QString folder;                     // ends with "/"
    QByteArray publicKey;               // empty when missing or malformed
    QList<QSslCertificate> extraCaCertificates;

    QString versionAddress() const { return folder + QStringLiteral("news1.txt"); }
    QString installerAddress() const { return folder + QStringLiteral("qorinstaller.exe"); }
    // The detached signature lies beside the file it signs.
    static QString signatureAddress(const QString& address) { return address + QStringLiteral(".sig"); }
};

UpdateSource ReadUpdateSource(const QString& programFolder);

// The program file a download is written to: the address's last part in the
// folder, as a program of the folder is named (without ".exe").
QString DownloadTarget(const QString& address, const QString& folder);

// Fetches the address and writes it, replacing any earlier file completely.
// False, after telling the user, when the transfer or the write failed.
bool DownloadFile(Program& program, InternetSession& inet, const QString& address, const QString& folder);

// Checks the downloaded file against its detached signature from the update
// folder. Only a verified file becomes executable; anything else is deleted
// and the user told that the update could not be verified.
bool VerifyDownload(Program& program, InternetSession& inet, const QString& address, const QString& file,
                    const QByteArray& publicKey);

// Whether a detached Ed25519 signature of data checks out against the key.
bool SignatureValid(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

}  // namespace tiko
