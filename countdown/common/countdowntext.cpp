/*
 * Provides the helpers shared by the countdown programs: whole-number and line parsing, bounded
 * 8-bit duration files, checks on the parts of an "h:m:s" text, refusal messages, the target time
 * and the remaining-time text. durationPart is the one check behind durationOf, both
 * hasNegativePart overloads and durationEntry, so its pattern and wholeNumber decide how every
 * part is classed. Failures are raised as numbered run-time errors.
 */
#include "countdowntext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/errors.h"
#include "form.h"
#include "program.h"
#include "shortcuts/confirmwindows.h"
#include "base/textfile.h"

namespace tiko::countdown {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A permission failure raises 70; any other failure raises 75.
[[noreturn]] void raiseFor(QFileDevice::FileError error) {
    raise(error == QFileDevice::PermissionsError ? 70 : 75);
}

}  // namespace

std::optional<int> wholeNumber(const QString& text) {
    // Only the pattern's digits are converted; toInt fails on anything beyond int, so "3000000000"
    // gives nullopt even though it matches.
    static const QRegularExpression re(QStringLiteral("^[ \\t]*([+-]?[0-9]+)[ \\t]*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const int v = m.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QStringList textLines(const QString& text) {
    // An empty text gives no lines instead of one empty line.
    if (text.isEmpty()) return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // Only one trailing empty entry is dropped: "a\r\nb\r\n" gives {"a", "b"}, while "a\n\n" keeps
    // {"a", ""}.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<QString> readTextFile(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists()) return std::nullopt;
    // Anything but a regular file (a device, a pipe, a link to one) may never
    // end; no more than the format allows is read.
    if (!fi.isFile()) raise(75);
    QByteArray bytes;
    // At most kMaxTextFileSize - 1 bytes are read; a failure raises 57 when the file is readable
    // and 70 otherwise.
    if (!readRegularFile(path, bytes, kMaxTextFileSize - 1)) raise(fi.isReadable() ? 57 : 70);
    return fromCp1252(bytes);
}

void writeTextFile(const QString& path, const QString& text) {
    QFileDevice::FileError error = QFileDevice::NoError;
    if (!replaceFile(path, toCp1252(text), &error)) raiseFor(error);
}

DurationFile readDurationFile(const QString& path) {
    DurationFile d;
    const QFileInfo fi(path);
    if (!fi.exists()) return d;
    // The size is checked before reading, so an oversized file reports TooLarge instead of
    // raising.
    if (fi.size() >= kMaxTextFileSize) {
        d.status = DurationFile::Status::TooLarge;
        return d;
    }
    // Splitting and joining again turns every line end into CR LF and drops a final one; a file
    // that is gone by now reads as empty text.
    d.text = textLines(readTextFile(path).value_or(QString())).join(kCrLf);
    d.status = DurationFile::Status::Ok;
    return d;
}

Part durationPart(const QStringList& parts, int i, qint64& value) {
    value = 0;
    // Every result other than Ok leaves value at 0.
    if (i >= parts.size()) return Part::Missing;
    static const QRegularExpression digits(QStringLiteral("^[ \\t]*[+-]?[0-9]+[ \\t]*$"));
    // The pattern check comes first so that a text which is no number is told apart from a number
    // too large for int: "3000000000" passes here and fails in wholeNumber, which makes it
    // Overflow.
    if (!digits.match(parts[i]).hasMatch()) return Part::NotNumber;
    const auto n = wholeNumber(parts[i]);
    if (!n) return Part::Overflow;
    value = *n;
    return Part::Ok;
}

std::array<qint64, 3> durationOf(const QString& text) {
    const QStringList parts = text.split(u':');
    std::array<qint64, 3> v{};
    // Only the first three parts are read, so "1:2:3:4" gives {1, 2, 3}.
    for (int i = 0; i < 3; ++i) {
        switch (durationPart(parts, i, v[i])) {
            case Part::Ok: break;
            case Part::Missing: raise(9);
            case Part::NotNumber: raise(13);
            case Part::Overflow: raise(6);
        }
    }
    return v;
}

bool hasNegativePart(const std::array<qint64, 3>& hms) { return hms[0] < 0 || hms[1] < 0 || hms[2] < 0; }

bool hasNegativePart(const QString& text) {
    const QStringList parts = text.split(u':');
    for (int i = 0; i < 3; ++i) {
        qint64 v = 0;
        // Only parts that convert are tested; missing or non-number parts count as not negative
        // here.
        if (durationPart(parts, i, v) == Part::Ok && v < 0) return true;
    }
    return false;
}

void refuseNegativeDuration(Program& program, Form* owner) {
    program.msgBox(QStringLiteral("Bitte geben Sie Stunden, Minuten und Sekunden nur als Zahlen ab 0 an !"),
                   MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Falsche Eingabe"), 1, owner);
}

Entry durationEntry(const QStringList& typedParts) {
    // Only the parts actually typed are checked, so Missing never arises inside this loop.
    for (int i = 0; i < typedParts.size(); ++i) {
        qint64 v = 0;
        switch (durationPart(typedParts, i, v)) {
            case Part::Ok:
                if (v < 0) return Entry::Negative;
                break;
            case Part::Missing:
            case Part::NotNumber: return Entry::NotNumber;
            // A part that does not fit but starts with a minus, such as "-3000000000", counts as
            // negative rather than too large.
            case Part::Overflow: return typedParts[i].trimmed().startsWith(u'-') ? Entry::Negative : Entry::TooLarge;
        }
    }
    return Entry::Ok;
}

void refuseDurationEntry(Program& program, Form* owner, Entry why) {
    switch (why) {
        case Entry::Ok: return;
        case Entry::NotNumber:
        // A non-number gets the same message as a negative part.
        case Entry::Negative: return refuseNegativeDuration(program, owner);
        case Entry::TooLarge:
            program.msgBox(QStringLiteral("Die eingegebene Zahl ist zu groß: Stunden, Minuten und Sekunden dürfen "
                                          "jeweils höchstens %1 betragen !")
                               .arg(kMaxDurationPart),
                           MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Falsche Eingabe"), 1, owner);
            return;
    }
}

QDateTime wholeSeconds(QDateTime t) {
    // Setting the time again from hour, minute and second drops the milliseconds.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

QDateTime targetAfter(const QDateTime& from, const std::array<qint64, 3>& hms) {
    // From 10:00:00.700 with {1, 30, 15} this gives 11:30:15.
    return wholeSeconds(from).addSecs(hms[0] * 3600).addSecs(hms[1] * 60).addSecs(hms[2]);
}

QString remainingText(qint64 seconds) {
    // 3725 seconds gives 1 hour, 62 - 60 = 2 minutes and 5 seconds, shown as "1:02:05".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 secs = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QStringList twoDigitItems(int from, int to) {
    QStringList items;
    // twoDigitItems(0, 2) gives "00", "01", "02"; numbers of three digits or more show in full.
    for (int i = from; i <= to; ++i) items << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return items;
}

Form& loadShortcutConfirmation(Program& program, const QString& windowName) {
    return shortcuts::loadConfirmWindow(program, windowName);
}

}  // namespace tiko::countdown
