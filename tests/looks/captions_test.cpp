// Every caption of every window fits its control once wrapped, in the fonts
// the README installs, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "actions/drawer.h"
#include "countdown/adjustable/adjustablecountdown.h"
#include "countdown/adjustable/builds.h"
#include "countdown/cpuload/ruvola.h"
#include "countdown/ontop/builds.h"
#include "countdown/ontop/form12.h"
#include "mainwin/quorvex.h"
#include "mainwin/tools/frmabout2.h"
#include "mainwin/tools/formbetriebs.h"
#include "mainwin/tools/frmmain1.h"
#include "mainwin/tools/gohst.h"
#include "mainwin/tools/updater8.h"
#include "mainwin/tools/win8help.h"
#include "shortcutmgr/frmvknue.h"
#include "smallprogs/abmelden/abmeldn.h"
#include "smallprogs/qordesk/frmtray.h"
#include "smallprogs/qormonoff/qorblankv.h"
#include "smallprogs/qortray/frmabout.h"
#include "smallprogs/qortray/qorladetr.h"
#include "smallprogs/qortray/qortraywin.h"
#include "taskplan/frmtasks.h"
#include "testprogram.h"
#include "timer/form123.h"
#include "timer/timerhelp.h"

namespace tiko {
namespace {

using test::TestProgram;

// One window as its program builds it: the program file and title the window
// runs under, and how the window is made (design state, not loaded).
struct WindowRow {
    QString programFile;
    QString title;
    std::function<Form*(Program&)> make;
};

template <class F>
Form* design(Program& p) { return new F(p); }

// EVERY WINDOW OF EVERY PROGRAM THAT IS EVER SHOWN. To add a window: one row
//     {"<program file>", "<program title>", design<YourWindow>},
// (or a lambda that builds it) and its library in CMakeLists.txt beside this
// file. The shortcut confirmation windows are loaded hidden and never shown.
std::vector<WindowRow> allWindows() {
    std::vector<WindowRow> rows = {
        {"quorvel.exe", "quorvel", design<quorvex>},
        {"quorvel.exe", "quorvel", design<frmAbout2>},
        {"quorvel.exe", "quorvel", design<Gohst>},
        {"quorvel.exe", "quorvel", design<win8help>},
        {"quorvel.exe", "quorvel", design<Formbetriebs>},
        {"quorvel.exe", "quorvel", design<qorquickseven>},
        {"quorvel.exe", "quorvel", design<frmvknüe>},
        {"quorvel.exe", "quorvel", design<frmMain1>},
        {"quorvel.exe", "quorvel", design<updater8>},
        {"qortimer.exe", "Timer", design<Form123>},
        {"qortimer.exe", "Timer", design<timerhelp>},
        {"qorplan.exe", "qorplan", design<frmTasks>},
        {"abmelden.exe", "Abmelden", design<abmeldn>},
        {"qormonoff.exe", "qorblankvista", design<qorblankv>},
        {"qordrawer.exe", "qordrawer", design<actions::qordrawer>},
        {"qortray.exe", "Qorlade", design<Qortraywin>},
        {"qortray.exe", "Qorlade", design<qorladetr>},
        {"qortray.exe", "Qorlade", design<frmAbout>},
        {"qordesk.exe", "qordesk", design<frmTray>},
    };
    // Families built from one design: one row per build.
    for (const auto& b : adjustable::builds())
        rows.push_back({b.programFile(), b.title, design<adjustable::AdjustableCountdown>});
    for (const auto& b : ontop::builds())
        rows.push_back({b.programFile(), ontop::kTitle, design<ontop::Form12>});
    for (const auto& b : cpuload::builds())
        rows.push_back({b.program + QStringLiteral(".exe"), QStringLiteral("ruvolaaktion"), design<cpuload::ruvolaabmelde>});
    return rows;
}

QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// Whether `text` fits `area` in `font` laid out with `flags` (word wrap and
// mnemonics included): every line within the width, and the ink of the
// glyphs, not the font's full line box, within the height.
bool fits(const QFont& font, const QRect& area, int flags, const QString& text) {
    const QFontMetrics fm(font);
    const QRect box = fm.boundingRect(area, flags, text);
    QString plain = text;
    plain.remove(u'&');
    const QRect ink = fm.tightBoundingRect(plain.simplified());  // relative to the baseline
    const int above = std::min(fm.ascent(), -ink.top());
    const int below = std::min(fm.descent(), ink.bottom() + 1);
    const int inkTop = box.top() + (fm.ascent() - above);
    const int inkBottom = box.bottom() - (fm.descent() - below);
    // One pixel of slack for the anti-aliased edge the tight rectangle rounds out to.
    return box.left() >= area.left() && box.right() <= area.right() && inkTop >= area.top() - 1 &&
           inkBottom <= area.bottom() + 1;
}

// The caption and the area it is drawn in, for the kinds of control that
// show one; nothing for controls without a caption.
struct Caption {
    QString text;
    QRect area;
    int flags;
    QFont font;  // the font the caption is drawn in
};

std::optional<Caption> captionOf(QWidget* w) {
    QStyle* style = w->style();
    const int wrap = Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return std::nullopt;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (auto* pb = qobject_cast<QPushButton*>(b)) {
            if (pb->autoDefault() || pb->isDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (pb->isFlat()) opt.features |= QStyleOptionButton::Flat;
            return Caption{b->text(), style->subElementRect(QStyle::SE_PushButtonContents, &opt, b),
                           Qt::AlignCenter | wrap, b->font()};
        }
        if (qobject_cast<QCheckBox*>(b))
            return Caption{b->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &opt, b),
                           Qt::AlignLeft | Qt::AlignVCenter | wrap, b->font()};
        if (qobject_cast<QRadioButton*>(b))
            return Caption{b->text(), style->subElementRect(QStyle::SE_RadioButtonContents, &opt, b),
                           Qt::AlignLeft | Qt::AlignVCenter | wrap, b->font()};
        return std::nullopt;  // tool buttons and the like draw their own way
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty()) return std::nullopt;
        QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->indent() > 0) area.adjust(l->indent(), 0, 0, 0);
        const auto* fitting = qobject_cast<FittingLabel*>(l);
        return Caption{l->text(), area, int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0),
                       fitting ? fitting->fittedFont() : l->font()};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) return std::nullopt;
        // A frame caption is one line across the frame's top.
        QRect area = g->rect().adjusted(style->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2, 0, 0, 0);
        area.setHeight(std::max(area.height(), QFontMetrics(g->font()).height()));  // only its width counts
        return Caption{g->title(), area, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, g->font()};
    }
    return std::nullopt;
}

// The part of a control the window shows: its rectangle cut by each
// container's, in window coordinates. Controls outside the visible area are
// built as designed and never seen.
QRect visiblePart(QWidget* w, QWidget* window) {
    QRect r = w->rect();
    for (QWidget* c = w; c != window && c->parentWidget(); c = c->parentWidget()) {
        r.translate(c->pos());
        r &= c->parentWidget()->rect();
    }
    return r;
}

// The entries of a combo box that its opened list cuts, each as "\"text\"
// (needed x px for y px)"; and where the box itself cuts its text, an entry
// without the whole text as tool tip.
QStringList clippedEntries(QComboBox* combo) {
    QStringList clipped;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const int box = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
    // An editable box draws its text in its edit field's font.
    const QFont boxFont = combo->lineEdit() ? combo->lineEdit()->font() : combo->font();
    auto cutInBox = [&](const QString& text) { return QFontMetrics(boxFont).horizontalAdvance(text) > box; };
    if (cutInBox(combo->currentText()) && combo->toolTip() != combo->currentText())
        clipped << QStringLiteral("\"%1\" in the box without its whole text as tool tip").arg(combo->currentText());

    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const int room = list->viewport()->width();
    for (int i = 0; i < combo->count(); ++i) {
        const int need = list->sizeHintForIndex(combo->model()->index(i, combo->modelColumn())).width();
        if (need > room)
            clipped << QStringLiteral("\"%1\" in the list (%2 px for %3 px)").arg(combo->itemText(i)).arg(room).arg(need);
        if (cutInBox(combo->itemText(i)) && combo->itemData(i, Qt::ToolTipRole).toString() != combo->itemText(i))
            clipped << QStringLiteral("\"%1\" in the list without its whole text as tool tip").arg(combo->itemText(i));
    }
    combo->hidePopup();
    return clipped;
}

// Every clipped caption of one window, as "control: text".
QStringList clippedCaptions(Form& form) {
    QStringList clipped;
    const auto widgets = form.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        w->ensurePolished();
        if (visiblePart(w, &form).isEmpty()) continue;
        const auto c = captionOf(w);
        if (!c) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        bool ok;
        if (label && (label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(c->text)))) {
            QTextDocument doc;
            doc.setDefaultFont(w->font());
            doc.setDocumentMargin(0);
            doc.setHtml(c->text);
            if (label->wordWrap()) doc.setTextWidth(c->area.width());
            ok = doc.size().width() <= c->area.width() + 1 && doc.size().height() <= c->area.height() + 1;
        } else {
            ok = fits(c->font, c->area, c->flags, c->text);
        }
        if (!ok) {
            const QRect box = QFontMetrics(c->font).boundingRect(c->area, c->flags, c->text);
            clipped << QStringLiteral("%1: \"%2\" (%3x%4 px for %5x%6 px in %7 %8 pt)")
                           .arg(nameOf(w), c->text)
                           .arg(c->area.width()).arg(c->area.height()).arg(box.width()).arg(box.height())
                           .arg(QFontInfo(c->font).family()).arg(c->font.pointSizeF());
        }
    }
    // The entries of every drop-down list in sight, in the opened list.
    for (QComboBox* combo : form.findChildren<QComboBox*>()) {
        if (combo->count() == 0 || visiblePart(combo, &form).isEmpty()) continue;
        for (const QString& entry : clippedEntries(combo)) clipped << nameOf(combo) + QStringLiteral(": ") + entry;
    }
    // Menus of the bar: every title in sight, none behind an overflow button.
    for (QMenuBar* bar : form.findChildren<QMenuBar*>()) {
        const auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
        if (more && more->isVisible()) clipped << QStringLiteral("menu bar: menus behind \"»\"");
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QRect r = bar->actionGeometry(a);
            if (r.isEmpty() || !bar->rect().contains(r))
                clipped << QStringLiteral("menu bar: \"%1\"").arg(a->text());
        }
    }
    return clipped;
}

TEST(Captions, RealFontsAreInstalled) {
    // The check below is only as good as the fonts it measures with.
    const QFont f(QStringLiteral("Liberation Sans"), 8);
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"))
        << "fonts-liberation2 is missing (tools/deps.sh installs it)";
}

TEST(Captions, EveryCaptionOfEveryWindowFits) {
    QStringList failures;
    QSet<QString> seen;
    int windows = 0;
    for (const WindowRow& row : allWindows()) {
        TestProgram t{row.programFile, row.title};
        std::unique_ptr<Form> form(row.make(*t));
        form->QWidget::show();
        QCoreApplication::processEvents();
        ++windows;
        // A window many programs carry is listed once.
        for (const QString& c : clippedCaptions(*form)) {
            const QString where = form->formName() + QStringLiteral(" / ") + c;
            if (!seen.contains(where)) failures << row.programFile + QStringLiteral(" / ") + where;
            seen.insert(where);
        }
        form->hide();
    }
    EXPECT_GT(windows, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " clipped caption(s):\n"
                                    << failures.join(u'\n').toStdString();
}

// A message box is as wide as its title needs in a window manager's title
// bar: the title in a bold face, with room for the window icon and three
// buttons, so that neither "Pinnatik" nor "Speichern Textbox" is elided.
// Boxes without a title of their own carry their program's title.
TEST(Captions, EveryMessageBoxIsAsWideAsItsTitle) {
    QStringList titles = {"Einlesen Textbox", "Speichern Textbox", "Fehlende Eingabe", "Falsche Eingabe",
                          "Fehler",           "Warnung !",         "Update !",         "Update Prüfung...",
                          "Auto-Login:"};
    for (const WindowRow& row : allWindows())
        if (!titles.contains(row.title)) titles << row.title;
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    const QFontMetrics fm(f);
    QtDialogs dialogs;
    QStringList narrow;
    for (const QString& title : titles) {
        int width = 0;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                width = box->width();
                box->reject();
            }
        });
        dialogs.msgBox({QStringLiteral("Fehler: 75\r\nx"), MsgButtons::OK, MsgIcon::None, 1, title}, nullptr);
        const int needed = fm.horizontalAdvance(title) + 4 * fm.height();
        if (width < needed) narrow << QStringLiteral("%1: %2 < %3 pixels").arg(title).arg(width).arg(needed);
    }
    EXPECT_TRUE(narrow.isEmpty()) << narrow.join(u'\n').toStdString();
}

// Texts that controls show later in place of their design text: each must
// fit as the design text does.
struct LaterTexts {
    WindowRow window;
    QString control;
    QStringList texts;
    bool typed = false;  // typed into an editable box, not entries of its list
};

std::vector<LaterTexts> laterTexts() {
    return {
        // The remaining time, up to hours of several digits.
        {{"pinnatikruhezustand.exe", ontop::kTitle, design<ontop::Form12>},
         "lblRemaining",
         {"0:04:59", "00:00:00", "29:59:59", "100:00:00", "239:59:59", "99999:59:59"}},
        // The saved duration, with as many hour digits as the countdowns take.
        {{"pinnatiksperren.exe", ontop::kTitle, design<ontop::Form12>},
         "Text1",
         {"00:03:59", "100:00:00", "999:59:59", "1000:00:00", "2147483647:59:59", " 1 : 2 : 3 ",
          "2147483647:2147483647:2147483647"}},
        {{"tikosperren1.exe", "tikosperren1", design<adjustable::AdjustableCountdown>},
         "Text1",
         {"00:01:00", "100:00:00", "999:59:59", "1000:00:00", "2147483647:59:59", "2147483647:2147483647:2147483647"}},
        {{"tikosperren.exe", "tikosperren", design<adjustable::AdjustableCountdown>},
         "Text1",
         {"00:00:10", "100:00:00", "2147483647:2147483647:2147483647"}},
        // The remaining time of the other countdowns.
        {{"tikosperren1.exe", "tikosperren1", design<adjustable::AdjustableCountdown>},
         "lblRemaining",
         {"0:00:00", "29:59:59", "100:00:00", "239:59:59", "2183273999:59:59"}},
        {{"qortimer.exe", "Timer", design<Form123>},
         "lblHaveTime",
         {"00:00:01", "240:00:00", "2147483647:00:00", "00:2147483647:00", "00:00:2147483647"}},
        // What a user may type into the duration lists, up to the largest count.
        {{"pinnatiksperren.exe", ontop::kTitle, design<ontop::Form12>}, "Combo1", {"100", "2147483647"}, true},
        {{"pinnatiksperren.exe", ontop::kTitle, design<ontop::Form12>}, "Combo2", {"2147483647"}, true},
        {{"pinnatiksperren.exe", ontop::kTitle, design<ontop::Form12>}, "Combo3", {"2147483647"}, true},
        {{"tikosperren.exe", "tikosperren", design<adjustable::AdjustableCountdown>}, "Combo1", {"100", "2147483647"}, true},
        {{"tikosperren.exe", "tikosperren", design<adjustable::AdjustableCountdown>}, "Combo2", {"2147483647"}, true},
        {{"tikosperren.exe", "tikosperren", design<adjustable::AdjustableCountdown>}, "Combo3", {"2147483647"}, true},
        {{"qortimer.exe", "Timer", design<Form123>}, "Combo1", {"240", "2147483647"}, true},
        {{"qortimer.exe", "Timer", design<Form123>}, "Combo2", {"2147483647"}, true},
        {{"qortimer.exe", "Timer", design<Form123>}, "Combo3", {"2147483647"}, true},
        // Mount paths of USB volumes.
        {{"quorvel.exe", "quorvel", design<frmMain1>},
         "cbDrive",
         {"/media/benutzer/USB-STICK", "/media/benutzer/Sicherung vom 14. Dezember 2026 (Arbeitsrechner)",
          "/dev/sdc1"}},
    };
}

// Whether a one-line field shows `text` whole, as it draws it: the caret at
// its end in view, where the field scrolls to when it paints, and then the
// start of the text not scrolled out of the field's text area (its inside,
// less its frame); the glyphs' ink within its height. Empty when whole, else
// what is cut.
QString cutInField(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(int(text.size()));
    field->grab();
    const QRectF end = field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    field->setCursorPosition(0);  // no paint in between: the scroll stays
    const QRectF start = field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const int frame = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) : 0;
    const QRect inner = field->contentsRect().adjusted(frame, frame, -frame, -frame);
    const QFontMetrics fm(field->font());
    const QString where = QStringLiteral("\"%1\" (%2 px for %3 px in %4 %5 pt)")
                              .arg(text)
                              .arg(fm.horizontalAdvance(text))
                              .arg(inner.width())
                              .arg(QFontInfo(field->font()).family())
                              .arg(field->font().pointSizeF());
    // The caret stands 5 pixels into the rectangle the field gives for it.
    if (start.left() + 5 < inner.left()) return where + QStringLiteral(", its start scrolled out");
    if (end.left() + 5 > inner.right()) return where + QStringLiteral(", its end cut");
    if (fm.tightBoundingRect(text).height() > inner.height()) return where + QStringLiteral(", too high");
    return {};
}

TEST(Captions, TextsShownLaterFitAsWell) {
    QStringList failures;
    for (const LaterTexts& row : laterTexts()) {
        TestProgram t{row.window.programFile, row.window.title};
        std::unique_ptr<Form> form(row.window.make(*t));
        form->QWidget::show();
        QCoreApplication::processEvents();
        QObject* control = form->control(row.control);
        ASSERT_NE(control, nullptr) << row.control.toStdString();
        auto check = [&] {
            for (const QString& c : clippedCaptions(*form))
                if (c.startsWith(row.control + u':')) failures << form->formName() + QStringLiteral(" / ") + c;
        };
        auto* combo = qobject_cast<QComboBox*>(control);
        if (combo && row.typed) {
            for (const QString& text : row.texts) {
                combo->setEditText(text);
                check();
                if (const QString cut = cutInField(combo->lineEdit(), text); !cut.isEmpty())
                    failures << form->formName() + QStringLiteral(" / ") + row.control + QStringLiteral(": ") + cut;
            }
        } else if (combo) {
            for (const QString& text : row.texts) combo->addItem(text);
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                check();
            }
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            for (const QString& text : row.texts) {
                label->setText(text);
                check();
            }
        } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
            for (const QString& text : row.texts) {
                if (const QString cut = cutInField(field, text); !cut.isEmpty())
                    failures << form->formName() + QStringLiteral(" / ") + row.control + QStringLiteral(": ") + cut;
            }
        } else {
            ADD_FAILURE() << row.control.toStdString() << " is neither a label, a combo box nor a text field";
        }
        form->hide();
    }
    failures.removeDuplicates();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " clipped text(s):\n" << failures.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tiko
