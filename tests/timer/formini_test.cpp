/*
 * Checks that SaveUserDataINI and LoadUserDataINI carry a window's control values through an INI
 * file, and that UserDataINIPath builds the file path. StateForm builds one control of each kind,
 * plus an option array and two controls that must be skipped. The FormIni fixture gives each test
 * a newly built window through fresh() and reads the saved values with profile::readString from
 * the window's section. Several tests first write raw values with profile::writeString and then
 * load them, to see how the loader reads each stored form.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "modformini.h"
#include "profile.h"
#include "testprogram.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// A window with one control of each kind the module knows, an option group
// as a control array, and controls it must skip.
class StateForm : public Form {
public:
    // The name given here is also the INI section that value() and the raw writes use.
    explicit StateForm(Program& p) : Form(p, QStringLiteral("ruvolaabmelde")) {
        setClientSizeTwips(6000, 6000);
        // Positions are in twips. The order in which controls are added is the key order the first
        // test expects, minus the button and the label.
        Text1 = add<QLineEdit>("Text1", nullptr, 0, 0, 1500, 300);
        Text2 = add<QPlainTextEdit>("Text2", nullptr, 0, 300, 1500, 900);
        List1 = add<QListWidget>("List1", nullptr, 0, 1200, 1500, 900);
        List1->addItems({"a", "b", "c"});
        Combo1 = add<QComboBox>("Combo1", nullptr, 0, 2100, 1500, 300);
        Combo1->addItems({"x", "y", "z"});
        Check1 = add<QCheckBox>("Check1", nullptr, 0, 2400, 1500, 300);
        // The same name with an index builds a control array, so the buttons are saved as
        // Option1(0), Option1(1) and Option1(2).
        for (int i = 0; i < 3; ++i) Option1[i] = add<QRadioButton>("Option1", nullptr, 0, 2700 + 300 * i, 1500, 300, i);
        // The first button starts checked, so the option test can see a load clear it.
        Option1[0]->setChecked(true);
        Command1 = add<QPushButton>("Command1", nullptr, 0, 3600, 1500, 300);
        Label1 = add<Label>("Label1", nullptr, 0, 3900, 1500, 300);
        // The label and the button get text so that a skipped load can be seen to leave it
        // unchanged.
        Label1->setText("label text");
        Command1->setText("button text");
    }
    QLineEdit* Text1;
    QPlainTextEdit* Text2;
    QListWidget* List1;
    QComboBox* Combo1;
    QCheckBox* Check1;
    QRadioButton* Option1[3];
    QPushButton* Command1;
    Label* Label1;
};

struct FormIni : ::testing::Test {
    TestProgram t{"ruvolaabmelden.exe", "ruvolaaktion"};
    QString ini = QStringLiteral("cpuruhe.ini");
    // This is where a save given only the bare file name lands, as the tests read it back from
    // here.
    QString path() const { return t.folder() + "/" + ini; }
    // Unloading any loaded window and settling first makes form<StateForm>() build a new one with
    // its constructor defaults. Without this, a load test would start from the previous test's
    // state.
    StateForm& fresh() {
        if (auto* f = t->loadedForm<StateForm>()) f->unload();
        TestProgram::settle();
        return t->form<StateForm>();
    }
    QString value(const QString& key) const { return profile::readString("ruvolaabmelde", key, "<none>", path()); }
};

}  // namespace

TEST_F(FormIni, WritesOneKeyPerValuedControlInCollectionOrder) {
    StateForm& f = fresh();
    f.Text1->setText("hallo");
    f.Text2->setPlainText("zwei");
    f.List1->setCurrentRow(2);
    f.Check1->setChecked(true);
    SaveUserDataINI(f, ini);
    EXPECT_EQ(profile::keys("ruvolaabmelde", path()),
              (QStringList{"Text1", "Text2", "List1", "Combo1", "Check1", "Option1(0)", "Option1(1)", "Option1(2)"}));
    EXPECT_EQ(value("List1"), "2");
    EXPECT_EQ(value("Combo1"), "0");
    EXPECT_EQ(value("Check1"), "1");
    // Option buttons are stored as -1 for checked and 0 for unchecked, the check box as 1, and the
    // list as its row index.
    EXPECT_EQ(value("Option1(0)"), "-1");
    EXPECT_EQ(value("Option1(1)"), "0");
}

TEST_F(FormIni, LineBreaksTravelAsMarksOnOneLine) {
    StateForm& f = fresh();
    f.Text2->setPlainText("erste\nzweite\n\ndritte");
    f.Text1->setText("a~|~b");
    SaveUserDataINI(f, ini);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each "\n" becomes "~|~", so the empty third line gives two marks side by side, and the entry
    // ends in CRLF.
    EXPECT_TRUE(file.readAll().contains("Text2=erste~|~zweite~|~~|~dritte\r\n"));

    StateForm& g = fresh();
    ASSERT_TRUE(LoadUserDataINI(g, ini));
    EXPECT_EQ(g.Text2->toPlainText(), "erste\nzweite\n\ndritte");
    // A mark typed by the user comes back as a line break.
    EXPECT_EQ(g.Text1->text(), "a\nb");
}

TEST_F(FormIni, LongTextComesBackCutTo255Characters) {
    StateForm& f = fresh();
    // This is 256 characters in all, so the load keeps the 200 a's and 55 of the 56 b's.
    const QString text = QString(200, u'a') + QString(56, u'b');
    f.Text1->setText(text);
    SaveUserDataINI(f, ini);
    StateForm& g = fresh();
    ASSERT_TRUE(LoadUserDataINI(g, ini));
    EXPECT_EQ(g.Text1->text(), text.left(255));
}

TEST_F(FormIni, EmptiedTextBoxKeepsThePreviousValue) {
    StateForm& f = fresh();
    f.Text1->setText("vorher");
    SaveUserDataINI(f, ini);
    // Saving an emptied text box leaves the stored "vorher" untouched.
    f.Text1->clear();
    SaveUserDataINI(f, ini);
    EXPECT_EQ(value("Text1"), "vorher");
    StateForm& g = fresh();
    ASSERT_TRUE(LoadUserDataINI(g, ini));
    EXPECT_EQ(g.Text1->text(), "vorher");
}

TEST_F(FormIni, ListPositions) {
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {{"1", 1}, {"7", 0}, {"3", 0}, {"-1", -1}, {"2", 2}, {"-5", 1}, {"abc", 1}, {"1.6", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StateForm& f = fresh();
        f.List1->setCurrentRow(1);
        f.Combo1->setCurrentIndex(1);
        ASSERT_TRUE(profile::writeString("ruvolaabmelde", "List1", c.stored, path()));
        ASSERT_TRUE(profile::writeString("ruvolaabmelde", "Combo1", c.stored, path()));
        ASSERT_TRUE(LoadUserDataINI(f, ini));
        EXPECT_EQ(f.List1->currentRow(), c.expected);
        EXPECT_EQ(f.Combo1->currentIndex(), c.expected);
    }
}

TEST_F(FormIni, OptionGroupStoresEveryButtonAndLoadsInOrder) {
    StateForm& f = fresh();
    f.Option1[2]->setChecked(true);
    SaveUserDataINI(f, ini);
    EXPECT_EQ(value("Option1(0)"), "0");
    EXPECT_EQ(value("Option1(2)"), "-1");
    StateForm& g = fresh();
    ASSERT_TRUE(g.Option1[0]->isChecked());
    ASSERT_TRUE(LoadUserDataINI(g, ini));
    EXPECT_FALSE(g.Option1[0]->isChecked());
    EXPECT_FALSE(g.Option1[1]->isChecked());
    EXPECT_TRUE(g.Option1[2]->isChecked());

    // A file in which no button is selected clears the group.
    ASSERT_TRUE(profile::writeString("ruvolaabmelde", "Option1(2)", "0", path()));
    ASSERT_TRUE(LoadUserDataINI(g, ini));
    EXPECT_FALSE(g.Option1[2]->isChecked());
}

TEST_F(FormIni, CheckBoxStates) {
    for (const char* stored : {"0", "1", "2"}) {
        SCOPED_TRACE(stored);
        StateForm& f = fresh();
        ASSERT_TRUE(profile::writeString("ruvolaabmelde", "Check1", stored, path()));
        ASSERT_TRUE(LoadUserDataINI(f, ini));
        // The stored digit indexes this table, and saving writes the same digit back.
        const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        EXPECT_EQ(f.Check1->checkState(), states[QString(stored).toInt()]);
        SaveUserDataINI(f, ini);
        EXPECT_EQ(value("Check1"), stored);
    }
    StateForm& f = fresh();
    f.Check1->setChecked(true);
    // "nein" is not a digit, so the checked state must survive the load.
    ASSERT_TRUE(profile::writeString("ruvolaabmelde", "Check1", "nein", path()));
    ASSERT_TRUE(LoadUserDataINI(f, ini));
    EXPECT_TRUE(f.Check1->isChecked()) << "a value of a form the writer never produces changes nothing";
}

TEST_F(FormIni, OtherControlsAreSkipped) {
    StateForm& f = fresh();
    SaveUserDataINI(f, ini);
    EXPECT_EQ(value("Command1"), "<none>");
    EXPECT_EQ(value("Label1"), "<none>");
    ASSERT_TRUE(profile::writeString("ruvolaabmelde", "Label1", "geändert", path()));
    ASSERT_TRUE(LoadUserDataINI(f, ini));
    EXPECT_EQ(f.Label1->text(), "label text");
}

TEST_F(FormIni, MissingFileAndMissingSection) {
    StateForm& f = fresh();
    f.Text1->setText("bleibt");
    // With no file present, the load returns false and does not create the file.
    EXPECT_FALSE(LoadUserDataINI(f, ini));
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(profile::writeString("andereform", "Text1", "fremd", path()));
    // Once the file exists, the load returns true even though the window's section is missing, and
    // Text1 keeps its value.
    EXPECT_TRUE(LoadUserDataINI(f, ini));
    EXPECT_EQ(f.Text1->text(), "bleibt");
}

TEST(FormIniPath, SeparatorOnlyWhereTheFolderHasNone) {
    struct Case {
        const char* folder;
        const char* expected;
    } cases[] = {{"/", "/timer.ini"}, {"/opt/tiko", "/opt/tiko/timer.ini"}, {"/opt/tiko/", "/opt/tiko/timer.ini"}};
    for (const Case& c : cases) {
        ProgramInfo info;
        info.programFolder = c.folder;
        info.interactive = false;
        Program p(info);
        EXPECT_EQ(UserDataINIPath(p, "timer.ini"), c.expected);
    }
}
