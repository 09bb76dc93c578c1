// The application object reads the font configuration ahead, on a thread of
// its own. Its own main: the test needs a process without an application.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>
#include <vector>

#include "application.h"

namespace {

struct InitCall {
    std::thread::id thread;
    FcConfig* config = nullptr;  // the configuration in force once it returned
};

std::mutex g_mutex;
std::vector<InitCall> g_calls;

}  // namespace

// Stands in for fontconfig's own, for the runtime and Qt alike (the test
// exports its symbols), and records who asked and what was loaded.
extern "C" FcBool FcInit() {
    using Real = FcBool (*)();
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "FcInit"));
    const FcBool ok = real();
    const std::lock_guard lock(g_mutex);
    g_calls.push_back({std::this_thread::get_id(), FcConfigGetCurrent()});
    return ok;
}

namespace {

std::vector<InitCall> calls() {
    const std::lock_guard lock(g_mutex);
    return g_calls;
}

int g_argc = 1;
char g_name[] = "application_test";
char* g_argv[] = {g_name, nullptr};

TEST(Application, ReadsTheFontConfigurationAheadOnceAndQtKeepsIt) {
    ASSERT_TRUE(calls().empty());
    tiko::Application app(g_argc, g_argv);

    // Read on another thread, and finished by the time the application
    // exists, so Qt never reads it a second time beside it.
    const auto ahead = calls();
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_NE(ahead[0].thread, std::this_thread::get_id());
    ASSERT_NE(ahead[0].config, nullptr);

    // Measuring a caption uses the configuration read ahead.
    QFont font(QStringLiteral("Liberation Sans"), 8);
    EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("Herunterfahren")), 0);
    EXPECT_EQ(FcConfigGetCurrent(), ahead[0].config);
    for (const InitCall& c : calls()) EXPECT_EQ(c.config, ahead[0].config);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
