#pragma once
#include <QList>
#include <QString>
#include <QTabBar>
#include <QWidget>

namespace tiko {

// The tabbed dialog of the designs: one row of tabs over a framed area. Each
// tab's page covers the whole control, tab row included, so its controls take
// their places in twips of the control itself, and whatever lies beyond the
// control's height is cut off. Only the chosen tab's page is shown.
class SSTab : public QWidget {
    Q_OBJECT
public:
    explicit SSTab(QWidget* parent);

    // Adds a tab and returns its page.
    QWidget* addTab(const QString& caption);
    QWidget* page(int index) const { return pages_.value(index); }
    int tabs() const { return int(pages_.size()); }
    QString tabCaption(int index) const { return bar_->tabText(index); }

    int tab() const { return bar_->currentIndex(); }
    void setTab(int index) { bar_->setCurrentIndex(index); }
    QTabBar* tabBar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPage(int index);
    void layoutTabs();

    QTabBar* bar_;
    QList<QWidget*> pages_;
};

}  // namespace tiko
