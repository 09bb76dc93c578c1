#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include "base/textfile.h"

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

// The installer an update brings: saved, checked and started as this one
// program file of the program folder, whatever the address calls it.
inline const QString kInstallerFile = QStringLiteral("qorinstaller.exe");

// How long the update window waits on a slow line: each transfer gives up
// after this long without a byte arriving, and the version file (with the
// signature) and the installer after these times in all.
constexpr int kTransferIdleMs = 30 * 1000;
constexpr int kVersionDeadlineMs = 60 * 1000;
constexpr int kInstallerDeadlineMs = 10 * 60 * 1000;

// Fetches the address and saves it as `target`, a new file in place of any
// earlier one, written as it arrives: a link of that name is replaced, never
// followed, and anything but a regular file there refuses the save. `saved`
// then holds the new file open for reading. False, after telling the user,
// when the transfer or the write failed; quietly when it was cancelled.
bool DownloadFile(Program& program, InternetSession& inet, const QString& address, const QString& target,
                  FileHandle& saved);

// Checks exactly the saved file, read through `saved`, against its detached
// signature from the update folder. Only a verified file becomes executable;
// anything else is deleted (where `target` still is that file) and the user
// told that the update could not be verified, unless the transfer of the
// signature was cancelled.
bool VerifyDownload(Program& program, InternetSession& inet, const QString& address, const QString& target,
                    const FileHandle& saved, const QByteArray& publicKey);

}  // namespace tiko
