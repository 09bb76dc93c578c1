#include "recentdocs.h"

#include <QDir>
#include <QFileInfo>

#include "base/textfile.h"

namespace tiko {

std::shared_ptr<RecentDocuments> RecentDocuments::createDefault() {
    return std::make_shared<XbelRecentDocuments>();
}

XbelRecentDocuments::XbelRecentDocuments(QString file) : file_(std::move(file)) {}

QString XbelRecentDocuments::defaultFile() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/recently-used.xbel");
}

QByteArray XbelRecentDocuments::emptyDocument() {
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
        ">\n"
        "</xbel>\n");
}

bool XbelRecentDocuments::clear() {
    // No list yet is an empty list; nothing to write.
    if (!QFileInfo::exists(file_)) return true;
    // Replaced in one step, so a reader never sees half a document; the
    // file keeps its permissions.
    return replaceFile(file_, emptyDocument());
}

}  // namespace tiko
