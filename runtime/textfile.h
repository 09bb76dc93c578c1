#pragma once
#include <QByteArray>
#include <QString>

namespace tiko {

// The suite's 8-bit text files (duration files, INI files, the batch file)
// are Windows-1252. Characters it cannot hold become "?".
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

}  // namespace tiko
