#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tiko {

// A key-value unit file as systemd reads it: sections, repeated keys,
// comments and continued lines. Never fails; lines it cannot read are skipped.
class UnitFile {
public:
    static UnitFile parse(const QString& text);
    QString value(const QString& section, const QString& key) const;  // the last one
    QStringList values(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;

private:
    struct Entry {
        QString section, key, value;
    };
    QList<Entry> entries_;
    QStringList sections_;
};

namespace unitname {
// systemd-escape of one text, with ":" escaped as well: "/" becomes "-",
// every byte outside [A-Za-z0-9_.] (and a leading ".") becomes \xNN.
QString escape(const QString& text);
QString unescape(const QString& escaped);
// The unit name (without suffix) of a planner task: "qorplan-" + escape(name).
QString forTask(const QString& taskName);
// True for a full unit name systemd accepts (characters and length).
bool isValid(const QString& unitName);
}  // namespace unitname

namespace execline {
// One argument of an Exec line: double-quoted with C escapes, "%" as "%%"
// and "$" as "$$", so that nothing in it is read as a specifier, a
// variable or a separator.
QString quoteArgument(const QString& text);
// One argument that names a file, quoted as quoteArgument does; a file name
// that is not UTF-8 goes as its bytes, each byte outside ASCII as "\xNN",
// which systemd puts back as that byte.
QString quotePath(const QString& path);
bool isUtf8(const QByteArray& bytes);
// An executable path that systemd takes as it stands once quoted (absolute,
// normalised, without quotes, backslashes or control characters).
bool isPlainExecutable(const QString& path);
// The whole Exec line that starts program with the arguments: the program
// quoted in place; a path systemd would refuse in that place goes as an
// argument to "/bin/sh -c 'exec "$@"'", where it is data, never code.
QString forProgram(const QString& program, const QStringList& arguments = {});
}  // namespace execline

// Where a task's program runs: the program folder as its working folder,
// and the graphical session of the user who saved it, for the case that the
// user's manager knows none when the task runs.
struct TaskRunContext {
    QString workingFolder;
    QString display;         // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString xauthority;      // XAUTHORITY
    // The program folder and the display of this process.
    static TaskRunContext current();
};

// What a task's service runs: the words of its command, its working folder
// (empty when the command enters it itself) and the variables it sets. A
// recorded display is handed on by a small shell script that uses it only
// where the user's manager has no display of its own.
struct TaskCommand {
    QStringList arguments;
    QString workingFolder;
    QList<QPair<QString, QString>> environment;
    static TaskCommand forProgram(const QString& program, const TaskRunContext& context);
};

// The run context a service unit of a task recorded: its working folder and
// the session's display, read back from the unit's lines.
TaskRunContext recordedRunContext(const QString& serviceText);

namespace detail {
// Where every unit name of a planner task begins.
inline const QString kTaskUnitPrefix = QStringLiteral("qorplan-");
}  // namespace detail

}  // namespace tiko
