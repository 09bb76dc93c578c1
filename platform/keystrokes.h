#pragma once
#include <QList>
#include <memory>

namespace tiko {

// Synthesised keystrokes, delivered to whatever window has the keyboard focus.
class Keystrokes {
public:
    virtual ~Keystrokes() = default;
    // Presses and releases Escape; with `wait` returns once the display has
    // processed it. Nothing is reported.
    virtual void sendEscape(bool wait) = 0;

    static std::shared_ptr<Keystrokes> createDefault();
};

// The X server's XTest extension on the display the environment names.
class XTestKeystrokes : public Keystrokes {
public:
    void sendEscape(bool wait) override;
};

class FakeKeystrokes : public Keystrokes {
public:
    void sendEscape(bool wait) override { escapes << wait; }
    QList<bool> escapes;  // the wait flag of each
};

}  // namespace tiko
