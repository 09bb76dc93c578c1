#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tiko {

// The suite's 8-bit text files (duration files, INI files, the batch file)
// are Windows-1252. Every byte reads as one character and writes back as the
// same byte; other characters it cannot hold become "?".
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

// Reads a regular file of at most maxBytes bytes. False for a missing or
// unreadable file, a larger one, and anything that is no regular file (a
// device, a pipe, a symbolic link to one), which could block or never end.
bool readRegularFile(const QString& path, QByteArray& out, qint64 maxBytes);
// The same, but a larger file gives its first maxBytes bytes.
bool readRegularFileStart(const QString& path, QByteArray& out, qint64 maxBytes);

// Replaces a file's content through a temporary file that takes the old
// one's place. Where the folder allows no new file but the file itself may be
// written (a program folder on Linux), the file is written in place instead.
// On failure, error (where given) tells why.
bool replaceFile(const QString& path, const QByteArray& content, QFileDevice::FileError* error = nullptr);

}  // namespace tiko
