// The cash screen's narrow page: the session card, the actions menu, the period
// card and the movements drawer that opens and closes with a fade or a drag.
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/view/caixa_screen_parts.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/features/caixa/view/caixa_movements_tab.h"
#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/flow_layout.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using caixa_screen_parts::ScreenTexts;
using caixa_screen_parts::kMethodKeys;
using caixa_screen_parts::methodCard;
using caixa_screen_parts::periodButtons;
using caixa_screen_parts::screenCard;
using caixa_screen_parts::screenLine;

// A header that toggles what it heads: the labels inside let the press
// through to the flat button under them.
QPushButton *toggleHeader(QWidget *parent, const QString &objectName) {
    // QPushButton computes its size hint from its own text and icon and takes no account of a
    // layout set on it. The minimum height below is therefore what keeps room for the title and
    // the line under it that the callers place inside.
    auto *header = new QPushButton(parent);
    header->setObjectName(objectName);
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setMinimumHeight(52);
    header->setStyleSheet(u"QPushButton { text-align: left; border: none; }"_s);
    return header;
}

// Reports the vertical drags on the watched widget: once the pointer went
// further than the platform's drag distance from the press (the press is then
// no tap), and then each move (the distance since the previous one, down
// positive). The events go on.
class VerticalDragWatcher : public QObject {
public:
    // The watcher is a child of the widget it watches, so it dies with that widget and the caller
    // need not keep the pointer. The callbacks must stay valid for that long.
    VerticalDragWatcher(QWidget *watched, std::function<void()> onPress, std::function<void()> onDragStart,
                        std::function<void(qreal)> onMove)
        : QObject(watched), m_onPress(std::move(onPress)), m_onDragStart(std::move(onDragStart)),
          m_onMove(std::move(onMove)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Screen coordinates keep the distances right even if the widget itself moves
                // under the pointer.
                m_pressY = mouse->globalPosition().y();
                m_lastY = m_pressY;
                m_tracking = true;
                m_dragging = false;
                // Each left press reports itself before the button handles it. A drag that ends
                // outside the header produces no click to consume the drawer's drag flag, and this
                // call clears it so that the next tap counts.
                m_onPress();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A move counts only after a left press seen here and while the left button is still
            // down, so plain hovering is ignored.
            if (m_tracking && (mouse->buttons() & Qt::LeftButton)) {
                const qreal y = mouse->globalPosition().y();
                // The threshold is measured from the press, not from the previous move. With a
                // drag distance of 10 and a press at y = 100, a move to 106 starts nothing and a
                // move to 114 starts the drag.
                if (!m_dragging && std::abs(y - m_pressY) > QApplication::startDragDistance()) {
                    m_dragging = true;
                    m_onDragStart();
                }
                const qreal moved = y - m_lastY;
                // The last position advances before the drag starts too, so the first step
                // reported is the latest one and not the whole way from the press: going 100, 106,
                // 114 reports 8, not 14.
                m_lastY = y;
                if (m_dragging && moved != 0) {
                    m_onMove(moved);
                }
            }
            break;
        }
        // The end of tracking is enough to stop the reports; m_dragging keeps its value until the
        // next left press resets it.
        case QEvent::MouseButtonRelease:
            m_tracking = false;
            break;
        default:
            break;
        }
        // Returning false lets the button see the events as well, so it still shows the press and
        // emits clicked after a drag that ends on it. The owner has to tell that click from a tap.
        return false;
    }

private:
    std::function<void()> m_onPress;
    std::function<void()> m_onDragStart;
    std::function<void(qreal)> m_onMove;
    // Where the current gesture began; it stays fixed until the next left press, while m_lastY
    // follows the pointer.
    qreal m_pressY = 0;
    qreal m_lastY = 0;
    bool m_tracking = false;
    bool m_dragging = false;
};

}  // namespace

// Builds the column from top to bottom in the order shown on screen and fills the m_compact
// members on the way. The scroll area is returned as the page, and it resizes the content with its
// viewport.
QWidget *CaixaScreen::buildCompactCaixaPage(QWidget *page) {
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(u"caixaCompactLayout"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(12);
    column->addWidget(buildCompactSessionCard(content));
    auto *cards = new QWidget(content);
    auto *flow = new QuarvFlowLayout(8, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &key : kMethodKeys) {
        QFrame *card = methodCard(cards, u"caixaCompact"_s, key, m_compactCardLines);
        card->setFixedWidth(170);
        flow->addWidget(card);
    }
    column->addWidget(cards);
    column->addWidget(buildActionsMenu(content));
    column->addWidget(buildCompactPeriodCard(content));
    // The content can be made taller than its cards when the viewport is high; the stretch takes
    // the spare height and keeps the cards at the top.
    column->addStretch(1);
    // The layout has to be in place before the widget is handed over, since a QScrollArea does not
    // show a widget properly when its layout comes later. The scroll area then owns the content.
    scroll->setWidget(content);
    return scroll;
}

QWidget *CaixaScreen::buildCompactSessionCard(QWidget *parent) {
    QFrame *card = screenCard(parent, u"caixaCompactSessionCard"_s);
    auto *lines = new QVBoxLayout(card);
    m_compactStatusLine = screenLine(card, u"caixaCompactStatusLine"_s, true);
    m_compactConfigLine = screenLine(card, u"caixaCompactConfigLine"_s);
    m_compactOperatorLine = screenLine(card, u"caixaCompactOperatorLine"_s);
    m_compactOpenedAtLine = screenLine(card, u"caixaCompactOpenedAtLine"_s);
    m_compactInitialLine = screenLine(card, u"caixaCompactInitialLine"_s);
    m_compactAvailableLine = screenLine(card, u"caixaCompactAvailableLine"_s);
    m_compactMoneyLine = screenLine(card, u"caixaCompactMoneyLine"_s);
    m_compactPeriodMovesLine = screenLine(card, u"caixaCompactPeriodMovesLine"_s);
    // The order of this list is the order of the lines on the card.
    for (QLabel *line : {m_compactStatusLine, m_compactConfigLine, m_compactOperatorLine, m_compactOpenedAtLine,
                         m_compactInitialLine, m_compactAvailableLine, m_compactMoneyLine, m_compactPeriodMovesLine}) {
        lines->addWidget(line);
    }
    m_compactOpenButton = new QPushButton(ScreenTexts::kOpen, card);
    m_compactOpenButton->setObjectName(u"caixaCompactOpenButton"_s);
    // A click handler cannot await the task that openCashSession returns, so it is handed to
    // spawn. The other action buttons do the same.
    connect(m_compactOpenButton, &QPushButton::clicked, this, [this] { spawn(openCashSession()); });
    lines->addWidget(m_compactOpenButton);
    return card;
}

QWidget *CaixaScreen::buildActionsMenu(QWidget *parent) {
    QFrame *card = screenCard(parent, u"caixaActionsMenu"_s);
    auto *column = new QVBoxLayout(card);
    QPushButton *header = toggleHeader(card, u"caixaActionsMenuHeader"_s);
    auto *headerRow = new QVBoxLayout(header);
    auto *title = new QLabel(ScreenTexts::kActionsMenuTitle, header);
    title->setStyleSheet(u"font-weight: 700;"_s);
    m_actionsMenuSubtitle = new QLabel(header);
    m_actionsMenuSubtitle->setObjectName(u"caixaActionsMenuSubtitle"_s);
    m_actionsMenuSubtitle->setStyleSheet(u"color: #64748B;"_s);
    headerRow->addWidget(title);
    headerRow->addWidget(m_actionsMenuSubtitle);
    // The state is read at the moment of the click, so the header also toggles correctly after the
    // menu was opened or closed from elsewhere.
    connect(header, &QPushButton::clicked, this, [this] { setActionsMenuExpanded(!m_actionsMenuExpanded); });
    column->addWidget(header);

    m_actionsMenuBody = new QWidget(card);
    auto *buttons = new QVBoxLayout(m_actionsMenuBody);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // Appends a button to the menu body, so the order of the calls below is the order of the
    // actions. The body owns the buttons.
    auto action = [this, buttons](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, m_actionsMenuBody);
        b->setObjectName(name);
        b->setMinimumHeight(48);
        buttons->addWidget(b);
        return b;
    };
    m_compactScanButton = action(ScreenTexts::kScan, u"caixaCompactScanButton"_s);
    connect(m_compactScanButton, &QPushButton::clicked, this, [this] { spawn(scanAndConfirmPayment()); });
    m_compactEntryButton = action(ScreenTexts::kEntry, u"caixaCompactEntryButton"_s);
    m_compactExitButton = action(ScreenTexts::kExit, u"caixaCompactExitButton"_s);
    // The movements tab is looked up when the button is clicked, not while the menu is built. It
    // may be created later than this menu but must exist before a click; true registers an entry
    // and false an exit.
    connect(m_compactEntryButton, &QPushButton::clicked, this,
            [this] { spawn(m_movementsTab->registerManualMovement(true)); });
    connect(m_compactExitButton, &QPushButton::clicked, this,
            [this] { spawn(m_movementsTab->registerManualMovement(false)); });
    m_compactCloseButton = action(ScreenTexts::kCloseConfirm, u"caixaCompactCloseButton"_s);
    connect(m_compactCloseButton, &QPushButton::clicked, this, [this] { spawn(closeCashSession()); });
    m_compactHistoryButton = action(ScreenTexts::kHistory, u"caixaCompactHistoryButton"_s);
    // The period is read at the click, so the history opens for the period selected then, not the
    // one in force when the menu was built.
    connect(m_compactHistoryButton, &QPushButton::clicked, this,
            [this] { spawn(showCaixaSessionHistoryDialog(this, m_scope, m_periodStart, m_periodEnd)); });
    // The hint belongs to the body and not to the card, so it is hidden together with the buttons.
    m_actionsMenuHint = screenLine(m_actionsMenuBody, u"caixaActionsMenuHint"_s);
    m_actionsMenuHint->setText(ScreenTexts::kActionsMenuHint);
    m_actionsMenuHint->setStyleSheet(u"font-size: 11px; color: #64748B;"_s);
    buttons->addWidget(m_actionsMenuHint);
    column->addWidget(m_actionsMenuBody);
    return card;
}

QWidget *CaixaScreen::buildCompactPeriodCard(QWidget *parent) {
    QFrame *card = screenCard(parent, u"caixaCompactPeriodCard"_s);
    auto *column = new QVBoxLayout(card);
    auto *title = new QLabel(ScreenTexts::kPeriodCardTitle, card);
    title->setStyleSheet(u"font-weight: 700;"_s);
    column->addWidget(title);
    m_compactPeriodLine = screenLine(card, u"caixaCompactPeriodLine"_s);
    column->addWidget(m_compactPeriodLine);
    auto *row = new QWidget(card);
    auto *flow = new QuarvFlowLayout(8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // The drawer has its own row with other captions in the same order, connected through the same
    // connectPeriodButtons. Keep the two rows aligned when adding or moving a period.
    m_compactPeriodButtons = periodButtons(row, flow, u"caixaCompactPeriod"_s, {u"Hoje"_s, u"7 dias"_s, u"30 dias"_s},
                                           m_periodStart, m_periodEnd);
    connectPeriodButtons(m_compactPeriodButtons);
    column->addWidget(row);
    return card;
}

// The header stays visible and everything that folds away goes into m_drawerBody, the widget that
// fadeMovementsDrawer animates. That method also reads m_movementsDrawer, which is not assigned
// here, so it must be set before the drawer is first toggled.
QWidget *CaixaScreen::buildMovementsDrawer(QWidget *parent) {
    QFrame *card = screenCard(parent, u"caixaMovementsDrawer"_s);
    auto *column = new QVBoxLayout(card);
    QPushButton *header = toggleHeader(card, u"caixaMovementsDrawerHeader"_s);
    auto *headerRow = new QHBoxLayout(header);
    auto *texts = new QVBoxLayout;
    m_drawerTitle = new QLabel(header);
    m_drawerTitle->setObjectName(u"caixaMovementsDrawerTitle"_s);
    m_drawerTitle->setStyleSheet(u"font-weight: 700;"_s);
    m_drawerSummary = new QLabel(header);
    m_drawerSummary->setObjectName(u"caixaMovementsDrawerSummary"_s);
    m_drawerSummary->setStyleSheet(u"color: #64748B;"_s);
    texts->addWidget(m_drawerTitle);
    texts->addWidget(m_drawerSummary);
    headerRow->addLayout(texts, 1);
    m_drawerIndicator = new QLabel(header);
    headerRow->addWidget(m_drawerIndicator);
    connect(header, &QPushButton::clicked, this, [this] {
        // Reads the drag flag and clears it in one step. Without it, a drag that had just opened
        // the drawer and was released on the header would close it again through the click.
        if (std::exchange(m_drawerHeaderDragged, false)) {
            return;
        }
        setMovementsDrawerExpanded(!m_movementsDrawerExpanded);
    });
    // A drag on the header opens the drawer when a move goes more than 6
    // pixels down and closes it when one goes more than 6 pixels up.
    new VerticalDragWatcher(
        header, [this] { m_drawerHeaderDragged = false; }, [this] { m_drawerHeaderDragged = true; },
        [this](qreal moved) {
            // The limit applies to one step, not to the sum: three steps of 4 pixels leave the
            // drawer as it is, one step of 7 opens it. Reversing within the same drag can close it
            // again.
            if (moved > 6) {
                setMovementsDrawerExpanded(true);
            } else if (moved < -6) {
                setMovementsDrawerExpanded(false);
            }
        });
    column->addWidget(header);

    m_drawerBody = new QWidget(card);
    auto *body = new QVBoxLayout(m_drawerBody);
    body->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QFrame(m_drawerBody);
    divider->setFrameShape(QFrame::HLine);
    body->addWidget(divider);
    auto *row = new QWidget(m_drawerBody);
    auto *flow = new QuarvFlowLayout(8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    m_drawerPeriodButtons = periodButtons(row, flow, u"caixaDrawerPeriod"_s, {u"Hoje"_s, u"Semana"_s, u"Mês"_s},
                                          m_periodStart, m_periodEnd);
    connectPeriodButtons(m_drawerPeriodButtons);
    body->addWidget(row);
    auto *chips = new QHBoxLayout;
    m_drawerSessionChip = screenLine(m_drawerBody, u"caixaMovementsDrawerSessionChip"_s);
    m_drawerPeriodChip = screenLine(m_drawerBody, u"caixaMovementsDrawerPeriodChip"_s);
    for (QLabel *chip : {m_drawerSessionChip, m_drawerPeriodChip}) {
        // A chip keeps its text on one line rather than being narrowed and wrapped in the row.
        chip->setWordWrap(false);
        chip->setStyleSheet(u"border: 1px solid #CBD5E1; border-radius: 10px; padding: 2px 8px;"_s);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    body->addLayout(chips);
    column->addWidget(m_drawerBody);
    return card;
}

// The new state is stored before render() so that the redraw can use it. Unlike the drawer, the
// menu changes without an animation.
void CaixaScreen::setActionsMenuExpanded(bool expanded) {
    if (expanded != m_actionsMenuExpanded) {
        m_actionsMenuExpanded = expanded;
        render();
    }
}

// The check for a real change matters during a drag, where several steps may ask for the same
// state: without it each step would restart the fade. The fade comes after render() because it
// makes the body visible for the transition, even when closing, and hides it at the end.
void CaixaScreen::setMovementsDrawerExpanded(bool expanded) {
    if (expanded != m_movementsDrawerExpanded) {
        m_movementsDrawerExpanded = expanded;
        render();
        fadeMovementsDrawer(expanded);
    }
}

void CaixaScreen::fadeMovementsDrawer(bool expanded) {
    // Deleting a running fade does not emit finished, so the handler of an interrupted closing
    // cannot hide a drawer that is being opened again. It also stops the old animation before its
    // effect is replaced below. Once a fade has ended, the pointer is already null.
    if (m_drawerFade) {
        delete m_drawerFade.data();
    }
    auto *effect = new QGraphicsOpacityEffect(m_drawerBody);
    const qreal fromOpacity = expanded ? 0.0 : 1.0;
    effect->setOpacity(fromOpacity);
    // The widget takes ownership of the effect and deletes the one it had.
    m_drawerBody->setGraphicsEffect(effect);
    QLayout *layout = m_drawerBody->layout();
    // The width comes from the drawer, because the body may be hidden and hold an outdated size.
    // The lower bound of 1 covers a drawer that has no width yet.
    const int width = std::max(1, m_movementsDrawer->contentsRect().width());
    // The period buttons sit in a flow layout, so the height can depend on the width. This is just
    // the target of the animation: the limit is lifted at the end, and a small error shows as a
    // last adjustment.
    const int fullHeight = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                                 : m_drawerBody->sizeHint().height();
    // Closing starts from the current height, so a drawer caught at 60 of 120 pixels shrinks from
    // 60. Opening starts from 0.
    const int fromHeight = expanded ? 0 : std::max(m_drawerBody->height(), 0);
    // The limit is set before the body is shown, so that an opening drawer does not appear at full
    // height first.
    m_drawerBody->setMaximumHeight(fromHeight);
    m_drawerBody->setVisible(true);

    constexpr int kFadeMs = 200;
    auto *group = new QParallelAnimationGroup(m_drawerBody);
    auto *fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(kFadeMs);
    fade->setStartValue(fromOpacity);
    fade->setEndValue(expanded ? 1.0 : 0.0);
    auto *size = new QPropertyAnimation(m_drawerBody, "maximumHeight", group);
    size->setDuration(kFadeMs);
    size->setStartValue(fromHeight);
    size->setEndValue(expanded ? fullHeight : 0);
    // The height slows down towards its end while the opacity changes evenly. Halfway through an
    // opening to 120 pixels the height is already 105 (1 - 0.5³ = 0.875) and the opacity 0.5.
    size->setEasingCurve(QEasingCurve::OutCubic);
    group->addAnimation(fade);
    group->addAnimation(size);
    // Returns the body to normal layout: without the effect it is painted directly, and without
    // the limit it can grow when its content wraps. Hiding it after a closing removes it from the
    // layout, and the body as context drops the handler if it is destroyed first.
    connect(group, &QAbstractAnimation::finished, m_drawerBody, [this, expanded] {
        m_drawerBody->setGraphicsEffect(nullptr);
        m_drawerBody->setMaximumHeight(QWIDGETSIZE_MAX);
        m_drawerBody->setVisible(expanded);
    });
    // The QPointer becomes null when the group deletes itself on stopping, so the check at the top
    // of this method never meets a dangling pointer.
    m_drawerFade = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace qv
