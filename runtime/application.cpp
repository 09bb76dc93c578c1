#include "application.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace tiko {

namespace detail {

FontWarmUp::FontWarmUp() {
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself, as usual.
    }
}

FontWarmUp::~FontWarmUp() { finishFontWarmUp(); }

void FontWarmUp::finishFontWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace detail

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { finishFontWarmUp(); }

}  // namespace tiko
