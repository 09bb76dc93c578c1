#pragma once
#include <QApplication>
#include <thread>

namespace tiko {

namespace detail {

// Reads the font configuration on a thread of its own. Fontconfig parses some
// fifty XML files before the first caption can be measured; that is the
// largest single cost of a window's start, and it need not wait for the
// display connection, which takes as long again.
class FontWarmUp {
protected:
    FontWarmUp();
    ~FontWarmUp();
    // Waits for the reading, so that Qt finds the configuration loaded and
    // does not read it a second time.
    void finishFontWarmUp();

private:
    std::thread thread_;
};

}  // namespace detail

// The application object of the programs that show a window at once: a
// QApplication whose font configuration is read while Qt connects to the
// display. Programs that start hidden or without a display keep a plain
// QApplication and read it when first needed.
class Application : private detail::FontWarmUp, public QApplication {
public:
    Application(int& argc, char** argv);
};

}  // namespace tiko
