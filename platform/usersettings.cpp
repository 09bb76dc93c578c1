#include "usersettings.h"

#include <QSettings>
#include <QStandardPaths>

#include "base/textfile.h"

namespace tiko {

namespace {
// A section and key are one level each, whatever characters they hold.
QString keyPath(const QString& section, const QString& key) {
    QString s = section, k = key;
    s.replace(u'/', u'_');
    k.replace(u'/', u'_');
    return s + u'/' + k;
}

// Far beyond the few sections the suite keeps there.
constexpr qint64 kMaxSettingsFile = 4 << 20;

// The file QSettings keeps the application's settings in: nothing yet, or
// what the read rule allows. Anything else there is neither read, which
// could block on a pipe or never end, nor replaced.
bool usableFile(const QString& application) {
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
                         application + QStringLiteral("/settings.ini");
    return !pathTaken(file) || isReadableFile(file, kMaxSettingsFile);
}
}  // namespace

std::shared_ptr<UserSettings> UserSettings::createDefault() { return std::make_shared<QtUserSettings>(); }

QString QtUserSettings::get(const QString& application, const QString& section, const QString& key,
                            const QString& fallback) {
    if (!usableFile(application)) return fallback;
    QSettings s(QSettings::IniFormat, QSettings::UserScope, application, QStringLiteral("settings"));
    const QVariant v = s.value(keyPath(section, key));
    return v.isValid() ? v.toString() : fallback;
}

void QtUserSettings::save(const QString& application, const QString& section, const QString& key,
                          const QString& value) {
    if (!usableFile(application)) return;
    QSettings s(QSettings::IniFormat, QSettings::UserScope, application, QStringLiteral("settings"));
    s.setValue(keyPath(section, key), value);
}

}  // namespace tiko
