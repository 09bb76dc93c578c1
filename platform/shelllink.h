#pragma once
#include <QList>
#include <QString>
#include <memory>

namespace tiko {

// Writes shell links (shortcuts). A folder is a text relative to the parent
// folder token, which is "$(Programs)": the user's program menu when
// privateFlag is non-zero. The result is non-zero when the link was written.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    virtual int fCreateShellLink(const QString& folder, const QString& linkName, const QString& target,
                                 const QString& arguments, int privateFlag, const QString& parent) = 0;

    static std::shared_ptr<ShellLink> createDefault();
};

// The user's folders the links land in. Empty members are read from the
// environment (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, user-dirs.dirs) at each
// request.
struct ShellLinkFolders {
    QString home;          // the user's home folder
    QString applications;  // where "$(Programs)" points: $XDG_DATA_HOME/applications
    QString desktop;       // xdg-user-dirs XDG_DESKTOP_DIR, default ~/Desktop
    QString autostart;     // $XDG_CONFIG_HOME/autostart

    // Every member filled in from the environment of this moment.
    static ShellLinkFolders fromEnvironment();
};

// freedesktop launchers: "<link name>.desktop" with Name = the link name,
// Exec = the target, quoted by the Desktop Entry rules (execValue), and
// Path = the target's folder. A target it cannot name is refused. The three classic
// folder texts (desktop, Startup, Quick Launch) map to the desktop folder,
// the autostart folder and the applications folder; any other relative text
// is joined to the applications folder and must stay inside the home folder
// or the applications folder. A missing folder is created; an existing
// launcher of the same name is replaced in one step. Arguments are not
// supported: a non-empty argument text fails.
class DesktopEntryShellLink : public ShellLink {
public:
    DesktopEntryShellLink() = default;
    explicit DesktopEntryShellLink(ShellLinkFolders folders) : folders_(std::move(folders)) {}

    int fCreateShellLink(const QString& folder, const QString& linkName, const QString& target,
                         const QString& arguments, int privateFlag, const QString& parent) override;

    // The folder a request lands in, or an empty text when it is refused.
    QString resolveFolder(const QString& folder, int privateFlag, const QString& parent) const;

private:
    ShellLinkFolders folders() const;
    ShellLinkFolders folders_;
};

// Desktop Entry encoding helpers, used by the backend and its tests.
namespace desktopentry {
// A value of type string/localestring: \s (leading blank), \n, \t, \r, \\.
QString escapeString(const QString& value);
// One Exec argument, always quoted: " ` $ \ escaped inside the quotes, % as
// %%; the result is still to be escaped as a string value.
QString quoteArgument(const QString& argument);
// The Exec value (still to be escaped as a string value) that starts the
// program file named by these bytes, read alike by the Desktop Entry rules
// and by GLib: the quoted path; through a shell where the path holds "%" or
// is not UTF-8. Empty where no launcher can name it.
QString execValue(const QByteArray& target);
// The file name of a launcher for a link name: "/" and NUL replaced by "_".
QString fileNameFor(const QString& linkName);
}  // namespace desktopentry

// Records requests and answers with `result` (default 1).
class FakeShellLink : public ShellLink {
public:
    struct Call {
        QString folder;
        QString linkName;
        QString target;
        QString arguments;
        int privateFlag;
        QString parent;
    };
    int fCreateShellLink(const QString& folder, const QString& linkName, const QString& target,
                         const QString& arguments, int privateFlag, const QString& parent) override;

    QList<Call> calls;
    int result = 1;
};

}  // namespace tiko
