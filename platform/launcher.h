#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace tiko {

enum class WindowStyle { Normal, Minimized };

// The environment value that carries a start's window style to a program of
// the suite ("minimized"); the program shows its first window that way.
inline constexpr char kWindowStyleVariable[] = "TIKO_WINDOW_STYLE";
inline constexpr char kWindowStyleMinimized[] = "minimized";

// Starting programs and opening web pages. A start never waits for the
// started program and reads nothing back.
class Launcher {
public:
    virtual ~Launcher() = default;
    // False when the program could not be started (missing, not executable).
    virtual bool start(const QString& program, const QStringList& arguments, WindowStyle style,
                       const QString& workingDirectory) = 0;
    // Starts the program file held open by `fd` (opened for reading), so that
    // exactly what was opened runs, whatever its path names by then. `path` is
    // the name the program is started under.
    virtual bool startOpened(int fd, const QString& path, WindowStyle style, const QString& workingDirectory) = 0;
    // Opens an address in the desktop's browser, whose opener starts in the
    // working folder given; the result is a hint only.
    virtual bool openUrl(const QString& address, const QString& workingDirectory) = 0;

    // Why the last start failed, as an errno value: ENOENT for a missing
    // file, EACCES where it may not be run, ENOEXEC where it is no program
    // that runs here (a script's interpreter missing included), ...
    int startError() const { return startError_; }

    static std::shared_ptr<Launcher> createDefault();

protected:
    int startError_ = 0;
};

class ProcessLauncher : public Launcher {
public:
    bool start(const QString& program, const QStringList& arguments, WindowStyle style,
               const QString& workingDirectory) override;
    bool startOpened(int fd, const QString& path, WindowStyle style, const QString& workingDirectory) override;
    bool openUrl(const QString& address, const QString& workingDirectory) override;
};

// Records starts. Paths or file names in `missing` always fail, as missing
// files, and a start by descriptor fails for what is no regular file. With
// checkFiles on, a start also fails where the file is not there, is no
// regular file or may not be run.
class FakeLauncher : public Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        WindowStyle style;
        QString workingDirectory;
        QByteArray content{};  // for a start by descriptor, what it held
    };
    bool start(const QString& program, const QStringList& arguments, WindowStyle style,
               const QString& workingDirectory) override;
    bool startOpened(int fd, const QString& path, WindowStyle style, const QString& workingDirectory) override;
    bool openUrl(const QString& address, const QString& workingDirectory) override;

    // File names (last path element) of the recorded starts.
    QStringList names() const;

    QList<Start> starts;
    QStringList urls;
    QStringList urlFolders;  // the working folder of each opened address
    QStringList missing;     // file names or paths that fail to start
    bool checkFiles = false; // when on, a start also fails for a file that is not there
};

// The desktop's screen-saver settings, standing in for the display control
// panel's screen-saver page: the first command found on the search path.
// Empty when the desktop offers none.
QStringList screenSaverSettingsCommand();

}  // namespace tiko
