#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tiko::profile {

// Profile (INI) files with the classic semantics: 8-bit Windows-1252 text
// with CR LF line ends; section and key names compared without regard to
// letter case; existing keys keep their place, a new key goes to the end of
// its section and a new section to the end of the file.

// Reads one value into `out`, at most size - 1 characters (the classic
// buffer holds the terminating zero), and returns the number delivered.
// Leading and trailing blanks are dropped and one pair of enclosing quotes
// is removed. A missing file, section or key delivers `defaultValue`.
int getString(const QString& section, const QString& key, const QString& defaultValue, QString& out, int size,
              const QString& path);

// Convenience: the value, cut as a buffer of 256 would cut it.
QString readString(const QString& section, const QString& key, const QString& defaultValue, const QString& path,
                   int size = 256);

// The key names of a section in file order (empty when there is none).
QStringList keys(const QString& section, const QString& path);
// The section names in file order.
QStringList sections(const QString& path);

// Writes one value, creating the file and the section as needed. A line
// break inside the value would split the entry, so each becomes a blank.
// False when the file cannot be written; callers of the classic routine
// usually ignore that.
bool writeString(const QString& section, const QString& key, const QString& value, const QString& path);

// Writes several values of one section in one replace of the file, as many
// writeString calls in that order would: a window's save comes out whole.
bool writeStrings(const QString& section, const QList<QPair<QString, QString>>& entries, const QString& path);

// Every change reads, changes and replaces the whole file while it holds a
// lock that every program of the suite respects, so that programs sharing a
// file (one section each) never write over each other's change; reads wait
// for a change under way. The lock lies on a hidden file beside the profile
// file (".name.lock"), or on the file itself where its folder takes no new
// file. A lock not let go within a few seconds is passed over, so that a
// hung holder cannot stop a program.

}  // namespace tiko::profile
