// What a user types into the real always-on-top countdown's lists, under
// Xvfb and openbox: a duration that cannot be counted is refused where it is
// typed, and the saved one stays.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRect>

#include "e2e.h"

using namespace tiko::test;

namespace {

// Places in twips of the window's client area (the lists lie in their frame
// at 240,1680).
const QRect kChangeSettings(240, 840, 3255, 735);  // "Countdown Einstellung ändern"
const QRect kSaveAndStart(240, 3000, 3255, 735);   // "Einstellung Übernehmen, Speichern und Starten"
// The text part of each list, left of its arrow.
const QRect kHours(240 + 120, 1680 + 600, 435, 330);
const QRect kMinutes(240 + 1200, 1680 + 600, 435, 330);
const QRect kSeconds(240 + 2280, 1680 + 600, 435, 330);

// Replaces the text of a list by what the keyboard types.
void typeInto(const Xvfb& x, const QString& window, const QRect& list, const QString& text) {
    x.clickControl(window, 0, list);
    x.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    if (!text.isEmpty()) x.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

}  // namespace

// Letters in the minutes, then a count too large for the hours: each time
// "Falsche Eingabe", the saved file untouched, the running countdown on and
// nothing started; a right entry afterwards is saved and counted.
TEST(OnTopInputEndToEnd, ADurationThatIsNoCountIsRefusedWhereItIsTyped) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not come up";
    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("pinnatiksperren")));
    folder.addStub(QStringLiteral("sperren"));
    const QString durationFile = folder.file(QStringLiteral("TextBoxsperren.txt"));
    ASSERT_TRUE(writeFile(durationFile, "00:10:00\r\n"));

    PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    ProgramRun run(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(run.start(folder.file(QStringLiteral("pinnatiksperren")), {}, folder.path())) << run.error().toStdString();
    const QString window = x.findWindow(QStringLiteral("^Countdown läuft"), 15000);
    ASSERT_FALSE(window.isEmpty()) << "the countdown did not come up";

    x.clickControl(window, 0, kChangeSettings);
    // An item chosen from the hours list brings the save button.
    x.clickControl(window, 0, kHours);
    x.xdotool({QStringLiteral("key"), QStringLiteral("Down")});

    struct Case {
        const char* what;
        QRect list;
        QString text;
    } cases[] = {
        {"letters in the minutes", kMinutes, QStringLiteral("ab")},
        {"a count too large for the hours", kHours, QStringLiteral("99999999999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typeInto(x, window, c.list, c.text);
        if (c.list != kMinutes) typeInto(x, window, kMinutes, QStringLiteral("03"));
        x.clickControl(window, 0, kSaveAndStart);
        const QString box = x.findWindow(QStringLiteral("^Falsche Eingabe$"), 10000);
        ASSERT_FALSE(box.isEmpty()) << "no message \"Falsche Eingabe\"";
        EXPECT_EQ(readFile(durationFile), QByteArray("00:10:00\r\n"));
        x.pressKey(box, QStringLiteral("Return"));
        x.xdotool({QStringLiteral("keyup"), QStringLiteral("Return")});
        EXPECT_TRUE(waitFor([&] { return x.findWindow(QStringLiteral("^Falsche Eingabe$"), 0).isEmpty(); }, 10000));
        EXPECT_EQ(readFile(durationFile), QByteArray("00:10:00\r\n"));
        EXPECT_EQ(run.process().state(), QProcess::Running) << "the program ended";
        EXPECT_FALSE(x.findWindow(QStringLiteral("^Countdown läuft\\.\\.\\.$"), 5000).isEmpty())
            << "the running countdown stopped";
    }
    EXPECT_TRUE(folder.started().isEmpty()) << "the lock program was started";

    // The window still takes a right entry.
    typeInto(x, window, kHours, QStringLiteral("00"));
    typeInto(x, window, kMinutes, QStringLiteral("02"));
    typeInto(x, window, kSeconds, QStringLiteral("30"));
    x.clickControl(window, 0, kSaveAndStart);
    EXPECT_TRUE(waitFor([&] { return readFile(durationFile) == QByteArray("00:02:30\r\n"); }, 10000))
        << readFile(durationFile).toStdString();
    EXPECT_FALSE(x.findWindow(QStringLiteral("^Countdown läuft\\.\\.\\.$"), 10000).isEmpty());
    EXPECT_EQ(run.process().state(), QProcess::Running);
    EXPECT_TRUE(folder.started().isEmpty());
}
