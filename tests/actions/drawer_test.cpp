// The drawer icon's menu with a recording media-control layer.
#include <gtest/gtest.h>

#include "busguard.h"
#include "drawer.h"
#include "mediacontrol.h"
#include "testprogram.h"

using namespace tiko;
using namespace tiko::test;

namespace {

// Builds the drawer form for tests with a fake media layer in place. The fake receives the drive
// list and is registered in the program's services before the form is fetched, so the menu items
// come from those drives. The tests trigger menu actions, then check the fake's recorded command
// strings, the message boxes and whether the form is still loaded. The shared_ptr lets both the
// services and the test reach the one fake.
struct DrawerFixture {
    DrawerFixture(QStringList drives) : media(std::make_shared<FakeMediaControl>()) {
        media->drives = std::move(drives);
        t->services().set<MediaControl>(media);
        // form stays null until dispatch runs this lambda; the by-reference capture is what lets
        // it write into this fixture's member.
        t->dispatch([&] { form = &t->form<actions::qordrawer>(); });
    }
    // Declared before media, so it is constructed first and already exists when the constructor
    // body registers the fake.
    TestProgram t{QStringLiteral("qordrawer.exe"), QStringLiteral("CD-Laufwerke")};
    std::shared_ptr<FakeMediaControl> media;
    actions::qordrawer* form = nullptr;
};

TEST(Qordrawer, EachDriveOpensAndClosesByItsLetter) {
    DrawerFixture d({QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")});
    ASSERT_EQ(d.form->openItems.size(), 2);
    ASSERT_EQ(d.form->closeItems.size(), 2);
    EXPECT_TRUE(d.form->openItems[1]->text().contains(QStringLiteral("E:")));
    // Each door action first opens the alias again, even for E: twice in a row, so three triggers
    // give six strings; the second drive, /dev/sr1, is E: and the first is D:.
    d.form->openItems[1]->trigger();
    d.form->closeItems[1]->trigger();
    d.form->openItems[0]->trigger();
    EXPECT_EQ(d.media->commands, (QStringList{QStringLiteral("Open E: Alias LaufwerkE Type CDAudio"),
                                              QStringLiteral("Set LaufwerkE Door Open"),
                                              QStringLiteral("Open E: Alias LaufwerkE Type CDAudio"),
                                              QStringLiteral("Set LaufwerkE Door Closed"),
                                              QStringLiteral("Open D: Alias LaufwerkD Type CDAudio"),
                                              QStringLiteral("Set LaufwerkD Door Open")}));
    EXPECT_TRUE(d.t.dialogs->boxes.isEmpty());
    EXPECT_TRUE(d.t->isLoaded<actions::qordrawer>());
    EXPECT_FALSE(d.form->isVisible());
}

TEST(Qordrawer, AFailedDoorIsReportedAndTheIconStays) {
    DrawerFixture d({QStringLiteral("/dev/sr0")});
    // With this result the next command fails, which must produce exactly one box naming the drive
    // while the program keeps running.
    d.media->result = MediaHardware;
    d.form->openItems[0]->trigger();
    ASSERT_EQ(d.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(d.t.dialogs->boxes[0].title, QStringLiteral("CD-Laufwerke"));
    EXPECT_TRUE(d.t.dialogs->boxes[0].text.contains(QStringLiteral("Laufwerk D:"))) << d.t.dialogs->boxes[0].text.toStdString();
    EXPECT_TRUE(d.t->isLoaded<actions::qordrawer>());
    EXPECT_FALSE(d.t->ended());
}

TEST(Qordrawer, WithoutDrivesTheMenuSaysSoAndBeendenEndsTheProgram) {
    DrawerFixture d({});
    EXPECT_TRUE(d.form->openItems.isEmpty());
    QStringList texts;
    // Separators are skipped and a disabled action gets " [aus]" appended, so one list checks both
    // the text and the enabled state.
    for (QAction* a : d.form->trayMenu->actions())
        if (!a->isSeparator()) texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [aus]"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Kein CD/DVD-Laufwerk gefunden [aus]"), QStringLiteral("Beenden")}));
    d.form->mnEnde->trigger();
    // With no drives, ending the program must not have sent any media command.
    EXPECT_TRUE(d.media->commands.isEmpty());
    EXPECT_FALSE(d.t->isLoaded<actions::qordrawer>());
    EXPECT_TRUE(d.t->ended());
}

}  // namespace
