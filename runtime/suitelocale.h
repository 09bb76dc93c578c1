#pragma once
#include <QLocale>
#include <QString>
#include <QTime>

class QFileDialog;

namespace tiko {

// The locale of dates, times and numbers: the system's, or German where the
// system's names no language (C, POSIX), as every other text of the suite is.
QLocale suiteLocale(const QLocale& system);

// The locale of dates and times for these environment values: the first set
// of LC_ALL, LC_TIME and LANG names it; German where it names no language.
QLocale suiteTimeLocale(const QString& lcAll, const QString& lcTime, const QString& lang);

// Makes the environment's suiteTimeLocale the locale of QLocale() and of
// every widget made from here on.
void useSuiteLocale();

// A time in the locale's long time format as a clock shows it, without the
// name of the time zone: "14:05:09", "2:05:09 PM".
QString clockTimeText(const QTime& time, const QLocale& locale = QLocale());

// Qt's file list writes sizes and dates in the system's locale; this makes
// the dialog's list write them in QLocale()'s.
void localizeFileList(QFileDialog& dialog);

}  // namespace tiko
