#pragma once

class QApplication;
class QColor;

namespace tiko {

// The classic looks every window shares, set once per application: the
// default font (8 pt Liberation Sans) where a control names none, captions of
// buttons, check boxes and option buttons wrapped over several lines, Qt's
// own dialogs in German whatever the user's locale, and dates, times and
// numbers in German where the locale names no language (suiteLocale).
void applyClassicLooks(QApplication& app);

// How far two colours stand apart for the eye: the ratio of their relative
// luminances, each plus 0.05 (WCAG), from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace tiko
