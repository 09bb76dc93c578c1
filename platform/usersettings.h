#pragma once
#include <QMap>
#include <QString>
#include <memory>

namespace tiko {

// Per-user text settings by application, section and key.
class UserSettings {
public:
    virtual ~UserSettings() = default;
    // The stored value, or `fallback` when there is none.
    virtual QString get(const QString& application, const QString& section, const QString& key,
                        const QString& fallback) = 0;
    virtual void save(const QString& application, const QString& section, const QString& key,
                      const QString& value) = 0;

    static std::shared_ptr<UserSettings> createDefault();
};

// QSettings: one INI file per application in the user's configuration
// folder ($XDG_CONFIG_HOME/<application>/settings.ini), one group per section.
class QtUserSettings : public UserSettings {
public:
    QString get(const QString& application, const QString& section, const QString& key,
                const QString& fallback) override;
    void save(const QString& application, const QString& section, const QString& key, const QString& value) override;
};

class FakeUserSettings : public UserSettings {
public:
    QString get(const QString& application, const QString& section, const QString& key,
                const QString& fallback) override {
        return values.value(path(application, section, key), fallback);
    }
    void save(const QString& application, const QString& section, const QString& key, const QString& value) override {
        values[path(application, section, key)] = value;
    }
    static QString path(const QString& application, const QString& section, const QString& key) {
        return application + u'/' + section + u'/' + key;
    }
    QMap<QString, QString> values;  // "application/section/key"
};

}  // namespace tiko
