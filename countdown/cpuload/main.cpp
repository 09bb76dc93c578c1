#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "ruvola.h"

namespace {

int g_termPipe[2] = {-1, -1};

void onTerminate(int) {
    const char c = 1;
    (void)!::write(g_termPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const tiko::cpuload::Build* build = tiko::cpuload::buildOf(QStringLiteral(TIKO_CPULOAD_PROGRAM));
    if (!build) return 2;
    tiko::Program program(
        tiko::processInfo(build->program + QStringLiteral(".exe"), QStringLiteral("ruvolaaktion"), {11, 0, 70}));

    // When the session ends or the system shuts down, the window unloads as
    // it does when closed, so its state is saved.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_termPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&program, notifier] {
            char c;
            (void)!::read(g_termPipe[0], &c, 1);
            notifier->setEnabled(false);
            program.dispatch([&program] { program.unloadAll(); });
        });
        struct sigaction sa = {};
        sa.sa_handler = onTerminate;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }

    return program.run<tiko::cpuload::ruvolaabmelde>();
}
