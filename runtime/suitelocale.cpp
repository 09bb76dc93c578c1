#include "suitelocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace tiko {

namespace {

// The columns of Qt's file list that carry numbers and dates.
enum FileColumn { Size = 1, Modified = 3 };

class LocalizedFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex source = mapToSource(index);
        if (role == Qt::DisplayRole && files && source.isValid()) {
            if (source.column() == Size && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            if (source.column() == Modified) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Drops the time zone ("t", "tt", ...) from a time format, with the blank
// that sets it apart; quoted text stays as it is.
QString withoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    bool dropBlank = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
            dropBlank = out.isEmpty();
            continue;
        }
        if (dropBlank && c.isSpace()) continue;
        dropBlank = false;
        out += c;
    }
    return out;
}

}  // namespace

QLocale suiteLocale(const QLocale& system) {
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

QLocale suiteTimeLocale(const QString& lcAll, const QString& lcTime, const QString& lang) {
    // The first one set decides, as the C library decides the category of
    // dates and times; Qt's system locale follows the messages instead.
    QString name = !lcAll.isEmpty() ? lcAll : !lcTime.isEmpty() ? lcTime : lang;
    // "fr_FR.UTF-8@euro": the code set and modifier name no language.
    name = name.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) return suiteLocale(QLocale::c());
    return suiteLocale(QLocale(name));
}

void useSuiteLocale() {
    QLocale::setDefault(suiteTimeLocale(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_TIME"),
                                        qEnvironmentVariable("LANG")));
}

QString clockTimeText(const QTime& time, const QLocale& locale) {
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

void localizeFileList(QFileDialog& dialog) {
    // Sorting stays the file system model's (by size, by date), as the proxy
    // hands it on to it.
    dialog.setProxyModel(new LocalizedFileList(&dialog));
}

}  // namespace tiko
