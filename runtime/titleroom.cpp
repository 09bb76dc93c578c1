/*
 * Estimates the width a window needs for its title to show in full. A fixed estimate uses a bold
 * 10-point sans font plus room for five buttons; where an openbox rc.xml is found, a second
 * estimate follows openbox's active-window font, title layout and its theme's paddings, and the
 * larger of the two is returned. The openbox settings are read once per process, on the first
 * call.
 */
#include "titleroom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace tiko {

namespace {

// Values kept where rc.xml or the theme's themerc name none.
struct OpenboxTitle {
    QFont font;
    QString layout = QStringLiteral("NLIMC");
    int paddingX = 3;
    int borderWidth = 1;
    int clientPadding = 0;
};

// The user's configuration folder comes first, then each folder of XDG_CONFIG_DIRS (/etc/xdg when
// unset); openboxTitle uses the first one whose rc.xml reads as non-empty.
QStringList configDirs() {
    QStringList dirs{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& d : xdg.split(u':', Qt::SkipEmptyParts)) dirs << d;
    return dirs;
}

// Searched in this order: the user's data themes, ~/.themes, then the themes folder of each entry
// of XDG_DATA_DIRS.
QStringList themeDirs() {
    QStringList dirs{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/themes"),
                     QDir::homePath() + QStringLiteral("/.themes")};
    const QString xdg = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& d : xdg.split(u':', Qt::SkipEmptyParts)) dirs << d + QStringLiteral("/themes");
    return dirs;
}

// A configuration file is small; anything larger or not a plain file is
// not openbox's.
QByteArray readSmall(const QString& path) {
    QFile f(path);
    // A missing file, one that is not a plain file, one over 1 MiB (1 << 20 = 1048576 bytes) or
    // one that cannot be opened gives an empty result, which callers treat as not found.
    if (!QFileInfo(path).isFile() || f.size() > 1 << 20 || !f.open(QIODevice::ReadOnly)) return {};
    return f.read(1 << 20);
}

void readTheme(const QString& name, OpenboxTitle& t) {
    // No theme, or a name that could lead out of the themes folders, keeps the defaults.
    if (name.isEmpty() || name.contains(u'/')) return;
    for (const QString& dir : themeDirs()) {
        const QByteArray rc = readSmall(dir + u'/' + name + QStringLiteral("/openbox-3/themerc"));
        if (rc.isEmpty()) continue;
        // Lines are "key: value"; lines starting with "!" or "#" are comments, and a value that is
        // not a whole number from 0 to 100 is ignored.
        for (const QByteArray& raw : rc.split('\n')) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0 || line.startsWith('!') || line.startsWith('#')) continue;
            const QByteArray key = line.left(colon).trimmed();
            bool ok = false;
            const int value = line.mid(colon + 1).trimmed().toInt(&ok);
            if (!ok || value < 0 || value > 100) continue;
            if (key == "padding.width") t.paddingX = value;
            else if (key == "border.width") t.borderWidth = value;
            else if (key == "window.client.padding.width") t.clientPadding = value;
        }
        // Only the first folder holding the theme counts, even when its file sets none of these
        // keys.
        return;
    }
}

std::optional<OpenboxTitle> openboxTitle() {
    for (const QString& dir : configDirs()) {
        const QByteArray rc = readSmall(dir + QStringLiteral("/openbox/rc.xml"));
        if (rc.isEmpty()) continue;
        OpenboxTitle t;
        QString family = QStringLiteral("sans"), theme;
        double points = 8;
        bool bold = true, italic = false;
        QXmlStreamReader xml(rc);
        QStringList path;
        // Set at each font element under theme; only the one whose place is ActiveWindow lets its
        // children change the family, size, weight and slant.
        bool activeFont = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                path << xml.name().toString();
                if (path == QStringList{"openbox_config", "theme", "font"})
                    activeFont = xml.attributes().value(QStringLiteral("place")) == QStringLiteral("ActiveWindow");
            } else if (token == QXmlStreamReader::EndElement) {
                path.removeLast();
            } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && path.size() >= 3 &&
                       path[0] == QStringLiteral("openbox_config") && path[1] == QStringLiteral("theme")) {
                const QString text = xml.text().toString().trimmed();
                if (path.size() == 3 && path[2] == QStringLiteral("name")) theme = text;
                else if (path.size() == 3 && path[2] == QStringLiteral("titleLayout")) t.layout = text.toUpper();
                else if (path.size() == 4 && activeFont && path[2] == QStringLiteral("font")) {
                    if (path[3] == QStringLiteral("name")) family = text;
                    else if (path[3] == QStringLiteral("size")) points = std::clamp(text.toDouble(), 1.0, 72.0);
                    else if (path[3] == QStringLiteral("weight")) bold = text.compare(QStringLiteral("bold"), Qt::CaseInsensitive) == 0;
                    else if (path[3] == QStringLiteral("slant")) italic = text.compare(QStringLiteral("normal"), Qt::CaseInsensitive) != 0;
                }
            }
        }
        // A malformed rc.xml gives no openbox estimate at all; later configuration folders are not
        // tried.
        if (xml.hasError()) return std::nullopt;
        t.font = QFont(family);
        t.font.setPointSizeF(points);
        t.font.setBold(bold);
        t.font.setItalic(italic);
        // Read after the whole parse, as the name element may come anywhere in the file.
        readTheme(theme, t);
        return t;
    }
    return std::nullopt;
}

int openboxRoom(const OpenboxTitle& t, const QString& title) {
    const QFontMetrics fm(t.font);
    // openbox's label is as high as the font, rounded up to even; its buttons
    // are two pixels less, the icon as wide as a button and two more.
    const int label = fm.height() + fm.height() % 2;
    const int button = label - 2;
    // With a font 15 pixels high, the label is 16 and a button 14; layout "NLIMC" gives five
    // elements and a width of 16 + 14 + 14 + 14 = 58; with paddingX 3 and a title 100 wide, 58 +
    // 100 + 6 + 18 = 182, less twice the client padding. Letters outside "L" and "NDSIMC" add
    // nothing.
    int elements = 0, width = 0;
    for (const QChar c : t.layout) {
        if (c == u'L') {
            ++elements;
        } else if (QStringLiteral("NDSIMC").contains(c)) {
            ++elements;
            width += c == u'N' ? button + 2 : button;
        }
    }
    // The title keeps a padding on either side within its label.
    width += fm.horizontalAdvance(title) + 2 * t.paddingX + (elements + 1) * t.paddingX;
    return width - 2 * t.clientPadding;
}

int anyRoom(const QString& title) {
    QFont f(QStringLiteral("Sans Serif"), 10);
    f.setBold(true);
    const QFontMetrics fm(f);
    // Besides the title, room for five buttons, each the font's height plus 10 pixels.
    return fm.horizontalAdvance(title) + 5 * (fm.height() + 10);
}

}  // namespace

int titleRoom(const QString& title) {
    // Read on the first call only; later changes to rc.xml or the theme are not seen.
    static const std::optional<OpenboxTitle> openbox = openboxTitle();
    const int any = anyRoom(title);
    // The larger estimate wins, so openbox's settings can only widen the result.
    return openbox ? std::max(any, openboxRoom(*openbox, title)) : any;
}

}  // namespace tiko
