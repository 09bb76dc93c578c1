/*
 * Tests the registry helpers for logon and autostart values and the AutoLoginPanel that uses them,
 * all on the fake registry, secret store and dialog recorder of MainToolsProgram. The helpers read
 * DefaultUserName from the machine scope and write the Run and RunOnce values. They keep the
 * auto-login password in the secret store, never in the registry. Panel tests fill in the fields,
 * click xpButton22, and then compare the whole store, the secret entries and any message boxes.
 * Owner hosts the panel the way a main window does, so the panel's controls and geometry can be
 * checked against it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "autologinpanel.h"
#include "fixture.h"
#include "modregistry.h"

using namespace tiko;
using tiko::test::MainToolsProgram;

namespace {

// All helpers under test work on the machine root, so text and put read and write only there.
const RegRoot HKLM = RegRoot::LocalMachine;
const QString kWinlogon = QString::fromLatin1(kWinlogonKey);
const QString kRun = QString::fromLatin1(kRunKey);
const QString kRunOnce = QString::fromLatin1(kRunOnceKey);

// A window that carries the panel, as the main window does.
class Owner : public Form {
public:
    // The size is set before the panel is built; the panel's frame is later checked to lie at or
    // below the bottom of this client area.
    explicit Owner(Program& p) : Form(p, QStringLiteral("Owner")) {
        setClientSizeTwips(9120, 7830);
        panel = std::make_unique<AutoLoginPanel>(*this, client());
    }
    std::unique_ptr<AutoLoginPanel> panel;
};

// Gives nullopt for a missing value and the data as UTF-8 otherwise, so a missing value and an
// empty one stay distinct.
std::optional<QString> text(MainToolsProgram& t, const QString& key, const QString& name) {
    RegValue v;
    if (!t.registry->queryValue(HKLM, key, name, v)) return std::nullopt;
    return QString::fromUtf8(v.data);
}

void put(MainToolsProgram& t, const QString& key, const QString& name, const QString& value) {
    // An ASSERT inside a void helper ends only the helper; the calling test goes on.
    ASSERT_TRUE(t.registry->setValue(HKLM, key, name, RegValue::sz(value)));
}

// Every value of the store as "key|name=data".
QStringList dump(MainToolsProgram& t) {
    // Both roots are listed, so a password written to either scope shows up. Two dumps compare
    // equal only when no value, name or key changed.
    QStringList out;
    for (auto root : {RegRoot::LocalMachine, RegRoot::CurrentUser})
        for (const auto& k : t.registry->hive(root))
            for (const auto& [name, v] : k.values) out << k.path + "|" + name + "=" + QString::fromUtf8(v.data);
    return out;
}

}  // namespace

// Every zero byte is removed, not only a trailing one, and the type is never checked, so
// REG_BINARY data reads as text too. A missing value and a value of only zeros both give an empty
// string.
TEST(ModRegistry, DefaultUserNameWithoutZeroCharacters) {
    struct Case {
        const char* label;
        std::optional<QByteArray> stored;
        quint32 type;
        QString expected;
    } cases[] = {
        {"missing", std::nullopt, REG_SZ, ""},
        {"plain", QByteArray("anna"), REG_SZ, "anna"},
        {"trailing zero", QByteArray("anna\0", 5), REG_SZ, "anna"},
        {"embedded zeros", QByteArray("an\0n\0a\0", 7), REG_SZ, "anna"},
        {"only zeros", QByteArray("\0\0", 2), REG_SZ, ""},
        {"type not examined", QByteArray("bob"), REG_BINARY, "bob"},
        {"umlaut", QStringLiteral("Jürgen").toUtf8(), REG_SZ, QStringLiteral("Jürgen")},
    };
    for (const auto& c : cases) {
        MainToolsProgram t;
        // When stored is nullopt nothing is written, so the "missing" case runs on an empty store.
        if (c.stored) t.registry->setValue(HKLM, kWinlogon, "DefaultUserName", {c.type, *c.stored});
        EXPECT_EQ(GetDefaultUserName(*t), c.expected) << c.label;
    }
}

TEST(ModRegistry, DefaultUserNameIsReadFromTheMachineScopeOnly) {
    MainToolsProgram t;
    // A user-scope value is ignored, so the result stays empty until the machine scope holds one.
    t.registry->setValue(RegRoot::CurrentUser, kWinlogon, "DefaultUserName", RegValue::sz("user"));
    EXPECT_EQ(GetDefaultUserName(*t), "");
    // Key and value names compare without regard to letter case.
    t.registry->setValue(HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "defaultusername",
                         RegValue::sz("anna"));
    EXPECT_EQ(GetDefaultUserName(*t), "anna");
}

TEST(ModRegistry, RunAndRunOnceValues) {
    MainToolsProgram t;
    SetRunValue(*t, "AutoRun", "/opt/q/quorvel");
    SetRunOnceValue(*t, "AutoRun", "/opt/q/quorvel");
    EXPECT_EQ(text(t, kRun, "AutoRun"), "/opt/q/quorvel");
    EXPECT_EQ(text(t, kRunOnce, "AutoRun"), "/opt/q/quorvel");
    RegValue v;
    ASSERT_TRUE(t.registry->queryValue(HKLM, kRun, "AutoRun", v));
    EXPECT_EQ(v.type, REG_SZ);
    // Set writes the text without a trailing zero, unlike the stored data that GetDefaultUserName
    // has to clean.
    EXPECT_EQ(v.data, QByteArray("/opt/q/quorvel")) << "no terminating zero";

    // The start-up deletes the run-once value every time, whether or not it exists.
    DeleteRunOnceValue(*t, "AutoRun");
    EXPECT_EQ(text(t, kRunOnce, "AutoRun"), std::nullopt);
    EXPECT_EQ(text(t, kRun, "AutoRun"), "/opt/q/quorvel");
    // saves counts writes of the store; it must not grow when the value is already gone.
    const int saves = t.registry->saves;
    DeleteRunOnceValue(*t, "AutoRun");
    EXPECT_EQ(t.registry->saves, saves) << "deleting a missing value writes nothing";

    DeleteRunValue(*t, "AutoRun");
    EXPECT_EQ(text(t, kRun, "AutoRun"), std::nullopt);
}

// The machine scope is made read-only only after seeding, so the old RunOnce and DefaultUserName
// values are there to show that nothing changed. EnableAutoLogin still answers true, since its
// password goes to the secret store, and no box is shown.
TEST(ModRegistry, UnwritableMachineScopeFailsQuietly) {
    MainToolsProgram t;
    put(t, kRunOnce, "AutoRun", "x");
    put(t, kWinlogon, "DefaultUserName", "anna");
    t.registry->machineWritable = false;
    // The helpers are run through the program's dispatch; afterwards no box may have been recorded
    // and the program must not have ended.
    t->dispatch([&] {
        DeleteRunOnceValue(*t, "AutoRun");
        SetRunValue(*t, "AutoRun", "y");
        EXPECT_TRUE(EnableAutoLogin(*t, "bob", "geheim"));
        DisableAutoLogin(*t);
        EXPECT_EQ(GetDefaultUserName(*t), "anna");
    });
    EXPECT_EQ(text(t, kRunOnce, "AutoRun"), "x");
    EXPECT_EQ(text(t, kRun, "AutoRun"), std::nullopt);
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    EXPECT_FALSE(t->ended());
}

TEST(ModRegistry, EnableAndDisableAutoLoginKeepThePasswordOutOfTheStore) {
    MainToolsProgram t;
    // A plain-text password left over in the store must be removed by EnableAutoLogin.
    put(t, kWinlogon, "DefaultPassword", "alt-im-klartext");
    ASSERT_TRUE(EnableAutoLogin(*t, "anna", "geheim"));
    EXPECT_EQ(text(t, kWinlogon, "AutoLogin"), "1");
    EXPECT_EQ(text(t, kWinlogon, "DefaultUserName"), "anna");
    EXPECT_EQ(text(t, kWinlogon, "DefaultPassword"), std::nullopt);
    ASSERT_EQ(t.secrets->entries.size(), 1);
    EXPECT_EQ(t.secrets->entries[0].secret, "geheim");
    // The entry is stored under autoLoginSecretAttributes, which DisableAutoLogin uses again to
    // remove it.
    EXPECT_EQ(t.secrets->entries[0].attributes, autoLoginSecretAttributes());
    // The password must not show up under any key or value name of either scope.
    for (const QString& line : dump(t)) EXPECT_FALSE(line.contains("geheim")) << line.toStdString();

    // Disabling removes AutoLogin and the secret but keeps DefaultUserName.
    DisableAutoLogin(*t);
    EXPECT_EQ(text(t, kWinlogon, "AutoLogin"), std::nullopt);
    EXPECT_EQ(text(t, kWinlogon, "DefaultUserName"), "anna");
    EXPECT_TRUE(t.secrets->entries.isEmpty());
}

TEST(ModRegistry, EnableAutoLoginWithoutSecretStoreWritesNothing) {
    MainToolsProgram t;
    t.secrets->available = false;
    // Without a secret store, EnableAutoLogin refuses before it writes anything, so the save count
    // stays 0.
    EXPECT_FALSE(EnableAutoLogin(*t, "anna", "geheim"));
    EXPECT_EQ(t.registry->saves, 0);
}

// ------------------------------------------------------------------ panel

namespace {

// One panel input: whether the box is ticked, the two field texts, and which option to choose.
struct SaveCase {
    const char* label;
    bool ticked;
    const char* user;
    const char* password;
    int option;  // 0 none, 1 optRun, 2 optRunOnce, 3 optNoRun
};

// Option 0 leaves all three options unchecked, as the panel starts.
void choose(AutoLoginPanel& p, int option) {
    if (option == 1) p.optRun->setChecked(true);
    if (option == 2) p.optRunOnce->setChecked(true);
    if (option == 3) p.optNoRun->setChecked(true);
}

}  // namespace

TEST(AutoLoginPanel, SpeichernWithAnEmptyFieldShowsTheMessageAndWritesNothing) {
    // Each case has the box ticked and at least one empty field; the check comes first, so it
    // applies even with no option chosen.
    const SaveCase cases[] = {
        {"no user name", true, "", "geheim", 1},
        {"no password", true, "anna", "", 2},
        {"both empty", true, "", "", 3},
        {"both empty, no option", true, "", "", 0},
    };
    for (const auto& c : cases) {
        MainToolsProgram t;
        put(t, kRunOnce, "AutoRun", "alt");
        put(t, kWinlogon, "AutoLogin", "1");
        // The snapshot is taken after seeding, so comparing it afterwards shows that the click
        // wrote nothing at all.
        const QStringList before = dump(t);
        const int saves = t.registry->saves;
        auto& o = t->form<Owner>();
        auto& p = *o.panel;
        // The tick enables the name and password fields; setText fills them either way.
        p.chkAutoLogin->click();
        p.txtUsername->setText(c.user);
        p.txtPassword->setText(c.password);
        choose(p, c.option);
        p.xpButton22->click();

        ASSERT_EQ(t.dialogs->boxes.size(), 1) << c.label;
        const auto& box = t.dialogs->boxes[0];
        EXPECT_EQ(box.text,
                  "Die automatische Windows-Anmeldung darf keinen leeren Bentutzername und Kennwort enthalten.");
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_EQ(box.title, "Auto-Login:");
        EXPECT_EQ(t.registry->saves, saves) << c.label;
        EXPECT_EQ(dump(t), before) << c.label;
        // Neither a store nor a remove may reach the secret store.
        EXPECT_EQ(t.secrets->stores + t.secrets->removes, 0) << c.label;
        EXPECT_TRUE(t->isLoaded<Owner>()) << "the window stays open";
    }
}

TEST(AutoLoginPanel, SpeichernWritesLogonAndAutostartValues) {
    struct Case {
        SaveCase in;
        // The expected AutoLogin, Run and RunOnce texts, with nullopt for a value that must be
        // gone.
        std::optional<QString> autoLogin, run, runOnce;
        bool secretKept;
    } cases[] = {
        {{"ticked, run", true, "anna", "geheim", 1}, "1", "<path>", std::nullopt, true},
        {{"ticked, run once", true, "anna", "geheim", 2}, "1", std::nullopt, "<path>", true},
        {{"ticked, no run", true, "anna", "geheim", 3}, "1", std::nullopt, std::nullopt, true},
        {{"ticked, no option", true, "anna", "geheim", 0}, "1", "alt-run", "alt-once", true},
        {{"not ticked, run once", false, "", "", 2}, std::nullopt, std::nullopt, "<path>", false},
        {{"not ticked, no option", false, "", "", 0}, std::nullopt, "alt-run", "alt-once", false},
    };
    for (const auto& c : cases) {
        MainToolsProgram t;
        const QString path = t.folder() + "/quorvel";
        // Turns the marker "<path>" into the program's folder plus "/quorvel" and passes every
        // other value through.
        auto expected = [&](const std::optional<QString>& v) -> std::optional<QString> {
            return v == "<path>" ? std::optional<QString>(path) : v;
        };
        put(t, kRun, "AutoRun", "alt-run");
        put(t, kRunOnce, "AutoRun", "alt-once");
        // A ticked save replaces the user name; an unticked one keeps this value.
        put(t, kWinlogon, "DefaultUserName", "vorher");
        put(t, kWinlogon, "AutoLogin", "1");
        put(t, kWinlogon, "DefaultPassword", "klartext");
        // A secret is already stored under the same attributes; a ticked save must leave exactly
        // one entry holding the new password, and an unticked save must leave none.
        t.secrets->store("alt", autoLoginSecretAttributes(), "altes-kennwort");

        auto& o = t->form<Owner>();
        auto& p = *o.panel;
        // The cases cover every option. Run sets Run and removes RunOnce, run once does the
        // opposite, no run removes both, and no option keeps both old values. DefaultPassword is
        // removed every time, and an unticked save removes AutoLogin and the secret.
        if (c.in.ticked) p.chkAutoLogin->click();
        p.txtUsername->setText(c.in.user);
        p.txtPassword->setText(c.in.password);
        choose(p, c.in.option);
        p.xpButton22->click();

        const char* label = c.in.label;
        EXPECT_TRUE(t.dialogs->boxes.isEmpty()) << label;
        EXPECT_EQ(text(t, kWinlogon, "AutoLogin"), c.autoLogin) << label;
        EXPECT_EQ(text(t, kWinlogon, "DefaultUserName"), c.in.ticked ? "anna" : "vorher") << label;
        EXPECT_EQ(text(t, kWinlogon, "DefaultPassword"), std::nullopt) << label;
        EXPECT_EQ(text(t, kRun, "AutoRun"), expected(c.run)) << label;
        EXPECT_EQ(text(t, kRunOnce, "AutoRun"), expected(c.runOnce)) << label;
        if (c.secretKept) {
            ASSERT_EQ(t.secrets->entries.size(), 1) << label;
            EXPECT_EQ(t.secrets->entries[0].secret, "geheim") << label;
        } else {
            EXPECT_TRUE(t.secrets->entries.isEmpty()) << label;
        }
        EXPECT_TRUE(t->isLoaded<Owner>());
    }
}

// A missing secret store turns the save into an error box, even though optRun is chosen; the old
// RunOnce value and everything else stay as they were.
TEST(AutoLoginPanel, WithoutSecretStoreSpeichernRefusesAndWritesNothing) {
    MainToolsProgram t;
    t.secrets->available = false;
    put(t, kRunOnce, "AutoRun", "alt");
    const QStringList before = dump(t);
    auto& p = *t->form<Owner>().panel;
    p.chkAutoLogin->click();
    p.txtUsername->setText("anna");
    p.txtPassword->setText("geheim");
    p.optRun->setChecked(true);
    p.xpButton22->click();

    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, AutoLoginPanel::noSecretStoreMessage());
    EXPECT_EQ(t.dialogs->boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(t.dialogs->boxes[0].title, "Auto-Login:");
    EXPECT_EQ(dump(t), before);
    EXPECT_FALSE(t->ended());
}

TEST(AutoLoginPanel, SecretToolMissingMeansRefusal) {
    MainToolsProgram t;
    // A SecretToolStore whose tool path does not exist counts as unavailable and gives the same
    // refusal, with no save at all.
    t->services().set<SecretStore>(std::make_shared<SecretToolStore>(t.folder() + "/kein-secret-tool"));
    auto& p = *t->form<Owner>().panel;
    p.chkAutoLogin->click();
    p.txtUsername->setText("anna");
    p.txtPassword->setText("geheim");
    p.xpButton22->click();
    ASSERT_EQ(t.dialogs->boxes.size(), 1);
    EXPECT_EQ(t.dialogs->boxes[0].text, AutoLoginPanel::noSecretStoreMessage());
    EXPECT_EQ(t.registry->saves, 0);
}

// The fields start disabled and each click on the tick flips them. The separator's WindowText
// colour differs while they are enabled and goes back to exactly its first colour.
TEST(AutoLoginPanel, TickFollowsEnabledStateOfTheLogonFields) {
    MainToolsProgram t;
    auto& p = *t->form<Owner>().panel;
    QWidget* fields[] = {p.lblUsername, p.txtUsername, p.lblPassword, p.txtPassword};
    for (auto* w : fields) EXPECT_FALSE(w->isEnabled());
    const QColor inactive = p.lnSeperator->palette().color(QPalette::WindowText);
    p.chkAutoLogin->click();
    for (auto* w : fields) EXPECT_TRUE(w->isEnabled());
    EXPECT_NE(p.lnSeperator->palette().color(QPalette::WindowText), inactive);
    p.chkAutoLogin->click();
    for (auto* w : fields) EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(p.lnSeperator->palette().color(QPalette::WindowText), inactive);
}

TEST(AutoLoginPanel, LiesBelowTheVisibleAreaAndJoinsTheOwnersControls) {
    MainToolsProgram t;
    auto& o = t->form<Owner>();
    auto& p = *o.panel;
    // Fixed pixel geometry; the y of 688 is at or below the owner's client height, so the frame
    // sits out of sight.
    EXPECT_EQ(p.fraAutoLogin->geometry(), QRect(80, 688, 699, 113));
    EXPECT_GE(p.fraAutoLogin->y(), o.client()->height());
    EXPECT_EQ(p.txtPassword->echoMode(), QLineEdit::Password);
    // No autostart option is preselected, so a save without a choice leaves Run and RunOnce alone.
    EXPECT_FALSE(p.optRun->isChecked() || p.optRunOnce->isChecked() || p.optNoRun->isChecked());
    QStringList names;
    for (const auto& c : o.controls()) names << c.name;
    // All thirteen controls join the owner's list in creation order, under these names.
    EXPECT_EQ(names, (QStringList{"fraAutoLogin", "chkAutoLogin", "lblUsername", "txtUsername", "lblPassword",
                                  "txtPassword", "fraOptions", "optRun", "optRunOnce", "optNoRun", "xpButton22",
                                  "xpButton21", "lnSeperator"}));
    // Both buttons are the styled buttons of the designs, like the window's own.
    for (const char* name : {"xpButton22", "xpButton21"})
        EXPECT_NE(qobject_cast<XpButton*>(o.control(QString::fromLatin1(name))), nullptr) << name;
}

TEST(AutoLoginPanel, HiddenAbbrechenUnloadsTheOwner) {
    MainToolsProgram t;
    auto& p = *t->form<Owner>().panel;
    // The button is hidden, yet a click still unloads the whole owner.
    EXPECT_TRUE(p.xpButton21->isHidden());
    p.xpButton21->click();
    EXPECT_FALSE(t->isLoaded<Owner>());
}
