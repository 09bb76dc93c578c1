#include <gtest/gtest.h>

#include <memory>

#include "services.h"

namespace tiko {
namespace {

// A service whose real backend counts how often it is built.
struct Probe {
    virtual ~Probe() = default;
    static inline int built = 0;
    static std::shared_ptr<Probe> createDefault() {
        ++built;
        return std::make_shared<Probe>();
    }
};

// Switches the strict mode for one test and back.
struct Strict {
    explicit Strict(bool on) : was(Services::strict()) { Services::setStrict(on); }
    ~Strict() { Services::setStrict(was); }
    bool was;
};

TEST(Services, TestProgramsAreStrict) { EXPECT_TRUE(Services::strict()); }

TEST(Services, AProgramGetsTheRealBackendOnceWhereNothingWasPutInPlace) {
    Strict off(false);
    Services s;
    Probe::built = 0;
    Probe& first = s.get<Probe>();
    EXPECT_EQ(&s.get<Probe>(), &first);
    EXPECT_EQ(Probe::built, 1);
}

TEST(Services, AServiceATestDidNotPutInPlaceEndsItLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Probe::built = 0;
    EXPECT_DEATH(
        {
            Services s;
            s.get<Probe>();
        },
        "tiko::\\(anonymous namespace\\)::Probe was asked for but not put in place");
    // What was put in place is given, and no real backend is built.
    Services s;
    auto fake = std::make_shared<Probe>();
    EXPECT_EQ(&s.set<Probe>(fake), fake.get());
    EXPECT_EQ(&s.get<Probe>(), fake.get());
    EXPECT_EQ(Probe::built, 0);
}

}  // namespace
}  // namespace tiko
