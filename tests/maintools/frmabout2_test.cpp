/*
 * Tests frmAbout2: its static GetKeyValue registry reader, the texts it sets when loaded, how it
 * closes, that it stays in place, and its system-information button. Each case builds its own
 * MainToolsProgram and fills the fake registry under HKLM. It then reads back labels, the fake
 * launcher's recorded starts and the fake dialog boxes. The key constants are lower case, while
 * GetKeyValue is called with mixed case and finds them, so key and value names match without
 * regard to case.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "fixture.h"
#include "frmabout2.h"

using namespace tiko;
using tiko::test::MainToolsProgram;

namespace {

const RegRoot HKLM = RegRoot::LocalMachine;
const QString kMsinfo = QStringLiteral("software\\microsoft\\shared tools\\msinfo");
const QString kLocation = QStringLiteral("software\\microsoft\\shared tools location");
// This is the exact text of the box expected whenever no system-information program could be
// started.
const QString kNotAvailable = QStringLiteral("Systeminformationen sind momentan nicht verfügbar");

}  // namespace

TEST(GetKeyValue, ReadsOneValueAsText) {
    // The cases trace each conversion. REG_SZ loses one trailing zero only, so "ab\0\0" keeps "ab"
    // plus one NUL. REG_DWORD becomes "&h" and eight upper-case hex digits, so 261 gives
    // &h00000105. Other types succeed but leave the text as it was. Data of 1025 bytes fails with
    // empty text, while exactly 1024 succeeds.
    struct Case {
        const char* label;
        std::optional<RegValue> stored;
        bool ok;
        QString text;
    } cases[] = {
        {"REG_SZ with terminating zero", RegValue{REG_SZ, QByteArray("C:\\Programme\0", 13)}, true, "C:\\Programme"},
        {"REG_SZ without zero", RegValue::sz("abc"), true, "abc"},
        {"REG_SZ only one zero cut", RegValue{REG_SZ, QByteArray("ab\0\0", 4)}, true, QString("ab") + QChar(0)},
        {"empty REG_SZ", RegValue{REG_SZ, {}}, true, ""},
        {"REG_DWORD 261", RegValue::dword(261), true, "&h00000105"},
        {"REG_DWORD upper-case digits", RegValue::dword(0xDEADBEEF), true, "&hDEADBEEF"},
        {"REG_DWORD 0", RegValue::dword(0), true, "&h00000000"},
        {"REG_BINARY leaves the text", RegValue{REG_BINARY, QByteArray("\x01\x02", 2)}, true, "vorher"},
        {"REG_EXPAND_SZ leaves the text", RegValue{REG_EXPAND_SZ, QByteArray("%x%")}, true, "vorher"},
        {"missing value", std::nullopt, false, ""},
        {"larger than the buffer", RegValue{REG_SZ, QByteArray(1025, 'x')}, false, ""},
        {"exactly the buffer", RegValue{REG_SZ, QByteArray(1024, 'x')}, true, QString(1024, u'x')},
    };
    for (const auto& c : cases) {
        MainToolsProgram t;
        // Another value keeps the key present when the value itself is missing.
        t.registry->setValue(HKLM, kMsinfo, "Other", RegValue::sz("x"));
        if (c.stored) t.registry->setValue(HKLM, kMsinfo, "PATH", *c.stored);
        // This sentinel survives only where GetKeyValue succeeds without writing the text; a
        // failed read leaves it empty.
        QString value = "vorher";
        EXPECT_EQ(frmAbout2::GetKeyValue(*t, HKLM, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "path", value), c.ok)
            << c.label;
        EXPECT_EQ(value, c.text) << c.label;
    }
}

TEST(GetKeyValue, MissingKeyGivesFalseAndEmptyText) {
    MainToolsProgram t;
    t.registry->setValue(RegRoot::CurrentUser, kMsinfo, "PATH", RegValue::sz("nur beim Benutzer"));
    QString value = "vorher";
    // The value exists only under CurrentUser, so the HKLM lookup fails and empties the text
    // rather than keeping the sentinel.
    EXPECT_FALSE(frmAbout2::GetKeyValue(*t, HKLM, kMsinfo, "PATH", value));
    EXPECT_EQ(value, "");
}

TEST(FrmAbout2, LoadSetsTitleAndVersionTexts) {
    MainToolsProgram t;
    // Loading through form<>() does not show the window, as the first check expects.
    auto& f = t->form<frmAbout2>();
    EXPECT_FALSE(f.isVisible()) << "reading the version loads the window hidden";
    EXPECT_EQ(f.caption(), "Info zu quorvel");
    // The number comes from the fixture's Version{11, 0, 70}.
    EXPECT_EQ(f.lblVersion->text(), "Programm Versionsnummer 11.0.70");
    EXPECT_EQ(f.lblTitle->text(), "quorvel");
    EXPECT_TRUE(f.cmdSysInfo->isHidden());
}

TEST(FrmAbout2, OkEnterAndEscapeUnload) {
    // way 0 clicks OK, 1 presses Return and 2 presses Escape. Each uses a fresh program and must
    // leave the window unloaded.
    for (int way = 0; way < 3; ++way) {
        MainToolsProgram t;
        auto& f = t->form<frmAbout2>();
        f.show();
        if (way == 0) f.cmdOK->click();
        if (way == 1) QTest::keyClick(&f, Qt::Key_Return);
        if (way == 2) QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(t->isLoaded<frmAbout2>()) << way;
    }
}

TEST(FrmAbout2, CannotBeMovedAwayFromWhereItWasShown) {
    MainToolsProgram t;
    auto& f = t->form<frmAbout2>();
    f.show();
    QCoreApplication::processEvents();
    const QPoint place = f.pos();
    for (const QPoint by : {QPoint(40, 25), QPoint(-30, 0), QPoint(0, 60)}) {
        f.move(place + by);
        // Events are processed so any reaction to the move has run before the position is
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.pos(), place) << by.x() << "," << by.y();
    }
    // Holding its place does not unload the window.
    EXPECT_TRUE(t->isLoaded<frmAbout2>());
}

TEST(FrmAbout2, StartSysInfo) {
    // Each case sets PATH under the msinfo key, MSINFO under the location key, or both, may make
    // the launcher fail, and names the command expected to start. An empty expectation means the
    // box instead. Per the cases, a found PATH is used alone: a non-text PATH reads as empty and
    // fails even though a usable location exists.
    struct Case {
        const char* label;
        std::optional<RegValue> path;
        std::optional<QString> location;  // "<dir>" for the folder holding MSINFO32.EXE
        bool launcherFails;
        QString started;  // "" when the message is expected
    } cases[] = {
        {"neither value", std::nullopt, std::nullopt, false, ""},
        {"PATH as a command line", RegValue::sz("/opt/sysinfo/bin/msinfo --all"), std::nullopt, false,
         "/opt/sysinfo/bin/msinfo --all"},
        {"PATH of another type counts as found, its empty text fails", RegValue{REG_BINARY, "x"}, "<dir>", false, ""},
        {"PATH start fails", RegValue::sz("/opt/sysinfo/bin/msinfo"), std::nullopt, true, ""},
        {"location with MSINFO32.EXE", std::nullopt, "<dir>", false, "<dir>/MSINFO32.EXE"},
        {"location without MSINFO32.EXE", std::nullopt, "<empty>", false, ""},
        {"location start fails", std::nullopt, "<dir>", true, ""},
    };
    for (const auto& c : cases) {
        MainToolsProgram t;
        // Every case gets a folder holding an empty MSINFO32.EXE and an empty folder "leer"; the
        // location value points at one of them.
        const QString dir = t.folder() + "/msinfo";
        QDir().mkpath(dir);
        QFile exe(dir + "/MSINFO32.EXE");
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.close();
        QDir().mkpath(t.folder() + "/leer");
        if (c.path) t.registry->setValue(HKLM, kMsinfo, "PATH", *c.path);
        if (c.location)
            t.registry->setValue(HKLM, kLocation, "MSINFO",
                                 RegValue::sz(*c.location == "<dir>" ? dir : t.folder() + "/leer"));
        // Both names are marked missing, so whichever one is launched fails.
        if (c.launcherFails) t.launcher->missing << "msinfo" << "MSINFO32.EXE";

        auto& f = t->form<frmAbout2>();
        f.cmdSysInfo->click();

        QString started;
        if (!t.launcher->starts.isEmpty()) {
            const auto& s = t.launcher->starts.first();
            // The first start is joined into one line, and the folder is replaced by "<dir>" so it
            // compares with the case text.
            started = (QStringList{s.program} + s.arguments).join(' ');
            started.replace(dir, "<dir>");
        }
        EXPECT_EQ(started, c.started) << c.label;
        if (c.started.isEmpty()) {
            ASSERT_EQ(t.dialogs->boxes.size(), 1) << c.label;
            EXPECT_EQ(t.dialogs->boxes[0].text, kNotAvailable);
            EXPECT_EQ(t.dialogs->boxes[0].icon, MsgIcon::None);
            EXPECT_EQ(t.dialogs->boxes[0].buttons, MsgButtons::OK);
            EXPECT_EQ(t.dialogs->boxes[0].title, "quorvel");
        } else {
            EXPECT_TRUE(t.dialogs->boxes.isEmpty()) << c.label;
        }
        // A failed start only shows the box; the program keeps running and the window stays
        // loaded.
        EXPECT_FALSE(t->ended()) << c.label;
        EXPECT_TRUE(t->isLoaded<frmAbout2>()) << c.label;
    }
}
