// Dates, times and numbers follow the user's locale, and speak German where
// the locale names no language.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "e2e.h"
#include "suitelocale.h"
#include "testprogram.h"

using namespace tiko;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// The default locale for as long as it lives.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~DefaultLocale() { QLocale::setDefault(before); }
    QLocale before;
};

}  // namespace

TEST(SuiteLocale, GermanWhereTheLocaleNamesNoLanguage) {
    const struct {
        QLocale system;
        QString name;
    } cases[] = {
        {QLocale::c(), QStringLiteral("de_DE")},
        {QLocale(QStringLiteral("POSIX")), QStringLiteral("de_DE")},
        {QLocale(QStringLiteral("C.UTF-8")), QStringLiteral("de_DE")},
        {kEnglish, QStringLiteral("en_US")},
        {QLocale(QLocale::German, QLocale::Switzerland), QStringLiteral("de_CH")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("fr_FR")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system.name().toStdString());
        EXPECT_EQ(suiteLocale(c.system).name(), c.name);
    }
}

TEST(SuiteLocale, EveryProgramTakesItAtItsStart) {
    test::TestProgram t;  // the tests run in the C locale
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QLocale::LongFormat), QStringLiteral("Montag, 14. Dezember 2026"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
}

// The locale variables for as long as it lives; the default locale is
// taken from them anew at both ends, as a program start takes it.
struct LocaleEnvironment {
    static constexpr const char* kNames[] = {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANG"};
    explicit LocaleEnvironment(const QList<const char*>& values) {
        for (int i = 0; i < 4; ++i) {
            saved[i] = qgetenv(kNames[i]);
            had[i] = qEnvironmentVariableIsSet(kNames[i]);
            if (values[i])
                qputenv(kNames[i], values[i]);
            else
                qunsetenv(kNames[i]);
        }
        useSuiteLocale();
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 4; ++i) {
            if (had[i])
                qputenv(kNames[i], saved[i]);
            else
                qunsetenv(kNames[i]);
        }
        useSuiteLocale();
    }
    QByteArray saved[4];
    bool had[4] = {};
};

TEST(SuiteLocale, TheTimeCategoryDecidesTheLongDate) {
    const QString german = QStringLiteral("Montag, 14. Dezember 2026");
    const QString english = QStringLiteral("Monday, December 14, 2026");
    const QString french = QStringLiteral("lundi 14 décembre 2026");
    const struct {
        const char* lcAll;
        const char* lcTime;
        const char* lcMessages;
        const char* lang;
        QString date;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, german},
        {nullptr, nullptr, nullptr, "C", german},
        {nullptr, nullptr, nullptr, "POSIX", german},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", english},
        {nullptr, "C.UTF-8", nullptr, "en_US.UTF-8", german},
        {nullptr, "fr_FR.UTF-8", nullptr, "C.UTF-8", french},
        {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", french},
        {nullptr, nullptr, "fr_FR.UTF-8", "en_US.UTF-8", english},
        {nullptr, "", "fr_FR.UTF-8", "en_US.UTF-8", english},
        {"en_US.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", english},
        {"C", "fr_FR.UTF-8", nullptr, "en_US.UTF-8", german},
        {"", "fr_FR.UTF-8@euro", nullptr, "en_US.UTF-8", french},
        {nullptr, "xx_YY.UTF-8", "en_US.UTF-8", "en_US.UTF-8", german},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lcAll ? c.lcAll : "-") << " LC_TIME="
                                        << (c.lcTime ? c.lcTime : "-") << " LC_MESSAGES="
                                        << (c.lcMessages ? c.lcMessages : "-") << " LANG=" << (c.lang ? c.lang : "-"));
        LocaleEnvironment env({c.lcAll, c.lcTime, c.lcMessages, c.lang});
        EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QLocale::LongFormat), c.date);
    }
}

TEST(SuiteLocale, ClockTimeIsTheLongTimeWithoutTheZone) {
    const QTime t(14, 5, 9);
    EXPECT_EQ(clockTimeText(t, kGerman), QStringLiteral("14:05:09"));
    EXPECT_EQ(clockTimeText(t, kEnglish), QStringLiteral("2:05:09 PM"));
    EXPECT_EQ(clockTimeText(QTime(0, 0), kGerman), QStringLiteral("00:00:00"));
    EXPECT_FALSE(clockTimeText(t, QLocale(QLocale::Japanese, QLocale::Japan)).contains(QStringLiteral("UTC")));
    DefaultLocale german(kGerman);
    EXPECT_EQ(clockTimeText(t), QStringLiteral("14:05:09"));
}

TEST(SuiteLocale, FileListWritesSizesAndDatesInTheDefaultLocale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Sicherung.bin"));
    ASSERT_TRUE(test::writeFile(path, QByteArray(123456, 'x')));
    const QDateTime modified(QDate(2026, 12, 14), QTime(2, 29));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    for (const QLocale& locale : {kGerman, kEnglish}) {
        SCOPED_TRACE(locale.name().toStdString());
        DefaultLocale scoped(locale);
        QFileDialog dialog(nullptr, QStringLiteral("Select an application to run"), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        localizeFileList(dialog);
        dialog.show();
        QAbstractItemView* view = nullptr;
        for (auto* v : dialog.findChildren<QAbstractItemView*>())
            if (v->objectName() == QStringLiteral("treeView")) view = v;
        ASSERT_NE(view, nullptr);
        QModelIndex row;
        ASSERT_TRUE(test::waitFor(
            [&] {
                const QModelIndex root = view->rootIndex();
                for (int i = 0; i < view->model()->rowCount(root); ++i)
                    if (view->model()->index(i, 0, root).data().toString() == QStringLiteral("Sicherung.bin"))
                        row = view->model()->index(i, 0, root);
                return row.isValid();
            },
            10000));
        EXPECT_EQ(row.siblingAtColumn(1).data().toString(), locale.formattedDataSize(123456));
        EXPECT_EQ(row.siblingAtColumn(3).data().toString(), locale.toString(modified, QLocale::ShortFormat));
        dialog.hide();
    }
    // The German sizes and dates differ from the system's here.
    EXPECT_NE(kGerman.formattedDataSize(123456), QLocale::system().formattedDataSize(123456));
}
