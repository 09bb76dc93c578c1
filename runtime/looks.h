#pragma once

class QApplication;

namespace tiko {

// The classic looks every window shares, set once per application: the
// default font (8 pt Liberation Sans) where a control names none, captions of
// buttons, check boxes and option buttons wrapped over several lines, Qt's
// own dialogs in German whatever the user's locale, and dates, times and
// numbers in German where the locale names no language (suiteLocale).
void applyClassicLooks(QApplication& app);

}  // namespace tiko
