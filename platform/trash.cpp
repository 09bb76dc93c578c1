#include "trash.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace tiko {

namespace fs = std::filesystem;

namespace {

// Removes a path and, for a real directory, everything below it. Symbolic
// links are removed as links; their targets stay.
bool removeTree(const fs::path& p, QStringList& leftOver) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return true;
        leftOver << QString::fromStdString(p.string());
        return false;
    }
    bool ok = true;
    if (st.type() == fs::file_type::directory) {
        // A trashed read-only folder keeps its entries otherwise.
        if ((st.permissions() & fs::perms::owner_all) != fs::perms::owner_all)
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
        for (const auto& e : entries) ok = removeTree(e, leftOver) && ok;
    }
    if (!fs::remove(p, ec) && ec && ec != std::errc::no_such_file_or_directory) {
        if (ok) leftOver << QString::fromStdString(p.string());
        return false;
    }
    return ok;
}

// The entries of a folder; a folder that cannot be read is itself left over.
std::vector<fs::path> entriesOf(const fs::path& dir, QStringList& leftOver) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory) leftOver << QString::fromStdString(dir.string());
        return out;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        out.push_back(it->path());
        if (ec) break;
    }
    if (ec) leftOver << QString::fromStdString(dir.string());
    return out;
}

// A path as a message shows it: line breaks and other control characters
// visible, so one name cannot pass for several.
QString shown(const QString& path) {
    QString out;
    for (const QChar c : path) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QStringList shownList(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths.mid(0, 10)) out << shown(p);
    if (paths.size() > 10) out << QStringLiteral("…");
    return out;
}

// Empties one trash folder (its files and info folders and the size cache).
// False when there is no such trash. A trash whose own folders are symbolic
// links or no folders is damaged: nothing in it is touched.
bool emptyTrashFolder(const fs::path& trash, TrashResult& result) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(trash, ec).type();
    if (type == fs::file_type::not_found) return false;
    const fs::path files = trash / "files";
    const fs::path info = trash / "info";
    bool damaged = type != fs::file_type::directory;
    for (const fs::path& sub : {files, info}) {
        const fs::file_type t = fs::symlink_status(sub, ec).type();
        if (t != fs::file_type::not_found && t != fs::file_type::directory) damaged = true;
    }
    if (damaged) {
        result.damaged << QString::fromStdString(trash.string());
        return true;
    }

    // Each item goes before its description, so an interrupted run leaves no
    // item without one.
    for (const fs::path& item : entriesOf(files, result.leftOver)) {
        if (!removeTree(item, result.leftOver)) continue;
        ++result.removed;
        removeTree(info / (item.filename().string() + ".trashinfo"), result.leftOver);
    }
    // Descriptions without an item go too; an item that stayed keeps its own.
    for (const fs::path& rest : entriesOf(info, result.leftOver)) {
        const std::string name = rest.filename().string();
        const std::string suffix = ".trashinfo";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const fs::path item = files / name.substr(0, name.size() - suffix.size());
            if (fs::symlink_status(item, ec).type() != fs::file_type::not_found && !ec) continue;
        }
        removeTree(rest, result.leftOver);
    }
    // The size cache describes folders that are gone now.
    removeTree(trash / "directorysizes", result.leftOver);
    return true;
}

// Turns what was left behind into the result's kind and message.
void conclude(TrashResult& result) {
    QStringList parts;
    for (const QString& d : result.damaged)
        parts << QStringLiteral("Der Papierkorb „%1“ ist beschädigt: einer seiner Ordner ist ein symbolischer "
                                "Verweis oder kein Ordner. Er wurde nicht geleert, es wurde nichts darin entfernt.")
                     .arg(shown(d));
    if (!result.leftOver.isEmpty())
        parts << QStringLiteral("Der Papierkorb konnte nicht vollständig geleert werden. Nicht entfernt:\n%1")
                     .arg(shownList(result.leftOver).join(u'\n'));
    if (parts.isEmpty()) return;
    result.kind = TrashResult::Failed;
    result.message = parts.join(QStringLiteral("\n\n"));
}

const QString kNoHome = QStringLiteral("Der Papierkorb kann nicht gefunden werden: der Persönliche Ordner ist nicht "
                                       "bekannt (HOME ist nicht gesetzt).");

}  // namespace

std::shared_ptr<Trash> Trash::onMounts(std::shared_ptr<MountList> mounts) {
    return std::make_shared<UserTrash>(HomeTrash::homeTrashFolder(), std::move(mounts), getuid());
}

QString HomeTrash::homeTrashFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
        data = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(data + QStringLiteral("/Trash"));
}

TrashResult HomeTrash::empty() {
    TrashResult result;
    if (folder_.isEmpty()) {
        result.kind = TrashResult::Failed;
        result.message = kNoHome;
        return result;
    }
    if (!emptyTrashFolder(fs::path(folder_.toStdString()), result)) {
        result.kind = TrashResult::NoTrash;
        result.message = QStringLiteral("Der Papierkorb ist nicht vorhanden (%1).").arg(shown(folder_));
        return result;
    }
    conclude(result);
    return result;
}

UserTrash::UserTrash(QString homeTrash, std::shared_ptr<MountList> mounts, uint uid)
    : home_(std::move(homeTrash)), mounts_(std::move(mounts)), uid_(uid) {}

QStringList UserTrash::volumeTrashFolders() const {
    QStringList out;
    if (!mounts_) return out;
    // The user's own folder, or a link in its place, which emptying reports
    // as damaged rather than passing over it in silence.
    auto ownFolder = [&](const QString& path) {
        struct stat st {};
        return lstat(QFile::encodeName(path).constData(), &st) == 0 &&
               (S_ISLNK(st.st_mode) || (S_ISDIR(st.st_mode) && st.st_uid == uid_));
    };
    auto add = [&](const QString& path) {
        if (path != QDir::cleanPath(home_) && !out.contains(path)) out << path;
    };
    for (const QString& top : mounts_->topDirs()) {
        // $topdir/.Trash is shared by all users: only a real, sticky folder
        // keeps one user's trash from another's.
        const QString shared = QDir::cleanPath(top + QStringLiteral("/.Trash"));
        struct stat st {};
        if (lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
            const QString mine = shared + u'/' + QString::number(uid_);
            if (ownFolder(mine)) add(mine);
        }
        const QString own = QDir::cleanPath(top + QStringLiteral("/.Trash-%1").arg(uid_));
        if (ownFolder(own)) add(own);
    }
    return out;
}

TrashResult UserTrash::empty() {
    TrashResult result;
    bool found = false;
    if (!home_.isEmpty()) found = emptyTrashFolder(fs::path(home_.toStdString()), result);
    for (const QString& v : volumeTrashFolders()) found = emptyTrashFolder(fs::path(v.toStdString()), result) || found;
    conclude(result);
    if (home_.isEmpty()) {
        result.kind = TrashResult::Failed;
        result.message = result.message.isEmpty() ? kNoHome : kNoHome + QStringLiteral("\n\n") + result.message;
    } else if (!found) {
        result.kind = TrashResult::NoTrash;
        result.message = QStringLiteral("Der Papierkorb ist nicht vorhanden (%1).").arg(shown(home_));
    }
    return result;
}

}  // namespace tiko
