#pragma once

#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QStyleOptionTabWidgetFrame;
class QTabBar;

namespace qv {

// One tab of a QuarvTabHost: its label, an optional icon, and the function that
// builds its page (the host owns what it returns).
struct QuarvTab {
    QString label;
    TabIndexedStackBody::Builder build;
    QIcon icon = {};

    // A tab whose page the screen has already built (for an eager host).
    static QuarvTab built(QString label, QWidget *page, QIcon icon = {}) {
        return {.label = std::move(label), .build = [page] { return page; }, .icon = std::move(icon)};
    }
};

struct QuarvTabHostOptions {
    // The host's object name (tests and style sheets find it by it).
    QString objectName;
    // Document mode: the bar draws its base line across the top and the pages
    // have no frame. Off, the pages sit in the framed pane under the tabs and
    // the tabs share the width.
    bool documentMode = true;
    // Every page with the tabs, in tab order, or each one when its tab is
    // first shown.
    TabIndexedStackBody::Build build = TabIndexedStackBody::Build::onFirstShow;
};

// A tabbed area: a tab bar over a TabIndexedStackBody, laid out and drawn as the
// style draws a tab widget (the bar, the pane, the pages' place). It answers
// the calls a tab widget answers, by tab index, so a screen and its tests drive
// it the same way.
class QuarvTabHost : public QWidget {
    Q_OBJECT
public:
    explicit QuarvTabHost(QuarvTabHostOptions options = {}, QWidget *parent = nullptr);

    // Puts up the tabs (once); with Build::allAtOnce every page is built here.
    // The first tab is current.
    void setTabs(QList<QuarvTab> tabs);

    QTabBar *tabBar() const { return m_bar; }
    TabIndexedStackBody *body() const { return m_body; }
    bool documentMode() const { return m_documentMode; }

    int count() const;
    // The page of a tab, built now if it was not; null outside the tabs.
    QWidget *widget(int index) const;
    QWidget *currentWidget() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    // The tab whose page is page, or -1.
    int indexOf(const QWidget *page) const;
    QString tabText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // After the page of the new tab is shown.
    void currentChanged(int index);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void frameOption(QStyleOptionTabWidgetFrame *option) const;
    QSize barHint(bool minimum) const;
    QSize fromContents(QSize contents) const;
    void layOut();

    QTabBar *m_bar = nullptr;
    TabIndexedStackBody *m_body = nullptr;
    QRect m_pane;
    bool m_documentMode = true;
    TabIndexedStackBody::Build m_build = TabIndexedStackBody::Build::onFirstShow;
};

}  // namespace qv
