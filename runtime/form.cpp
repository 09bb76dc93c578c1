#include "form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include "keyboard.h"
#include "reach.h"
#include "titlebar.h"

namespace tiko {

Form::Form(Program& program, const QString& name) : QWidget(nullptr), program_(program), name_(name) {
    setObjectName(name);
    setAttribute(Qt::WA_QuitOnClose, false);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    useKeyboardRules();
}

Form::~Form() {
    // A window destroyed while still counted as loaded leaves the set quietly.
    if (loaded_) {
        loaded_ = false;
        program_.formUnloaded(this);
    }
}

QObject* Form::control(const QString& name, int index) const {
    for (const auto& c : controls_)
        if (c.name == name && c.index == index) return c.object;
    return nullptr;
}

bool Form::isControlArray(const QString& name) const {
    for (const auto& c : controls_)
        if (c.name == name && c.index >= 0) return true;
    return false;
}

void Form::registerControl(QObject* object, const QString& name, int index) {
    object->setObjectName(index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name);
    controls_.append({name, index, object});
}

void Form::keepWindowLooks(QWidget* w) {
    // A control inside a frame or panel takes the window's font and text
    // colours, not its container's: a frame's bold caption is the frame's own.
    QFont f = client_->font();
    f.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(f);
    QPalette p = w->palette();
    const QPalette& own = client_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, own.color(group, role));
    w->setPalette(p);
}

Timer* Form::addTimer(const QString& name, int interval, bool enabled, std::function<void()> handler) {
    auto* t = new Timer(this, name, interval, enabled);
    t->onTimer = std::move(handler);
    timers_.append(t);
    registerControl(t, name);
    return t;
}

QMenuBar* Form::menuBar() {
    if (menuRows_.isEmpty()) {
        addMenuRow();
        relayout();
    }
    return menuRows_.first();
}

QMenuBar* Form::addMenuRow() {
    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    // Menus speak in the desktop's menu font, not in the window's.
    QFont f = QApplication::font(bar);
    f.setResolveMask(QFont::AllPropertiesResolved);
    bar->setFont(f);
    bar->setVisible(true);
    menuRows_.append(bar);
    return bar;
}

QMenu* Form::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : new QMenu(caption, this);
    registerControl(m->menuAction(), name);
    m->setObjectName(name);
    if (!parent) {
        topMenus_.append(m);
        placeMenus();
    }
    return m;
}

void Form::placeMenus() {
    // Fills the rows from the left; a menu that would run past the window's
    // edge starts the next row.
    menuBar();
    for (QMenuBar* bar : menuRows_) {
        bar->clear();
        bar->resize(clientPx_.width(), bar->height());
    }
    int row = 0;
    for (QMenu* m : topMenus_) {
        QAction* a = m->menuAction();
        menuRows_[row]->addAction(a);
        if (menuRows_[row]->actions().size() > 1 && clientPx_.width() > 0 &&
            menuRows_[row]->actionGeometry(a).right() >= clientPx_.width()) {
            menuRows_[row]->removeAction(a);
            if (++row == menuRows_.size()) addMenuRow()->resize(clientPx_.width(), 0);
            menuRows_[row]->addAction(a);
        }
    }
    while (menuRows_.size() > row + 1) delete menuRows_.takeLast();
    relayout();
}

QAction* Form::addMenuItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    registerControl(a, name);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] { program_.dispatch(handler); });
    return a;
}

void Form::onClick(QAbstractButton* b, std::function<void()> handler) {
    connect(b, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { program_.dispatch(handler); });
}

void Form::onClick(Label* l, std::function<void()> handler) {
    connect(l, &Label::clicked, this, [this, handler = std::move(handler)] { program_.dispatch(handler); });
}

void Form::setClientSizeTwips(int width, int height) {
    clientPx_ = QSize(px(width), px(height));
    if (topMenus_.isEmpty())
        relayout();
    else
        placeMenus();
}

void Form::relayout() {
    // Menus may come before the window's size; they are placed once it has one.
    if (!clientPx_.isValid()) return;
    int top = 0;
    for (QMenuBar* bar : menuRows_) {
        const int h = bar->sizeHint().height();
        bar->setGeometry(0, top, clientPx_.width(), h);
        top += h;
    }
    client_->setGeometry(0, top, clientPx_.width(), clientPx_.height());
    setFixedSize(clientPx_.width(), clientPx_.height() + top);
}

void Form::setBorder(Border border, bool minButton, bool maxButton) {
    border_ = border;
    minButton_ = minButton;
    maxButton_ = maxButton;
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (border == Border::FixedDialog) f |= Qt::Dialog;
    // The buttons of the title bar belong to the control box.
    if (controlBox_) {
        f |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        if (minButton) f |= Qt::WindowMinimizeButtonHint;
        if (maxButton) f |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(f | (windowFlags() & (Qt::Tool | Qt::WindowStaysOnTopHint)));
}

void Form::setControlBox(bool on) {
    controlBox_ = on;
    wmClose_ = on ? WindowManagerClose::Unloads : WindowManagerClose::Refused;
    // Without these hints the window manager offers no close at all; the
    // close event below refuses it where a window manager offers it anyway.
    Qt::WindowFlags f = windowFlags() | Qt::CustomizeWindowHint;
    if (on)
        f |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    else
        f &= ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    setWindowFlags(f);
}

void Form::setShowInTaskbar(bool on) {
    // A tool window keeps out of the taskbar on X11 desktops.
    setWindowFlag(Qt::Tool, !on);
}

void Form::runLoad() {
    loaded_ = true;
    Form_Load();
}

void Form::show() {
    if (!loaded_) return;
    if (center_ && !placed_) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect area = s->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        placed_ = true;
    }
    askForTitleBar();
    if (program_.takeStartMinimized()) {
        showMinimized();
        return;
    }
    // A window the window manager minimised comes back as well.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget::show();
    raise();
    activateWindow();
}

void Form::askForTitleBar() {
    setTitleBar(this, {border_ == Border::Sizable, controlBox_, minButton_, maxButton_});
}

void Form::showModal() {
    // Modality takes effect only when set before the window is shown.
    if (program_.interactive() && loaded_ && isHidden()) setWindowModality(Qt::ApplicationModal);
    show();
    if (!program_.interactive() || !loaded_) return;
    QEventLoop loop;
    connect(this, &Form::modalDone, &loop, &QEventLoop::quit);
    loop.exec();
    if (program_.ended()) throw EndRequest{};
}

bool Form::unload(UnloadMode mode) {
    if (!loaded_) return true;
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    if (cancel) return false;
    Form_Unload(cancel);
    if (cancel) return false;
    if (!loaded_) return true;  // an unload event may have unloaded it already
    discard();
    program_.formUnloaded(this);
    return true;
}

void Form::startAndEnd(const QString& fileName) {
    program_.start(fileName);
    unload();
    program_.end();
}

void Form::startAndUnload(const QString& fileName, WindowStyle style) {
    program_.start(fileName, style);
    unload();
}

void Form::unloadStartAndEnd(const QString& fileName) {
    unload();
    program_.start(fileName);
    program_.end();
}

void Form::unloadAndStart(const QString& fileName) {
    unload();
    program_.start(fileName);
}

void Form::openPageAndEnd(const QString& address) {
    program_.openWebPage(address);
    unload();
    program_.end();
}

void Form::discard() {
    loaded_ = false;
    for (Timer* t : timers_) t->kill();
    // Boxes and dialogs the window owns go with it: a timer may unload the
    // window while one of them is open.
    for (QDialog* d : findChildren<QDialog*>())
        if (d->isVisible()) d->done(QDialog::Rejected);
    hide();
    emit modalDone();
    program_.release(this);
}

void Form::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (!loaded_ || wmClose_ == WindowManagerClose::Refused) return;
    program_.dispatch([this] { unload(UnloadMode::FormControlMenu); });
}

void Form::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) program_.dispatch([this] { Form_Resize(); });
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window is laid out now: controls outside its visible area leave
    // the keyboard's reach before the window takes the focus.
    keepOutOfReach(client_);
    moveFocusIntoReach(client_);
}

bool Form::focusNextPrevChild(bool next) {
    // Controls may have moved since the window was shown.
    keepOutOfReach(client_);
    return QWidget::focusNextPrevChild(next);
}

}  // namespace tiko
