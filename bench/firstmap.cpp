// Starts a program and reports the moment its first window is mapped, as the
// X server tells it: no polling, so the time is exact to the event.
//
//   firstmap <program> [arguments...]
//
// Prints "<microseconds from exec to map> <VmRSS kB> <width> <height>" and
// ends the program; exits 1 when no window came within 30 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long long nowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

// The process a window says it belongs to, or -1.
long windowPid(Display* display, Window window) {
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", True);
    if (netWmPid == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: firstmap <Programm> [Argumente...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "firstmap: keine Verbindung zum X-Server\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const long long start = nowUs();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    const long long deadline = start + 30000000LL;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (nowUs() < deadline) {
        if (!XPending(display)) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return 1;
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.override_redirect) continue;
        const long long mapped = nowUs();
        // Qt names its process on every top-level window; without a window
        // manager a top-level is a child of the root.
        const Window window = event.xmap.window;
        if (windowPid(display, window) != pid) continue;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        std::printf("%lld %ld %d %d\n", mapped - start, residentKb(pid), attributes.width, attributes.height);
        std::fflush(stdout);
        stop(pid);
        XCloseDisplay(display);
        return 0;
    }
    stop(pid);
    XCloseDisplay(display);
    return 1;
}
