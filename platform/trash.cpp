#include "trash.h"

#include <QDir>

#include <filesystem>
#include <system_error>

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

std::vector<fs::path> entriesOf(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    return out;
}

}  // namespace

std::shared_ptr<Trash> Trash::createDefault() { return std::make_shared<HomeTrash>(); }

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
        result.message = QStringLiteral("Der Papierkorb kann nicht gefunden werden: der Persönliche Ordner ist nicht "
                                        "bekannt (HOME ist nicht gesetzt).");
        return result;
    }
    const fs::path trash(folder_.toStdString());
    std::error_code ec;
    if (!fs::is_directory(trash, ec)) {
        result.kind = TrashResult::NoTrash;
        result.message = QStringLiteral("Der Papierkorb ist nicht vorhanden (%1).").arg(folder_);
        return result;
    }
    const fs::path files = trash / "files";
    const fs::path info = trash / "info";

    // Each item goes before its description, so an interrupted run leaves no
    // item without one.
    for (const fs::path& item : entriesOf(files)) {
        if (!removeTree(item, result.leftOver)) continue;
        ++result.removed;
        removeTree(info / (item.filename().string() + ".trashinfo"), result.leftOver);
    }
    // Descriptions without an item go too; an item that stayed keeps its own.
    for (const fs::path& rest : entriesOf(info)) {
        const std::string name = rest.filename().string();
        const std::string suffix = ".trashinfo";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::error_code ec;
            const fs::path item = files / name.substr(0, name.size() - suffix.size());
            if (fs::symlink_status(item, ec).type() != fs::file_type::not_found && !ec) continue;
        }
        removeTree(rest, result.leftOver);
    }
    // The size cache describes folders that are gone now.
    removeTree(trash / "directorysizes", result.leftOver);

    if (!result.leftOver.isEmpty()) {
        result.kind = TrashResult::Failed;
        QStringList shown = result.leftOver.mid(0, 10);
        if (result.leftOver.size() > shown.size()) shown << QStringLiteral("…");
        result.message = QStringLiteral("Der Papierkorb konnte nicht vollständig geleert werden. Nicht entfernt:\n%1")
                             .arg(shown.join(u'\n'));
    }
    return result;
}

}  // namespace tiko
