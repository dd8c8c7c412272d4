/*
 * Lists the payees waiting for upload as cards and runs one action per click: review and send,
 * link, or dismiss. Two flags steer it: m_loading picks the visible page of the stack, while
 * m_busy keeps a second review or link from starting and is baked into the buttons as render()
 * draws them. After an action the flow goes through reload(), which reads the service's queue into
 * m_pending and redraws every card from it. The actions are coroutines that may outlive the
 * screen, so each checks that the screen still exists before touching members after a wait.
 */
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/view/offline_pagamento_sync_dialog.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

using PayeesSyncTexts = OfflinePagamentosSyncTexts;

// Plain text is forced because QLabel would otherwise guess the format: a payee name such as
// "<b>Ana</b>" must appear exactly as typed.
QLabel *payeesSyncText(const QString &text, QWidget *parent, const QString &name = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

}  // namespace

OfflinePagamentosSyncScreen::OfflinePagamentosSyncScreen(QWidget *parent) : QWidget(parent) { build(); }

OfflinePagamentosSyncScreen::OfflinePagamentosSyncScreen(OfflinePagamentoService service, QWidget *parent)
    : QWidget(parent), m_service(std::move(service)) {
    build();
}

// The signal is sent from this destructor while the QObject part is still whole, so connected
// receivers are reached however the screen goes away.
OfflinePagamentosSyncScreen::~OfflinePagamentosSyncScreen() { Q_EMIT closed(); }

// Builds the fixed frame once; only the scroll area's content changes later. The order matters:
// setLoading() and render() dereference m_body and m_scroll, so both must exist before the calls
// at the end.
void OfflinePagamentosSyncScreen::build() {
    setObjectName(QStringLiteral("offlinePagamentosSyncScreen"));
    OfflineTheme::apply(this);
    ScreenPageFrame frame(this);
    ScreenTitleBar *bar = frame.addTitleBar({.title = PayeesSyncTexts::kTitle,
                                             .objectName = QStringLiteral("offlinePagamentosSyncBar"),
                                             .backToolTip = PayeesSyncTexts::kBack,
                                             .backObjectName = QStringLiteral("offlinePagamentosSyncBack")});
    bar->popPageOrCloseOnBack(this);
    m_body = new QStackedWidget(this);
    auto *progress = centredBusyPage(m_body);
    // The busy page has to be added before the scroll area, because setLoading() selects the pages
    // by index: 0 is busy, 1 is the list.
    m_body->addWidget(progress);
    m_scroll = ScreenPageFrame::newScrollArea({.objectName = QStringLiteral("offlinePagamentosSyncList")}, m_body);
    m_body->addWidget(m_scroll);
    frame.pageLayout()->addWidget(m_body, 1);
    setLoading(true);
    render();
    spawn(reload());
}

void OfflinePagamentosSyncScreen::setLoading(bool loading) {
    m_loading = loading;
    m_body->setCurrentIndex(loading ? 0 : 1);
}

void OfflinePagamentosSyncScreen::message(const QString &text) {
    m_lastMessage = text;
    QuarvFeedback::showInfoSnack(this, text);
}

// Reads the queue again and redraws. If the read throws, the assignment never happens and
// m_pending keeps its former records. The error is held until the list page is back, so a failure
// can't leave the busy page showing, and only then passed to the caller.
QCoro::Task<> OfflinePagamentosSyncScreen::reload() {
    setLoading(true);
    std::exception_ptr failure;
    try {
        m_pending = m_service.listPendingForSync();
    } catch (...) {
        failure = std::current_exception();
    }
    setLoading(false);
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return;
}

// Runs one review and returns the service id, or none when another action is busy, the review gave
// no id, or the screen was destroyed meanwhile. The record is taken by value because reload()
// replaces m_pending while this coroutine is still using it.
QCoro::Task<std::optional<qint64>> OfflinePagamentosSyncScreen::reviewOne(OfflinePagamentoRecord record) {
    if (m_busy) {
        co_return std::nullopt;
    }
    const QPointer<OfflinePagamentosSyncScreen> alive(this);
    m_busy = true;
    m_status = PayeesSyncTexts::kReviewing + record.nomeCompleto + QStringLiteral("…");
    // Draws the status line and, as m_busy is already set, the disabled buttons.
    render();
    std::optional<qint64> id;
    std::exception_ptr failure;
    try {
        // The constant ends with an open bracket, closed here: a payee called Ana gives "Revisar
        // cadastro (Ana)".
        const QString title = PayeesSyncTexts::kReviewTitle + record.nomeCompleto + QStringLiteral(")");
        auto reviewing = revisarEEnviarPagamentoOffline(this, record, &m_service, title);
        id = co_await std::move(reviewing);
        // The list is read again with or without an id. This redraw still sees m_busy set, so its
        // cards come out disabled until the render() further down.
        if (alive) {
            auto reloading = reload();
            co_await std::move(reloading);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Past this point members are used, so a destroyed screen ends the coroutine here; an error
    // caught above is dropped with it.
    if (!alive) {
        co_return std::nullopt;
    }
    // The state is reset before the error is rethrown, otherwise a failed review would leave the
    // buttons disabled for good.
    m_busy = false;
    m_status.reset();
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return id;
}

QCoro::Task<> OfflinePagamentosSyncScreen::reviewAndSend(OfflinePagamentoRecord record) {
    auto reviewing = reviewOne(std::move(record));
    co_await std::move(reviewing);
}

// Reviews the payees one after another, always taking the first of a freshly read list. With A, B
// and C waiting, sending A brings up B; leaving B without an id stops there and C isn't shown.
// This relies on a sent payee no longer being listed by the service.
QCoro::Task<> OfflinePagamentosSyncScreen::reviewAll() {
    // The flag is tested but not set here: reviewOne() sets it itself and would return none at
    // once if it found it set.
    if (m_busy) {
        co_return;
    }
    const QPointer<OfflinePagamentosSyncScreen> alive(this);
    while (true) {
        auto reloading = reload();
        co_await std::move(reloading);
        if (!alive || m_pending.isEmpty()) {
            co_return;
        }
        // A review that ends without an id leaves its payee first in the
        // list: the sequence stops there instead of showing it again.
        auto reviewing = reviewOne(m_pending.first());
        const std::optional<qint64> id = co_await std::move(reviewing);
        if (!alive || !id) {
            co_return;
        }
    }
}

QCoro::Task<> OfflinePagamentosSyncScreen::linkExisting(OfflinePagamentoRecord record) {
    if (m_busy) {
        co_return;
    }
    const QPointer<OfflinePagamentosSyncScreen> alive(this);
    m_busy = true;
    render();
    std::exception_ptr failure;
    try {
        auto linking = linkOfflinePayeeBySearch(this, &m_service, record);
        const OfflinePayeeSearchLink link = co_await std::move(linking);
        if (alive) {
            // There are three outcomes: nothing found is reported, a stored link is reported and
            // the list reloaded, and a match found without a linkedId changes nothing and shows no
            // message.
            if (!link.found) {
                message(OfflinePagamentoSyncTexts::kNoEquivalent);
            } else if (link.linkedId) {
                // For linkedId 42 the text reads "Vinculado ao cadastro online #42.".
                message(PayeesSyncTexts::kLinked + QString::number(*link.linkedId) + QStringLiteral("."));
                auto reloading = reload();
                co_await std::move(reloading);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    m_busy = false;
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> OfflinePagamentosSyncScreen::dismiss(OfflinePagamentoRecord record) {
    if (m_busy) {
        co_return;
    }
    const QString text = QStringLiteral("O cadastro de ") + record.nomeCompleto +
                         QStringLiteral(" deixará de aparecer como pendente. Pedidos offline que usam este cadastro "
                                        "poderão precisar ser enviados sem PIX/conta.");
    auto asking = guarded(this, showConfirmActionDialog(this, PayeesSyncTexts::kDismissTitle, text,
                                                        PayeesSyncTexts::kDismissConfirm,
                                                        QuarvConfirmActionOptions{.destructive = true}));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // An empty optional means the screen went away during the question; false means the user
    // declined. Neither touches the queue.
    if (!confirmed || !*confirmed) {
        co_return;
    }
    // The record was copied when its card was drawn, so the service is asked for the one it holds
    // under that id first; the copy serves only when none is returned.
    m_service.dismissFromSyncQueue(m_service.resolveForSupplierPagamentoId(record.id).value_or(record));
    auto reloading = reload();
    co_await std::move(reloading);
}

QWidget *OfflinePagamentosSyncScreen::card(const OfflinePagamentoRecord &record) {
    const QString objectName = QStringLiteral("offlinePagamentoSyncCard_") + QString::number(record.id);
    auto *card = new QFrame;
    card->setObjectName(objectName);
    // The id in the selector limits the border to this frame. QLabel derives from QFrame, so a
    // bare "QFrame" rule would also draw it around the labels inside.
    card->setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("QFrame#") + objectName));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);
    auto *name = payeesSyncText(record.nomeCompleto, card, QStringLiteral("offlinePagamentoSyncName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    layout->addWidget(payeesSyncText(record.displaySubtitle(), card, QStringLiteral("offlinePagamentoSyncSubtitle")));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The enabled state is fixed when the button is made, so every change of m_busy needs a
    // render() to show. The actions hold their own copy of the record, since m_pending may be
    // replaced before a click.
    auto addButton = [&](const QString &label, const QString &name, std::function<void()> action) {
        auto *button = new QPushButton(label, card);
        button->setObjectName(name);
        button->setEnabled(!m_busy);
        connect(button, &QPushButton::clicked, this, std::move(action));
        buttons->addWidget(button);
    };
    addButton(PayeesSyncTexts::kReview, QStringLiteral("offlinePagamentoSyncReview"),
              [this, record] { spawn(reviewAndSend(record)); });
    addButton(PayeesSyncTexts::kLink, QStringLiteral("offlinePagamentoSyncLink"),
              [this, record] { spawn(linkExisting(record)); });
    addButton(PayeesSyncTexts::kDismiss, QStringLiteral("offlinePagamentoSyncDismiss"),
              [this, record] { spawn(dismiss(record)); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return card;
}

// Rebuilds the whole list from m_status, m_pending and m_busy; nothing is updated in place.
void OfflinePagamentosSyncScreen::render() {
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.spacing = 8});
    QWidget *list = column.widget;
    QVBoxLayout *layout = column.layout;
    if (m_status) {
        layout->addWidget(payeesSyncText(*m_status, list, QStringLiteral("offlinePagamentosSyncStatus")));
    }
    if (m_pending.isEmpty()) {
        layout->addStretch(1);
        auto *empty = payeesSyncText(PayeesSyncTexts::kEmpty, list, QStringLiteral("offlinePagamentosSyncEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        layout->addStretch(1);
    } else {
        layout->addWidget(payeesSyncText(PayeesSyncTexts::kIntro, list));
        for (const OfflinePagamentoRecord &record : std::as_const(m_pending)) {
            layout->addWidget(card(record));
        }
        auto *all = new QPushButton(PayeesSyncTexts::kReviewAll + QString::number(m_pending.size()) + QStringLiteral(")"),
                                    list);
        all->setObjectName(QStringLiteral("offlinePagamentosSyncReviewAll"));
        all->setEnabled(!m_busy);
        connect(all, &QPushButton::clicked, this, [this] { spawn(reviewAll()); });
        layout->addWidget(all, 0, Qt::AlignLeft);
        layout->addStretch(1);
    }
    // The position is read before setWidget(), which deletes the previous list with its cards. The
    // first call has no widget yet and starts at 0. A value beyond the new list's range is clamped
    // by the scroll bar.
    const int scrolled = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll->setWidget(list);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    Q_EMIT rendered();
}

QCoro::Task<> openOfflinePagamentosSyncScreen(QWidget *context) {
    auto pushing = Router::pushPageOver(context, new OfflinePagamentosSyncScreen);
    co_await std::move(pushing);
}

}  // namespace qv
