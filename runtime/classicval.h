#pragma once
#include <QString>

namespace tiko {

// The classic Val: the number a text begins with, 0 when it begins with none.
// Blanks, tabs, line feeds and carriage returns are skipped anywhere; a sign,
// digits, a decimal point and an exponent (e or d) are read up to the first
// character that cannot go on. A number out of range reads as 0.
double classicVal(const QString& text);

}  // namespace tiko
