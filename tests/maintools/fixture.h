/*
 * Builds a TestProgram for quorvel 11.0.70 and creates one fake each for the registry, secret
 * store, media control and recent-documents services. Each fake is registered in the program's
 * service set during construction and kept as a public shared pointer, so tests can preset
 * answers, read what was recorded, or register a replacement afterwards.
 */
#pragma once
#include <memory>

#include "platform/mediacontrol.h"
#include "platform/recentdocs.h"
#include "platform/registry.h"
#include "platform/secretstore.h"
#include "testprogram.h"

namespace tiko::test {

// The main program on fakes of every platform service its tools use.
struct MainToolsProgram : TestProgram {
    explicit MainToolsProgram(const QString& commandLine = {})
        : TestProgram(QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), Version{11, 0, 70}, commandLine),
          registry(std::make_shared<FakeRegistry>()),
          secrets(std::make_shared<FakeSecretStore>()),
          media(std::make_shared<FakeMediaControl>()),
          recent(std::make_shared<FakeRecentDocuments>()) {
        program->services().set<Registry>(registry);
        program->services().set<SecretStore>(secrets);
        program->services().set<MediaControl>(media);
        program->services().set<RecentDocuments>(recent);
    }

    std::shared_ptr<FakeRegistry> registry;
    std::shared_ptr<FakeSecretStore> secrets;
    std::shared_ptr<FakeMediaControl> media;
    std::shared_ptr<FakeRecentDocuments> recent;
};

}  // namespace tiko::test
