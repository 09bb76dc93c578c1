#include "countdownfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/errors.h"
#include "localname.h"
#include "program.h"
#include "base/textfile.h"

namespace tiko::adjustable {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

using countdown::readTextFile;
using countdown::writeTextFile;

// The first `count` lines of a file as 8-bit text, split as textLines()
// splits; nullopt when the file does not exist. Only the file's first
// kMaxTextFileSize bytes are read, whatever its size; a line that does not
// end within them is kept as nullopt. Anything but a regular file (a device,
// a pipe, a link to one) is refused: it may never end.
std::optional<QList<std::optional<QString>>> readLeadingLines(const QString& path, int count) {
    QFileInfo fi(path);
    if (!fi.exists()) return std::nullopt;
    if (!fi.isFile()) raise(75);
    QByteArray bytes;
    if (!readRegularFileStart(path, bytes, kMaxTextFileSize)) raise(fi.isReadable() ? 57 : 70);
    const bool cut = fi.size() > kMaxTextFileSize;
    QList<std::optional<QString>> lines;
    qsizetype start = 0;
    while (lines.size() < count && start < bytes.size()) {
        qsizetype stop = start;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
        if (stop == bytes.size() && cut) {
            lines << std::nullopt;  // runs on beyond what is read
            break;
        }
        lines << fromCp1252(bytes.mid(start, stop - start));
        if (stop + 1 < bytes.size() && bytes[stop] == '\r' && bytes[stop + 1] == '\n') ++stop;
        start = stop + 1;
    }
    return lines;
}

// The shared file's parts: the duration lines and the flag line.
struct SharedParts {
    QStringList duration;
    std::optional<QString> flag;
};

SharedParts splitShared(const QStringList& lines) {
    SharedParts p;
    p.duration = lines;
    if (!p.duration.isEmpty() && wholeNumber(p.duration.last())) p.flag = p.duration.takeLast();
    return p;
}

QString joinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) out += l + kCrLf;
    return out;
}

}  // namespace

CountdownFiles::CountdownFiles(QString durationPath, QString flagPath)
    : durationPath_(std::move(durationPath)), flagPath_(std::move(flagPath)) {}

CountdownFiles CountdownFiles::of(const Program& program, const QString& fileName) {
    QString folder = program.programFolder();
    if (folder.endsWith(u'/')) folder.chop(1);
    // Taken from the kernel: Qt cannot name a current folder whose name is
    // not valid UTF-8.
    return CountdownFiles(QDir(currentFolder()).absoluteFilePath(fileName), folder + u'/' + fileName);
}

bool CountdownFiles::shared() const {
    const QFileInfo d(durationPath_), f(flagPath_);
    const QString dd = QFileInfo(d.absolutePath()).canonicalFilePath();
    const QString fd = QFileInfo(f.absolutePath()).canonicalFilePath();
    if (dd.isEmpty() || fd.isEmpty()) return QDir::cleanPath(d.absoluteFilePath()) == QDir::cleanPath(f.absoluteFilePath());
    return dd == fd && d.fileName() == f.fileName();
}

CountdownFiles::Duration CountdownFiles::readDuration() const {
    Duration d = countdown::readDurationFile(durationPath_);
    if (d.status != Status::Ok || !shared()) return d;
    const QStringList lines = splitShared(textLines(d.text)).duration;
    if (lines.isEmpty()) return {};  // only a flag so far: no duration saved
    d.text = lines.join(kCrLf);
    return d;
}

void CountdownFiles::writeDuration(const QString& text) const {
    QString content = text + kCrLf;
    if (shared()) {
        // Keep the flag's line; a file too large to be ours is replaced whole.
        if (QFileInfo(durationPath_).size() < kMaxTextFileSize) {
            std::optional<QString> old;
            ignoringErrors([&] { old = readTextFile(durationPath_); });
            if (old) {
                const SharedParts p = splitShared(textLines(*old));
                if (p.flag) content += p.flag->trimmed() + kCrLf;
            }
        }
    }
    writeTextFile(durationPath_, content);
}

QList<std::optional<int>> CountdownFiles::readFlagLines() const {
    QList<std::optional<int>> out;
    // Only the first two lines matter, so a file of any size is read, as far
    // as the bound.
    const auto lines = readLeadingLines(flagPath_, 2);
    if (!lines) return out;
    for (const auto& line : *lines) out << (line ? wholeNumber(*line) : std::nullopt);
    return out;
}

void CountdownFiles::writeFlag(int state) const {
    QString content = QString::number(state) + kCrLf;
    if (shared() && QFileInfo(flagPath_).size() < kMaxTextFileSize) {
        std::optional<QString> old;
        ignoringErrors([&] { old = readTextFile(flagPath_); });
        if (old) content = joinLines(splitShared(textLines(*old)).duration) + content;
    }
    writeTextFile(flagPath_, content);
}

}  // namespace tiko::adjustable
