#pragma once
#include <QString>
#include <memory>

namespace tiko {

// The current user's list of recently used documents.
class RecentDocuments {
public:
    virtual ~RecentDocuments() = default;
    // Empties the list. True when it is empty afterwards.
    virtual bool clear() = 0;

    static std::shared_ptr<RecentDocuments> createDefault();
};

// The freedesktop list, recently-used.xbel in $XDG_DATA_HOME (by default
// ~/.local/share), emptied by writing a valid document without bookmarks.
class XbelRecentDocuments : public RecentDocuments {
public:
    explicit XbelRecentDocuments(QString file = defaultFile());
    bool clear() override;

    const QString& file() const { return file_; }
    static QString defaultFile();
    static QByteArray emptyDocument();

private:
    QString file_;
};

class FakeRecentDocuments : public RecentDocuments {
public:
    bool clear() override {
        ++clears;
        return result;
    }
    int clears = 0;
    bool result = true;
};

}  // namespace tiko
