/*
 * Interprets drive-door command strings. send splits the text into words and hands them to open or
 * set. open ties an alias to the device file of the optical drive its letter picks. set looks up
 * that alias and moves the device's door through moveDoor, a function that can be replaced. Drives
 * are the srN entries under blockRoot_, ordered by N, and each failure returns a MediaError code.
 */
#include "mediacontrol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tiko {

std::shared_ptr<MediaControl> MediaControl::createDefault() {
    const QString root = qEnvironmentVariable("TIKO_OPTICAL_ROOT");
    // One folder then serves both for listing drives and for their device files, so a test tree
    // can stand in for both.
    if (!root.isEmpty()) return std::make_shared<LinuxMediaControl>(root, root);
    return std::make_shared<LinuxMediaControl>();
}

LinuxMediaControl::LinuxMediaControl(QString blockRoot, QString deviceRoot)
    : moveDoor(&LinuxMediaControl::moveDoorByIoctl),
      blockRoot_(std::move(blockRoot)),
      deviceRoot_(std::move(deviceRoot)) {}

// The pairs sort by number first, so sr10 comes after sr2 rather than after sr1. The path is built
// under deviceRoot_, not under blockRoot_.
QStringList LinuxMediaControl::opticalDrives() const {
    static const QRegularExpression srName(QStringLiteral("^sr(\\d+)$"));
    QList<QPair<int, QString>> found;
    const QStringList names = QDir(blockRoot_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        const auto m = srName.match(n);
        if (m.hasMatch()) found.append({m.captured(1).toInt(), n});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) out << deviceRoot_ + u'/' + f.second;
    return out;
}

// Aliases are only ever appended, so the first match wins, with letter case ignored.
QString LinuxMediaControl::deviceOf(const QString& alias) const {
    for (const auto& a : aliases_)
        if (a.name.compare(alias, Qt::CaseInsensitive) == 0) return a.device;
    return {};
}

int LinuxMediaControl::send(const QString& command) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = command.split(blanks, Qt::SkipEmptyParts);
    // A blank or empty command has no verb.
    if (words.isEmpty()) return MediaUnknownCommand;
    const QString verb = words.first().toLower();
    if (verb == u"open") return open(words);
    if (verb == u"set") return set(words);
    return MediaUnknownCommand;
}

// The alias defaults to the device word, so "Open E:" takes the alias "E:". Alias and Type each
// take the next word, and a repeat overwrites the earlier one. A keyword with nothing after it is
// a missing parameter. Any other word is a bad keyword.
int LinuxMediaControl::open(const QStringList& words) {
    if (words.size() < 2) return MediaMissingParameter;
    const QString device = words[1];
    QString alias = device;
    QString type;
    for (int i = 2; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        if ((w == u"alias" || w == u"type") && i + 1 < words.size()) {
            (w == u"alias" ? alias : type) = words[++i];
        } else if (w == u"alias" || w == u"type") {
            return MediaMissingParameter;
        } else {
            return MediaBadKeyword;
        }
    }
    if (!type.isEmpty() && type.compare(u"cdaudio", Qt::CaseInsensitive) != 0) return MediaBadDeviceType;
    // This check comes before the drive lookup, so an alias in use is reported even for a drive
    // that does not exist.
    if (!deviceOf(alias).isEmpty()) return MediaAliasInUse;

    // A drive is one letter and a colon; D is the first optical drive.
    if (device.size() != 2 || device[1] != u':' || !device[0].isLetter()) return MediaNoSuchDevice;
    // The letter is uppercased first. E gives 1, the second drive, and letters before D go
    // negative, which the range check below rejects.
    const int index = device[0].toUpper().unicode() - u'D';
    const QStringList drives = opticalDrives();
    if (index < 0 || index >= drives.size()) return MediaNoSuchDevice;
    aliases_.append({alias, drives[index]});
    return MediaOk;
}

// The alias is checked before the word count, so "Set Nobody" reports no such device. "Set X Door"
// has three words and is missing a parameter; five or more words give a bad keyword.
int LinuxMediaControl::set(const QStringList& words) {
    if (words.size() < 2) return MediaMissingParameter;
    const QString device = deviceOf(words[1]);
    if (device.isEmpty()) return MediaNoSuchDevice;
    if (words.size() != 4) return words.size() < 4 ? MediaMissingParameter : MediaBadKeyword;
    if (words[2].compare(u"door", Qt::CaseInsensitive) != 0) return MediaBadKeyword;
    const QString how = words[3].toLower();
    if (how != u"open" && how != u"closed") return MediaBadKeyword;
    if (!moveDoor) return MediaHardware;
    // Any non-zero answer from moveDoor is reported as a hardware error.
    return moveDoor(device, how == u"open") == 0 ? MediaOk : MediaHardware;
}

int LinuxMediaControl::moveDoorByIoctl(const QString& device, bool open) {
    // A drive is a block device; anything else there is not opened, as
    // opening some devices already does something.
    const QByteArray name = QFile::encodeName(device);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISBLK(st.st_mode)) return -1;
    // Non-blocking, so a drive without a disc can be opened at all.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Checks the opened file again, because the name may have come to stand for something else
    // between stat and open.
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // CDROMEJECT opens the door, and CDROMCLOSETRAY closes it.
    const int rc = ::ioctl(fd, open ? CDROMEJECT : CDROMCLOSETRAY, 0);
    ::close(fd);
    return rc == 0 ? 0 : -1;
}

}  // namespace tiko
