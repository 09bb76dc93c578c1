// Saves one window's section of a profile file, round after round, as a
// program of the suite does on each close: profile_writer FILE SECTION ROUNDS
// [GO]. Waits for the file GO to appear first, so that two of them start at
// the same moment. Each round writes the window's four keys with the round's
// number and one key of its own for the round, so a lost save shows as a
// missing key.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <unistd.h>

#include "profile.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const int rounds = QString::fromLatin1(argv[3]).toInt();
    if (argc > 4) {
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(QString::fromLocal8Bit(argv[4]))) {
            if (waited.hasExpired(30000)) return 3;
            ::usleep(500);
        }
    }
    for (int i = 0; i < rounds; ++i) {
        const QString n = QString::number(i);
        if (!tiko::profile::writeStrings(section,
                                         {{QStringLiteral("Combo1"), n},
                                          {QStringLiteral("Option2"), QStringLiteral("-1")},
                                          {QStringLiteral("Option1"), QStringLiteral("0")},
                                          {QStringLiteral("List1"), QStringLiteral("-1")},
                                          {QStringLiteral("Runde") + n, n}},
                                         file))
            return 1;
    }
    return 0;
}
