#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tiko {
class Form;
class Program;
}

// What the countdown programs share: the saved duration file, the duration
// text, the remaining-time display and the shortcut confirmation.
namespace tiko::countdown {

// Duration files of 32768 bytes or more are refused.
constexpr qint64 kMaxTextFileSize = 32768;

// A whole number with optional blanks around it ("1", " 0 ", "-3"); nothing
// else converts.
std::optional<int> wholeNumber(const QString& text);

// The lines of an 8-bit text: split at CR LF, CR or LF; a final line end adds
// no empty line.
QStringList textLines(const QString& text);

// A saved duration file, read and written as 8-bit text with CR LF.
struct DurationFile {
    enum class Status { Ok, Missing, TooLarge };
    Status status = Status::Missing;
    QString text;  // the lines joined by CR LF
};
// Reads a duration file; raises a run-time error when it exists and cannot
// be read.
DurationFile readDurationFile(const QString& path);
// The whole file as 8-bit text; nullopt when it does not exist; raises when
// it cannot be read, is no regular file or holds 32768 bytes or more.
std::optional<QString> readTextFile(const QString& path);
// Creates or replaces a file with `text`, whole or not at all (in place where
// the folder allows no new file but the file may be written); raises on
// failure.
void writeTextFile(const QString& path, const QString& text);

// One part of a duration text split at ":".
enum class Part { Ok, Missing, NotNumber, Overflow };
Part durationPart(const QStringList& parts, int i, qint64& value);
// Hours, minutes and seconds of a duration text ("00:05:00"). A part that is
// missing raises error 9, one that is no number 13, one too large 6.
std::array<qint64, 3> durationOf(const QString& text);

// A part below 0 would put the target in the past, so the action would run at
// the first tick: such a duration is a wrong entry and starts nothing.
bool hasNegativePart(const std::array<qint64, 3>& hms);
// The same for a duration text; parts that are missing or no number are left
// to `durationOf`.
bool hasNegativePart(const QString& text);
// Tells the user so: "Falsche Eingabe", in a box owned by `owner`.
void refuseNegativeDuration(Program& program, Form* owner);

// The largest hours, minutes or seconds a countdown takes: what the
// conversion of a duration part can hold.
constexpr qint64 kMaxDurationPart = 2147483647;
// Hours, minutes and seconds as typed into the lists, each on its own: a
// text saved with any part that is not a whole number from 0 to
// kMaxDurationPart would end every later start with a run-time error.
enum class Entry { Ok, NotNumber, Negative, TooLarge };
Entry durationEntry(const QStringList& typedParts);
// Tells the user why an entry is refused: "Falsche Eingabe", in a box owned
// by `owner`; nothing for an entry that is Ok.
void refuseDurationEntry(Program& program, Form* owner, Entry why);

// A time cut to whole seconds.
QDateTime wholeSeconds(QDateTime t);
// `from` plus the hours, then the minutes, then the seconds.
QDateTime targetAfter(const QDateTime& from, const std::array<qint64, 3>& hms);

// "h:mm:ss" with as many hour digits as needed (0:04:59 for 299 seconds).
QString remainingText(qint64 seconds);

// The list items "from" to "to" in two digits ("00", "01", ...).
QStringList twoDigitItems(int from, int to);

// Loads a shortcut confirmation window hidden; its load writes the shortcut.
Form& loadShortcutConfirmation(Program& program, const QString& windowName);

}  // namespace tiko::countdown
