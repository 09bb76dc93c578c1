#pragma once
#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

namespace tiko {

// A window that cannot be moved: it keeps the place where it was first shown,
// and a move by the user or the window manager is undone. A window manager
// that puts the window back at the same other place twice has the last word,
// so that the two never fight.
class FixedPlace : public QObject {
    Q_OBJECT
public:
    // Watches `window` for as long as it lives.
    explicit FixedPlace(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* window_;
    std::optional<QPoint> place_;
    std::optional<QPoint> refused_;
};

}  // namespace tiko
