/*
 * Turns SIGTERM and SIGHUP into an orderly end: the signal handler writes one byte into a socket
 * pair, and a notifier on the event loop reads it and, through the program's dispatcher, unloads
 * each loaded window before ending the program.
 */
#include "sessionend.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "form.h"
#include "program.h"

namespace tiko {

namespace {

// The signal handler only writes a byte; the event loop does the rest.
int g_sessionEndPipe[2] = {-1, -1};

void onSessionEnd(int) {
    const char c = 1;
    (void)!::write(g_sessionEndPipe[1], &c, 1);
}

}  // namespace

void unloadWhenSessionEnds(Program& program) {
    // A second call finds the pair open and installs nothing more.
    if (g_sessionEndPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sessionEndPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_sessionEndPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&program, notifier] {
        char c;
        (void)!::read(g_sessionEndPipe[0], &c, 1);
        // Switched off, so that a later signal starts no second shutdown.
        notifier->setEnabled(false);
        program.dispatch([&program] {
            const auto forms = program.loadedForms();
            // An unload may unload other windows, so each one of the copy is checked against the
            // live list first.
            for (Form* f : forms)
                if (program.loadedForms().contains(f)) ignoringErrors([f] { f->unload(UnloadMode::AppWindows); });
            program.end();  // the session goes, whatever a window says
        });
    });
    struct sigaction sa = {};
    sa.sa_handler = onSessionEnd;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace tiko
