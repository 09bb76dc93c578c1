#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "mounts.h"

namespace tiko {

struct TrashResult {
    enum Kind { Emptied, NoTrash, Failed };
    Kind kind = Emptied;
    int removed = 0;          // entries of files/ removed
    QStringList leftOver;     // paths that could not be removed or read
    QStringList damaged;      // trash folders left alone: a folder of theirs is a symbolic link
    QString message;          // German, for NoTrash and Failed
};

// Emptying the user's trash.
class Trash {
public:
    virtual ~Trash() = default;
    virtual TrashResult empty() = 0;

    // The user's trash on the mount list the services give.
    template <class S>
    static std::shared_ptr<Trash> createDefault(S& services) {
        return onMounts(services.template shared<MountList>());
    }
    static std::shared_ptr<Trash> onMounts(std::shared_ptr<MountList> mounts);
};

// The home trash of the freedesktop Trash specification: $XDG_DATA_HOME/Trash
// (by default ~/.local/share/Trash) with its files and info folders. Entries
// are removed without following symbolic links, so nothing outside the trash
// is touched; a trash whose own folders are symbolic links is left alone.
class HomeTrash : public Trash {
public:
    explicit HomeTrash(QString trashFolder = homeTrashFolder()) : folder_(std::move(trashFolder)) {}
    TrashResult empty() override;

    // Empty when neither XDG_DATA_HOME nor HOME gives a place.
    static QString homeTrashFolder();

private:
    QString folder_;
};

// The recycle bin the user sees: the home trash and the trash folders that
// belong to the user on every other mounted volume ($topdir/.Trash/$uid
// below a sticky, real .Trash folder, and $topdir/.Trash-$uid), each owned by
// the user and no symbolic link.
class UserTrash : public Trash {
public:
    UserTrash(QString homeTrash, std::shared_ptr<MountList> mounts, uint uid);
    TrashResult empty() override;

    QStringList volumeTrashFolders() const;

private:
    QString home_;
    std::shared_ptr<MountList> mounts_;
    uint uid_;
};

class FakeTrash : public Trash {
public:
    TrashResult empty() override {
        ++calls;
        return result;
    }
    int calls = 0;
    TrashResult result;
};

}  // namespace tiko
