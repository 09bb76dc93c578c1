#pragma once
#include <QList>
#include <QString>
#include <memory>

class QWidget;

namespace tiko {

// Extended window style and layered-window attributes, as the transparency
// routine of the adjustable countdowns reads and writes them. Linux has no
// such style: the style word and the alpha live in our own state per window,
// and the window's opacity follows them.
constexpr int GWL_EXSTYLE = -20;
constexpr qint32 WS_EX_LAYERED = 0x80000;
constexpr quint32 LWA_COLORKEY = 1;
constexpr quint32 LWA_ALPHA = 2;

class WindowEffects {
public:
    virtual ~WindowEffects() = default;
    // The window's style word for `index` (only GWL_EXSTYLE is kept; others read 0).
    virtual qint32 getWindowLong(QWidget* window, int index) = 0;
    // Replaces the style word and returns the previous one.
    virtual qint32 setWindowLong(QWidget* window, int index, qint32 value) = 0;
    // Sets the layered window's alpha (with LWA_ALPHA); false when the window
    // is not layered.
    virtual bool setLayeredWindowAttributes(QWidget* window, quint32 colorKey, quint8 alpha, quint32 flags) = 0;

    static std::shared_ptr<WindowEffects> createDefault();
};

// What a window's layered state amounts to.
struct LayeredState {
    qint32 exStyle = 0;
    bool hasAlpha = false;  // set by setLayeredWindowAttributes with LWA_ALPHA
    quint8 alpha = 255;

    bool layered() const { return (exStyle & WS_EX_LAYERED) != 0; }
    // A layered window is drawn with its alpha; one that never got an alpha
    // stays opaque rather than vanishing.
    double opacity() const { return layered() && hasAlpha ? alpha / 255.0 : 1.0; }
};

// The Linux backend: the state travels with the top-level window (as dynamic
// properties, so it goes when the window goes) and each change sets
// QWidget::setWindowOpacity.
class OpacityWindowEffects : public WindowEffects {
public:
    qint32 getWindowLong(QWidget* window, int index) override;
    qint32 setWindowLong(QWidget* window, int index, qint32 value) override;
    bool setLayeredWindowAttributes(QWidget* window, quint32 colorKey, quint8 alpha, quint32 flags) override;

    static LayeredState stateOf(const QWidget* window);

protected:
    virtual void applyOpacity(QWidget* window, double opacity);

private:
    static void store(QWidget* window, const LayeredState& state);
};

// For tests: the same state rules, every call recorded.
class FakeWindowEffects : public OpacityWindowEffects {
public:
    struct Call {
        QString function;  // "GetWindowLong", "SetWindowLong", "SetLayeredWindowAttributes"
        QString window;    // objectName of the top-level window
        qint64 value = 0;  // style word or alpha
        quint32 flags = 0;
    };

    qint32 getWindowLong(QWidget* window, int index) override;
    qint32 setWindowLong(QWidget* window, int index, qint32 value) override;
    bool setLayeredWindowAttributes(QWidget* window, quint32 colorKey, quint8 alpha, quint32 flags) override;

    QList<Call> calls;
    bool touchWindows = true;  // off: the real window's opacity is left alone
    QList<double> applied;     // every opacity handed to a window

protected:
    void applyOpacity(QWidget* window, double opacity) override;
};

}  // namespace tiko
