#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tiko {

// Window styles of a started process, numbered as callers pass them.
enum class ShowStyle { Hidden = 0, Normal = 1, MinimizedFocus = 2 };

// Starting processes whose end a caller may wait for.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts a program with its arguments in a working directory; the style
    // is a wish. The process identifier, or nullopt when nothing started.
    virtual std::optional<qint64> start(const QStringList& command, ShowStyle style,
                                        const QString& workingDirectory) = 0;
    // Waits without a time limit until the process has ended. False when the
    // process cannot be watched (already gone or not visible to us).
    virtual bool waitForEnd(qint64 pid) = 0;

    static std::shared_ptr<Processes> createDefault();
};

// Detached processes. A program without a folder is looked for along the
// search path. A file the kernel cannot run itself (a script without an
// interpreter line) runs through /bin/sh, as the exec family's path search
// does. Waiting watches the process through a process file descriptor.
class LinuxProcesses : public Processes {
public:
    std::optional<qint64> start(const QStringList& command, ShowStyle style,
                                const QString& workingDirectory) override;
    bool waitForEnd(qint64 pid) override;

    // The command as it is really started (the /bin/sh rule above).
    static QStringList resolve(const QStringList& command);
};

// Records every start and wait. A start fails for a program (path or file
// name) in `missing`; `onStart` runs at each start, before it is recorded.
class FakeProcesses : public Processes {
public:
    struct Start {
        QStringList command;
        ShowStyle style;
        QString workingDirectory;
    };
    std::optional<qint64> start(const QStringList& command, ShowStyle style,
                                const QString& workingDirectory) override;
    bool waitForEnd(qint64 pid) override;

    QList<Start> starts;
    QList<qint64> waited;
    QStringList missing;
    std::function<void(const Start&)> onStart;
    qint64 nextPid = 4711;
};

}  // namespace tiko
