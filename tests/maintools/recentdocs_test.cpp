/*
 * Tests how the recently-used list in XBEL form is cleared, and where that list is found by
 * default. XdgDataHome points XDG_DATA_HOME at a temporary folder and puts back both XDG_DATA_HOME
 * and HOME when it goes out of scope. Clearing must leave a well-formed document with only the
 * root element and owner-only permissions. It must succeed without creating anything when there is
 * no file, and fail without harm when the path is a folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "platform/recentdocs.h"

using namespace tiko;

namespace {

// Two bookmarks, one with nested metadata, so clearing has to drop whole subtrees.
const QByteArray kTwoBookmarks = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/anna/brief.odt" added="2026-12-01T10:00:00Z" modified="2026-12-01T10:00:00Z" visited="2026-12-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="application/vnd.oasis.opendocument.text"/></metadata></info>
  </bookmark>
  <bookmark href="file:///home/anna/geheim.pdf" added="2026-12-02T10:00:00Z" modified="2026-12-02T10:00:00Z" visited="2026-12-02T10:00:00Z"/>
</xbel>
)";

// Element names of a document, or "error" when it is not well-formed.
QStringList elements(const QByteArray& xml) {
    // QXmlStreamReader stops at its first error, so the names read up to that point are kept and
    // "error" is appended.
    QXmlStreamReader r(xml);
    QStringList out;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement) out << r.name().toString();
    if (r.hasError()) out << "error";
    return out;
}

struct XdgDataHome {
    // HOME is saved as well because PlaceFollowsXdgDataHomeOrHome overwrites it.
    XdgDataHome() : old(qgetenv("XDG_DATA_HOME")), oldHome(qgetenv("HOME")) {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    }
    ~XdgDataHome() {
        old.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", old);
        qputenv("HOME", oldHome);
    }
    QTemporaryDir dir;
    QByteArray old, oldHome;
};

}  // namespace

TEST(RecentDocuments, ClearingLeavesAValidEmptyList) {
    XdgDataHome xdg;
    const QString file = xdg.dir.path() + "/recently-used.xbel";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kTwoBookmarks);
    f.close();
    // Owner read and write only, so the later check shows that clearing does not open the file to
    // group or others.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    auto recent = RecentDocuments::createDefault();
    EXPECT_TRUE(recent->clear());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    // Only the xbel root element is left; both bookmarks are gone.
    EXPECT_EQ(elements(now), QStringList{"xbel"});
    EXPECT_FALSE(now.contains("geheim"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{})
        << "the list stays private";
    // Counting the fixture's bookmarks shows the single-element result comes from clearing and not
    // from a broken fixture.
    EXPECT_EQ(elements(kTwoBookmarks).count("bookmark"), 2) << "the fixture itself is well-formed";
}

TEST(RecentDocuments, PlaceFollowsXdgDataHomeOrHome) {
    XdgDataHome xdg;
    // The file sits directly in XDG_DATA_HOME; without that variable it falls back to HOME plus
    // "/.local/share".
    EXPECT_EQ(XbelRecentDocuments::defaultFile(), xdg.dir.path() + "/recently-used.xbel");
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", xdg.dir.path().toUtf8());
    EXPECT_EQ(XbelRecentDocuments::defaultFile(), xdg.dir.path() + "/.local/share/recently-used.xbel");
}

TEST(RecentDocuments, NoListIsAnEmptyListAndNothingIsCreated) {
    XdgDataHome xdg;
    // Neither the file nor its parent folder exists; clearing counts as done and must not create
    // the folder.
    XbelRecentDocuments recent(xdg.dir.path() + "/share/recently-used.xbel");
    EXPECT_TRUE(recent.clear());
    EXPECT_FALSE(QFileInfo::exists(xdg.dir.path() + "/share"));
}

TEST(RecentDocuments, ListThatCannotBeWrittenFailsQuietly) {
    XdgDataHome xdg;
    // A folder where the file should be.
    QDir(xdg.dir.path()).mkpath("recently-used.xbel");
    XbelRecentDocuments recent(xdg.dir.path() + "/recently-used.xbel");
    // The path is a folder, so clearing fails and the folder is left in place.
    EXPECT_FALSE(recent.clear());
    EXPECT_TRUE(QFileInfo(xdg.dir.path() + "/recently-used.xbel").isDir());
}
