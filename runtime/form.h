#pragma once
#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <type_traits>

#include "controls.h"
#include "program.h"
#include "timer.h"
#include "twips.h"

namespace tiko {

enum class UnloadMode { FormControlMenu = 0, FormCode = 1, AppWindows = 2, TaskManager = 3 };

enum class Border { Sizable, FixedSingle, FixedDialog };

// What a close by the window manager (Alt+F4, a title-bar button, another
// program's request) does to the window.
enum class WindowManagerClose { Unloads, Refused };

// The base of every window: design values set in the constructor, the load
// event when the program loads it, query-unload and unload events when it is
// unloaded. Controls live on client(), below the menu bar where there is one,
// at places given in twips. Every event enters through the program's
// dispatcher.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(Program& program, const QString& name);
    ~Form() override;

    Program& program() const { return program_; }
    const QString& formName() const { return name_; }
    QWidget* client() const { return client_; }

    struct Control {
        QString name;
        int index;  // -1: not a member of a control array
        QObject* object;
    };
    // The control collection in design order.
    const QList<Control>& controls() const { return controls_; }
    QObject* control(const QString& name, int index = -1) const;
    bool isControlArray(const QString& name) const;

    bool isLoaded() const { return loaded_; }

    // Shows a loaded window: restores it when minimised, raises and activates
    // it. The first window of a program started minimised shows minimised.
    void show();
    void showModal();   // blocks until the window unloads
    // Runs query-unload and unload; either may cancel. Returns true when the
    // window is gone.
    bool unload(UnloadMode mode = UnloadMode::FormCode);

    void setCaption(const QString& c) { setWindowTitle(c); }
    QString caption() const { return windowTitle(); }

    // Ways out through another program of the folder, started by file name.
    // A failed start raises its error where the start stands in the order:
    // nothing after it happens.
    [[noreturn]] void startAndEnd(const QString& fileName);     // start, unload, end
    void startAndUnload(const QString& fileName, WindowStyle style = WindowStyle::Normal);
    [[noreturn]] void unloadStartAndEnd(const QString& fileName);
    void unloadAndStart(const QString& fileName);
    [[noreturn]] void openPageAndEnd(const QString& address);  // the web page, unload, end

    // Used by Program.
    void runLoad();
    void discard();

signals:
    void modalDone();

protected:
    virtual void Form_Load() {}
    virtual void Form_QueryUnload(bool& cancel, UnloadMode mode) { (void)cancel; (void)mode; }
    virtual void Form_Unload(bool& cancel) { (void)cancel; }

    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    virtual void Form_Resize() {}

public:
    // Design helpers; public so that a panel built by a helper class can place
    // its controls into the window's collection.
    void setClientSizeTwips(int width, int height);
    void setBorder(Border border, bool minButton = false, bool maxButton = false);
    void setShowInTaskbar(bool on);
    // A window without a control box has no close, minimise or maximise
    // button and no system menu, and refuses the window manager's close
    // (Alt+F4 and the like) unless its design says otherwise: it leaves only
    // through its own handlers, or when the session ends.
    void setControlBox(bool on);
    bool controlBox() const { return controlBox_; }
    void setWindowManagerClose(WindowManagerClose rule) { wmClose_ = rule; }
    void setCenterOnScreen(bool on) { center_ = on; }
    // The first row of the menu bar. The bar wraps onto further rows where
    // its menus do not fit the window's width, as the classic menu bar does.
    QMenuBar* menuBar();
    const QList<QMenuBar*>& menuRows() const { return menuRows_; }

    template <class W>
    W* add(const QString& name, QWidget* parent, int left, int top, int width, int height, int index = -1) {
        auto* w = new W(parent ? parent : client_);
        if (parent && parent != client_) keepWindowLooks(w);
        // Tab leaves a classic text box, multi-line ones included.
        if constexpr (std::is_base_of_v<QPlainTextEdit, W> || std::is_base_of_v<QTextEdit, W>) w->setTabChangesFocus(true);
        w->setGeometry(twipsRect(left, top, width, height));
        registerControl(w, name, index);
        return w;
    }
    Timer* addTimer(const QString& name, int interval, bool enabled, std::function<void()> handler);
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler);
    void registerControl(QObject* object, const QString& name, int index = -1);

    // Event wiring through the dispatcher.
    void onClick(QAbstractButton* b, std::function<void()> handler);
    void onClick(Label* l, std::function<void()> handler);
    void onEvent(std::function<void()> handler) { program_.dispatch(handler); }

private:
    void relayout();
    void placeMenus();
    QMenuBar* addMenuRow();
    void keepWindowLooks(QWidget* w);
    void askForTitleBar();

    Program& program_;
    QString name_;
    QWidget* client_;
    QList<QMenuBar*> menuRows_;
    QList<QMenu*> topMenus_;
    QSize clientPx_;
    QList<Control> controls_;
    QList<Timer*> timers_;
    bool loaded_ = false;
    bool center_ = true;
    bool controlBox_ = true;
    Border border_ = Border::Sizable;
    bool minButton_ = true;
    bool maxButton_ = true;
    WindowManagerClose wmClose_ = WindowManagerClose::Unloads;
    bool placed_ = false;
};

}  // namespace tiko
