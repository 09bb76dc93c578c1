#pragma once
#include <QByteArray>
#include <QString>

namespace tiko {

// File names are bytes. Qt decodes them as UTF-8 and cannot carry a name
// that is not valid UTF-8 (a Latin-1 "ä"): such a folder is reached through
// an alias that this process holds open for its whole life, "/proc/self/fd/N",
// which every file function of this process, a start's working folder and the
// child's path lookup resolve to the folder itself.

// A path Qt can use for the file name `bytes`: the bytes decoded where they
// are valid UTF-8, else the alias of their folder joined with the rest.
QString localPath(const QByteArray& bytes);

// The file name a path stands for, with an alias made by localPath put back
// as the bytes of its folder. What leaves the process (a launcher, a unit, a
// command line) takes this.
QByteArray localBytes(const QString& path);

// The folder of the running program file, as the kernel names it, for Qt.
// Empty where it cannot be read.
QString runningProgramFolder();

// The current folder, as the kernel names it, for Qt.
QString currentFolder();

}  // namespace tiko
