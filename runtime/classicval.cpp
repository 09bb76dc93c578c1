#include "classicval.h"

#include <cmath>

namespace tiko {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

double classicVal(const QString& text) {
    QString s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    qsizetype i = 0;
    QString num;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) num += s[i++];
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) num += s[i++], digits = true;
    if (i < s.size() && s[i] == u'.') {
        num += s[i++];
        while (i < s.size() && isDigit(s[i])) num += s[i++], digits = true;
    }
    // A sign or point without any digit, as in "-." or "+", reads as 0.
    if (!digits) return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && isDigit(s[j])) exp += s[j++], expDigits = true;
        // An exponent without digits is dropped, so "1e" reads as 1, while "1.5d3" becomes
        // "1.5e3", that is 1500.
        if (expDigits) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

}  // namespace tiko
