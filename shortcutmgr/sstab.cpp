/*
 * A tab control made of a QTabBar over a list of page widgets. addTab creates a page covering the
 * whole control, and the bar's currentChanged signal shows only the matching page. A resize lays
 * out the bar and every page again. The style's tab-widget frame is painted under the bar's row.
 */
#include "sstab.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace tiko {

SSTab::SSTab(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    // All tabs in one row, sharing the control's width.
    bar_->setExpanding(true);
    bar_->setUsesScrollButtons(false);
    bar_->setElideMode(Qt::ElideNone);
    bar_->setDrawBase(false);
    connect(bar_, &QTabBar::currentChanged, this, &SSTab::showPage);
}

QWidget* SSTab::addTab(const QString& caption) {
    auto* page = new QWidget(this);
    page->setGeometry(rect());
    pages_.append(page);
    bar_->addTab(caption);
    // Each new page spans the whole rect and would cover the bar, so the bar is raised to stay
    // clickable.
    bar_->raise();
    layoutTabs();
    showPage(bar_->currentIndex());
    return page;
}

void SSTab::showPage(int index) {
    for (int i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(i == index);
}

void SSTab::layoutTabs() {
    bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
    for (QWidget* p : pages_) p->setGeometry(rect());
}

void SSTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutTabs();
}

void SSTab::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // Starting the frame one pixel above the bar's bottom lets the tabs overlap the frame's top
    // line.
    const int top = bar_->height() - 1;
    frame.rect = rect().adjusted(0, top, 0, 0);
    frame.tabBarSize = bar_->size();
    frame.shape = QTabBar::RoundedNorth;
    p.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace tiko
