#include "actionrun.h"

#include <QGuiApplication>
#include <QTextStream>

#include "screensaver.h"
#include "trash.h"

namespace tiko::actions {

const QList<PowerBuild>& powerBuilds() {
    static const QList<PowerBuild> table = {
#define POWER_BUILD(name, title, action, forced)                                                                   \
    PowerBuild{QStringLiteral(#name), QString::fromUtf8(title), PowerAction::action, forced},
#include "builds.def"
#undef POWER_BUILD
    };
    return table;
}

const PowerBuild* powerBuildNamed(const QString& program) {
    for (const PowerBuild& b : powerBuilds())
        if (b.program == program) return &b;
    return nullptr;
}

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt's own warnings (platforms tried, a missing runtime folder) tell the user
// of a scheduled task nothing; what failed is said in one line of ours.
void onlyQtErrors(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && g_qtHandler) g_qtHandler(type, context, text);
}

}  // namespace

void allowRunningWithoutDisplay() {
    g_qtHandler = qInstallMessageHandler(onlyQtErrors);
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        // A platform named for the whole user manager (QT_QPA_PLATFORM=xcb)
        // still reaches a task that runs after log-out, when its display is
        // gone; without a way out Qt aborts before we can say a word.
        for (const QString& entry : named.split(u';', Qt::SkipEmptyParts))
            if (entry.section(u':', 0, 0).trimmed() == QLatin1String("offscreen")) return;
        qputenv("QT_QPA_PLATFORM", (named + QStringLiteral(";offscreen")).toLocal8Bit());
        return;
    }
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!wayland && !x11)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb;offscreen" : "xcb;offscreen");
}

namespace {

// One line on standard error, so a log of scheduled runs keeps one per failure.
void printError(const QString& name, const QString& text) {
    QTextStream err(stderr);
    err << name << ": " << text.split(u'\n', Qt::SkipEmptyParts).join(u' ') << Qt::endl;
}

}  // namespace

void reportFailure(Program& program, const QString& text) {
    printError(program.title(), text);
    if (program.exitCode() == 0) program.setExitCode(1);
    const bool unseen =
        program.interactive() && QGuiApplication::platformName() == QLatin1String("offscreen");
    if (!unseen) program.msgBox(text, MsgButtons::OK, MsgIcon::Critical);
}

void reportOnStandardError(Program& program, const QString& text) {
    // Nobody sees this program: its line names the file the caller started.
    printError(withoutExe(program.fileName()), text);
    if (program.exitCode() == 0) program.setExitCode(1);
}

int runPower(Program& program, PowerAction action, bool force) {
    program.dispatch([&] {
        const PowerResult r = program.services().get<Power>().request(action, force);
        if (!r.ok()) reportFailure(program, r.message);
    });
    return program.exitCode();
}

int runScreenSaver(Program& program) {
    program.dispatch([&] {
        const QString problem = program.services().get<ScreenSaver>().activate();
        if (!problem.isEmpty()) reportFailure(program, problem);
    });
    return program.exitCode();
}

int runEmptyTrash(Program& program) {
    program.dispatch([&] {
        const TrashResult r = program.services().get<Trash>().empty();
        switch (r.kind) {
            case TrashResult::Emptied: break;
            case TrashResult::NoTrash:
                // Nothing to empty: no box, but the caller can tell.
                printError(program.title(), r.message);
                program.setExitCode(1);
                break;
            case TrashResult::Failed: reportFailure(program, r.message); break;
        }
    });
    return program.exitCode();
}

}  // namespace tiko::actions
