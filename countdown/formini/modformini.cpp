#include "modformini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <cmath>
#include <functional>
#include <optional>

#include "profile.h"

namespace tiko {

namespace {

const QString kLineBreakMark = QStringLiteral("~|~");

QString keyOf(const Form::Control& c) {
    return c.index >= 0 ? QStringLiteral("%1(%2)").arg(c.name).arg(c.index) : c.name;
}

// Line breaks of a text box are CR LF in the file's world and "\n" in Qt's.
QString textForFile(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', kLineBreakMark);
    return text;
}

QString textFromFile(QString value) {
    value.replace(kLineBreakMark, QStringLiteral("\n"));
    return value;
}

// The value as a number, or nothing when it is none.
std::optional<double> number(const QString& value) {
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// The classic conversion to a 16-bit integer rounds half to even; values out
// of that range are of no form the writer produces and are ignored.
std::optional<int> int16Of(const QString& value) {
    const auto d = number(value);
    if (!d || *d < -32768.5 || *d > 32767.5) return std::nullopt;
    return int(std::nearbyint(*d));
}

std::optional<int> integerPartOf(const QString& value) {
    const auto d = number(value);
    if (!d || *d < -32768 || *d > 32767) return std::nullopt;
    return int(std::floor(*d));
}

// The value a control contributes, or a null string for none.
QString valueOf(QObject* o) {
    if (auto* e = qobject_cast<QLineEdit*>(o)) return textForFile(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(o)) return textForFile(e->toPlainText());
    if (auto* e = qobject_cast<QTextEdit*>(o)) return textForFile(e->toPlainText());
    if (auto* l = qobject_cast<QListWidget*>(o)) return QString::number(l->currentRow());
    if (auto* c = qobject_cast<QComboBox*>(o)) return QString::number(c->currentIndex());
    if (auto* r = qobject_cast<QRadioButton*>(o)) return r->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    if (auto* c = qobject_cast<QCheckBox*>(o)) {
        // 0 cleared, 1 ticked, 2 greyed.
        switch (c->checkState()) {
            case Qt::Unchecked: return QStringLiteral("0");
            case Qt::Checked: return QStringLiteral("1");
            case Qt::PartiallyChecked: return QStringLiteral("2");
        }
    }
    return {};
}

// Position p of a list: beyond the end selects the first item, -1 clears.
void selectPosition(int count, int p, const std::function<void(int)>& select) {
    if (p < -1) return;
    if (p > count - 1) {
        if (count > 0) select(0);
        return;
    }
    select(p);
}

void apply(QObject* o, const QString& value) {
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
        e->setText(textFromFile(value));
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(o)) {
        e->setPlainText(textFromFile(value));
    } else if (auto* e = qobject_cast<QTextEdit*>(o)) {
        e->setPlainText(textFromFile(value));
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        if (const auto p = int16Of(value)) selectPosition(l->count(), *p, [l](int i) { l->setCurrentRow(i); });
    } else if (auto* c = qobject_cast<QComboBox*>(o)) {
        if (const auto p = int16Of(value)) selectPosition(c->count(), *p, [c](int i) { c->setCurrentIndex(i); });
    } else if (auto* r = qobject_cast<QRadioButton*>(o)) {
        const auto v = integerPartOf(value);
        if (!v) return;
        if (*v != 0) {
            r->setChecked(true);
        } else if (r->isChecked()) {
            // An exclusive group refuses to clear its selected button.
            const bool exclusive = r->autoExclusive();
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(exclusive);
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(o)) {
        const auto v = integerPartOf(value);
        if (!v || *v < 0 || *v > 2) return;
        if (*v == 2) c->setTristate(true);
        c->setCheckState(*v == 0 ? Qt::Unchecked : *v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    }
}

}  // namespace

QString UserDataINIPath(const Program& program, const QString& iniFileName) {
    QString folder = program.programFolder();
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    return folder + iniFileName;
}

void SaveUserDataINI(Form& form, const QString& iniFileName) {
    const QString path = UserDataINIPath(form.program(), iniFileName);
    QList<QPair<QString, QString>> entries;
    for (const Form::Control& c : form.controls()) {
        const QString value = valueOf(c.object);
        if (!value.isEmpty()) entries.append({keyOf(c), value});
    }
    // All keys in one change of the file, so that a program saving beside
    // this one finds either none or all of them.
    profile::writeStrings(form.formName(), entries, path);  // a failed write goes unnoticed
}

bool LoadUserDataINI(Form& form, const QString& iniFileName) {
    const QString path = UserDataINIPath(form.program(), iniFileName);
    if (!QFileInfo::exists(path)) return false;
    const QString section = form.formName();
    for (const Form::Control& c : form.controls()) {
        QString value;
        const int n = profile::getString(section, keyOf(c), QString(), value, 256, path);
        if (n == 0) continue;
        apply(c.object, value.left(n));
    }
    return true;
}

}  // namespace tiko
