#include "usersettings.h"

#include <QSettings>

namespace tiko {

namespace {
// A section and key are one level each, whatever characters they hold.
QString keyPath(const QString& section, const QString& key) {
    QString s = section, k = key;
    s.replace(u'/', u'_');
    k.replace(u'/', u'_');
    return s + u'/' + k;
}
}  // namespace

std::shared_ptr<UserSettings> UserSettings::createDefault() { return std::make_shared<QtUserSettings>(); }

QString QtUserSettings::get(const QString& application, const QString& section, const QString& key,
                            const QString& fallback) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, application, QStringLiteral("settings"));
    const QVariant v = s.value(keyPath(section, key));
    return v.isValid() ? v.toString() : fallback;
}

void QtUserSettings::save(const QString& application, const QString& section, const QString& key,
                          const QString& value) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, application, QStringLiteral("settings"));
    s.setValue(keyPath(section, key), value);
}

}  // namespace tiko
