/*
 * Lists the stored offline orders still waiting to be sent, lets the user tick, dismiss and send
 * them, and shows each outcome. The screen owns the rows and the set of ticked uuids; the model
 * reads that set through a pointer, and the delegate paints rows and passes clicks and keys back
 * to the screen. A send run goes through the orders one at a time, and a failed order opens a
 * dialog whose answer changes the options of the next attempt. The busy flag shuts out ticks,
 * dismissals and a second run meanwhile. After every suspension the coroutines must find out
 * whether the screen still exists before they touch its members.
 */
#include "presentation/features/offline/view/offline_orders_sync_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/errors/message_error.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/state/offline_orders_sync_format.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamento_sync_dialog.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using OrdersSyncScreenTexts = OfflineOrdersSyncTexts;

namespace {

// Extra data the delegate reads from the model, numbered above Qt::UserRole so that no value meets
// one of Qt's own roles.
enum OrdersSyncRowRole { ordersSyncUuidRole = Qt::UserRole + 1, ordersSyncSubtitleRole, ordersSyncMarkRole, ordersSyncLineCountRole };

// Row geometry in pixels, shared by sizeHint(), paint() and the hit tests. A change here moves the
// drawn controls and their clickable areas together.
constexpr int kOrdersSyncPad = 12;
constexpr int kOrdersSyncTick = 20;
constexpr int kOrdersSyncMark = 20;
constexpr int kOrdersSyncDismiss = 28;

// Builds an outcome for an order whose attempt ended on this side, by cancelling or dismissing.
// Just the message is set; the other fields keep their defaults.
OfflineSyncProgress ordersSyncFailure(const QString &message) {
    OfflineSyncProgress progress;
    progress.message = message;
    return progress;
}

// Sends under a reference of its own to the service, so an upload that is on
// its way when the screen goes still ends and records its outcome.
QCoro::Task<OfflineSyncProgress> ordersSyncSendOne(std::shared_ptr<OfflineOrdersSyncService> service, QString uuid,
                                         OfflineSyncOptions options) {
    auto sending = service->syncOne(std::move(uuid), options);
    co_return co_await std::move(sending);
}

// The service and the record are taken by value, so both live in this coroutine's frame until the
// lookup ends, whatever happens to the screen that asked for it.
QCoro::Task<FindOnlineUsuarioResult> ordersSyncFindPayee(std::shared_ptr<OfflinePagamentoService> service,
                                               OfflinePagamentoRecord record) {
    auto finding = service->findOnlineUsuario(std::move(record));
    co_return co_await std::move(finding);
}

// Holds the service in its own frame as the lookup above does, so a link that has been started can
// finish after the screen is gone.
QCoro::Task<std::optional<qint64>> ordersSyncLinkPayee(std::shared_ptr<OfflinePagamentoService> service,
                                             OfflinePagamentoRecord record, qint64 serviceId) {
    auto linking = service->linkToExistingOnline(std::move(record), serviceId);
    co_return co_await std::move(linking);
}

// Writes the question that shows who was found. The name falls back from "nome_completo" to "nome"
// to "Sem nome", and a value of blanks counts as missing because it is trimmed before the test.
QString ordersSyncPayeeMatchText(const FindOnlineUsuarioResult &found) {
    const QJsonObject row = found.row.value_or(QJsonObject());
    QString name = row.value(QLatin1String("nome_completo")).toString().trimmed();
    if (name.isEmpty()) {
        name = row.value(QLatin1String("nome")).toString().trimmed();
    }
    if (name.isEmpty()) {
        name = QStringLiteral("Sem nome");
    }
    // jsonTextForm is used here because QJsonValue::toString() gives an empty string for a JSON
    // number, and a document held as a number would then read as "sem documento".
    QString document = jsonTextForm(row.value(QLatin1String("cpf_cnpj"))).trimmed();
    if (document.isEmpty()) {
        document = QStringLiteral("sem documento");
    }
    const QString rule = found.rule == OfflinePayeeMatchRule::phone ? QStringLiteral("pelo telefone")
                                                                    : QStringLiteral("pelo nome");
    return QStringLiteral("Encontramos no sistema online, só ") + rule + QStringLiteral(", o cadastro ") + name +
           QStringLiteral(" (") + document + QStringLiteral(").\n\nVincular o PIX/conta do pedido a este cadastro?");
}

// The review step is held as a function object, so the screen calls whatever m_payeeReview
// contains; this one hands its arguments on to the standard review.
OfflineOrderPayeeReview ordersSyncDefaultPayeeReview() {
    return [](QWidget *context, OfflinePagamentoRecord record, OfflinePagamentoService *service, QString title) {
        return revisarEEnviarPagamentoOffline(context, std::move(record), service, std::move(title));
    };
}

}  // namespace

// The rows of the list as computed at the last reading; the ticks are the screen's.
class OfflineOrdersSyncModel : public QAbstractListModel {
public:
    // The set stays the screen's and is read at each request for the check state. Changing it does
    // not notify the view, so whoever changes it must call refresh() or setRows() afterwards.
    OfflineOrdersSyncModel(const QSet<QString> *selected, QObject *parent)
        : QAbstractListModel(parent), m_selected(selected) {}

    // Replaces all rows and rebuilds the two lookups made from them: uuid to row, and text lines
    // per row. It all happens between the reset calls, so the view never reads new rows with old
    // line counts.
    void setRows(QList<OfflineOrderSyncRowView> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        m_lines.clear();
        m_lines.reserve(m_rows.size());
        m_index.clear();
        m_index.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i) {
            m_index.insert(m_rows.at(i).uuid, i);
            // One line for the title, plus the line breaks in the subtitle and one more. A
            // subtitle with 2 breaks gives 1 + 2 + 1 = 4; an empty one still counts as a line,
            // which matches split() in paint() returning one empty piece.
            m_lines.append(1 + static_cast<int>(m_rows.at(i).subtitle.count(QLatin1Char('\n'))) + 1);
        }
        endResetModel();
    }

    // flags() depends on this value, so every row is announced as changed. With 3 rows the range
    // is 0 to 2; an empty list is left out because there is no valid first or last index to send.
    void setBusy(bool busy) {
        if (m_busy == busy) {
            return;
        }
        m_busy = busy;
        if (!m_rows.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
        }
    }
    bool busy() const { return m_busy; }

    // Announces a changed tick for a single row, found through the hash without a search. A uuid
    // that is not listed gives -1 and is ignored.
    void refresh(const QString &uuid) {
        const int row = m_index.value(uuid, -1);
        if (row >= 0) {
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at, {Qt::CheckStateRole});
        }
    }

    const OfflineOrderSyncRowView &view(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        const OfflineOrderSyncRowView &row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.title;
        case Qt::CheckStateRole:
            return m_selected->contains(row.uuid) ? Qt::Checked : Qt::Unchecked;
        case ordersSyncUuidRole:
            return row.uuid;
        case ordersSyncSubtitleRole:
            return row.subtitle;
        case ordersSyncMarkRole:
            return static_cast<int>(row.mark);
        case ordersSyncLineCountRole:
            return m_lines.at(index.row());
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        // Without the enabled flag the view hands the delegate an option that lacks State_Enabled,
        // which makes paint() draw the tick box as disabled during a send.
        if (!m_busy) {
            flags |= Qt::ItemIsEnabled;
        }
        return flags;
    }

private:
    const QSet<QString> *m_selected;
    QList<OfflineOrderSyncRowView> m_rows;
    QList<int> m_lines;
    QHash<QString, int> m_index;
    bool m_busy = false;
};

// Draws a row (tick box, title, subtitle lines, dismiss button, mark) from the
// model's precomputed texts, and turns clicks and the space bar into ticks and
// dismissals.
class OfflineOrdersSyncDelegate : public QStyledItemDelegate {
public:
    // The icons are rendered once here and reused, so painting a row just copies pixmaps.
    explicit OfflineOrdersSyncDelegate(OfflineOrdersSyncScreen *screen)
        : QStyledItemDelegate(screen), m_screen(screen) {
        const QColor text = OfflineTheme::textColor();
        m_dismiss = QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(20, text).pixmap(20, 20);
        m_error = QuarvIcon(QuarvGlyph::errorOutline).toQIcon(kOrdersSyncMark, QColor(0xEF, 0x53, 0x50)).pixmap(kOrdersSyncMark, kOrdersSyncMark);
        m_warning = QuarvIcon(QuarvGlyph::warning).toQIcon(kOrdersSyncMark, QColor(0xFF, 0xB3, 0x00)).pixmap(kOrdersSyncMark, kOrdersSyncMark);
    }

    // The three rectangles are worked out from the item's rectangle alone, so painting, hit tests
    // and the screen's own accessors agree. For an item at 0,0 of 400 by 60 the tick box starts at
    // x 12 and y 19, since the centre is 29 and half the box is 10.
    static QRect tickRect(const QRect &item) {
        return {item.left() + kOrdersSyncPad, item.center().y() - kOrdersSyncTick / 2, kOrdersSyncTick, kOrdersSyncTick};
    }
    static QRect markRect(const QRect &item) {
        // The + 1 is there because QRect::right() is the last pixel inside. With a width of 400,
        // right() is 399 and the mark starts at 399 - 12 - 20 + 1 = 368, covers 368 to 387 and
        // leaves 12 pixels free.
        return {item.right() - kOrdersSyncPad - kOrdersSyncMark + 1, item.center().y() - kOrdersSyncMark / 2, kOrdersSyncMark, kOrdersSyncMark};
    }
    static QRect dismissRect(const QRect &item) {
        const QRect mark = markRect(item);
        // Placed from the mark's area even when the row has no mark, so the button stays in the
        // same column in every row. With the mark at 368 it starts at 368 - 8 - 28 = 332.
        return {mark.left() - 8 - kOrdersSyncDismiss, item.center().y() - kOrdersSyncDismiss / 2, kOrdersSyncDismiss, kOrdersSyncDismiss};
    }

    // The height comes from the stored line count, as texts are cut with an ellipsis and never
    // wrapped. With 4 lines of 16 pixels it is 24 + 64 + 2 = 90. A line added in paint() must be
    // counted in setRows() too, or it would run out of the row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int lines = index.data(ordersSyncLineCountRole).toInt();
        return {option.rect.width(), kOrdersSyncPad * 2 + lines * option.fontMetrics.height() + 2};
    }

    // Everything is drawn from the option and the model's roles, with no reading or formatting of
    // orders. The painter is shared with the view, so its pen and font changes are enclosed in
    // save() and restore().
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        painter->save();
        const QRect r = option.rect;
        const bool enabled = option.state & QStyle::State_Enabled;
        if (option.state & QStyle::State_HasFocus) {
            painter->fillRect(r, QColor(255, 255, 255, 18));
        }
        const QColor text = option.palette.color(QPalette::WindowText);
        painter->setPen(QColor(255, 255, 255, 40));
        painter->drawLine(r.bottomLeft(), r.bottomRight());

        QStyleOptionButton tick;
        tick.rect = tickRect(r);
        tick.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                     (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        tick.palette = option.palette;
        // The list is passed along so that its own style, including any style sheet on it, draws
        // the tick box.
        QWidget *widget = m_screen->listView();
        widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &tick, painter, widget);

        const QRect dismiss = dismissRect(r);
        // The text fills the room between tick box and dismiss button. In a row 400 wide the tick
        // box ends at 31 and the button starts at 332, so the text starts at 43 and is 332 - 8 -
        // 31 - 12 = 281 wide, which leaves 8 pixels before the button.
        const QRect textRect(tickRect(r).right() + kOrdersSyncPad, r.top() + kOrdersSyncPad, dismiss.left() - 8 - tickRect(r).right() - kOrdersSyncPad,
                             r.height() - 2 * kOrdersSyncPad);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(text);
        const int lineHeight = option.fontMetrics.height();
        // The title is cut by the bold font's metrics, since bold glyphs are usually wider;
        // measured with the normal font, a long title could pass the edge without its ellipsis.
        const QFontMetrics boldMetrics(bold);
        painter->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          boldMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
        painter->setFont(option.font);
        QColor secondary = text;
        secondary.setAlpha(180);
        painter->setPen(secondary);
        int y = textRect.top() + lineHeight;
        for (const QString &line : index.data(ordersSyncSubtitleRole).toString().split(QLatin1Char('\n'))) {
            painter->drawText(QRect(textRect.left(), y, textRect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(line, Qt::ElideRight, textRect.width()));
            y += lineHeight;
        }

        if (!m_screen->isBusy()) {
            // The button area is 28 wide and the icon 20. QRect::center() rounds down for an even
            // size, so an offset of 9 centres it: for 332 to 359 the centre is 345 and the icon
            // covers 336 to 355, with 4 pixels on each side.
            painter->drawPixmap(dismiss.center() - QPoint(9, 9), m_dismiss);
        }
        switch (static_cast<OfflineOrderMark>(index.data(ordersSyncMarkRole).toInt())) {
        case OfflineOrderMark::error:
            painter->drawPixmap(markRect(r).topLeft(), m_error);
            break;
        case OfflineOrderMark::warning:
            painter->drawPixmap(markRect(r).topLeft(), m_warning);
            break;
        case OfflineOrderMark::none:
            break;
        }
        painter->restore();
    }

    // Maps mouse and key events on a row to the screen's actions. Returning true marks the event
    // as handled; false leaves it to the view. During a send nothing is accepted.
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override {
        if (m_screen->isBusy()) {
            return false;
        }
        const QString uuid = index.data(ordersSyncUuidRole).toString();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // A press on a control is claimed here but changes nothing yet; the action comes with
            // the release, so a double click does not add a toggle of its own for its second
            // press.
            return tickRect(option.rect).contains(at) || dismissRect(option.rect).contains(at);
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton) {
                return false;
            }
            const QPoint at = mouse->position().toPoint();
            if (tickRect(option.rect).contains(at)) {
                // Asks for the opposite of the current state. The screen changes the set and has
                // the model announce it, so the delegate keeps no tick state.
                m_screen->setTicked(uuid, !m_screen->selected().contains(uuid));
                return true;
            }
            if (dismissRect(option.rect).contains(at)) {
                m_screen->dismissAt(index.row());
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Select) {
                m_screen->setTicked(uuid, !m_screen->selected().contains(uuid));
                return true;
            }
            // The delete key takes the same path as the dismiss button, confirmation included.
            if (key == Qt::Key_Delete) {
                m_screen->dismissAt(index.row());
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        // The tooltip belongs to the button's area, not to the whole row, and is held back while
        // paint() leaves the button out.
        if (event->type() == QEvent::ToolTip && !m_screen->isBusy() && dismissRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), OrdersSyncScreenTexts::dismissTooltip, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    OfflineOrdersSyncScreen *m_screen;
    QPixmap m_dismiss;
    QPixmap m_error;
    QPixmap m_warning;
};

// Builds all pages once and then switches between them. The services are held by shared_ptr so
// that coroutines can keep them beyond the screen's life.
OfflineOrdersSyncScreen::OfflineOrdersSyncScreen(QWidget *parent)
    : QWidget(parent),
      m_sync(std::make_shared<OfflineOrdersSyncService>(SalesLocalDataSource{})),
      m_payees(std::make_shared<OfflinePagamentoService>(SalesLocalDataSource{})),
      m_payeeReview(ordersSyncDefaultPayeeReview()) {
    setObjectName(QStringLiteral("offlineOrdersSyncScreen"));
    OfflineTheme::apply(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new ScreenTitleBar({.title = OrdersSyncScreenTexts::title,
                                .objectName = QStringLiteral("offlineOrdersSyncBar"),
                                .backToolTip = OrdersSyncScreenTexts::back,
                                .backObjectName = QStringLiteral("offlineOrdersSyncBack")},
                               this);
    m_bar->popPageOrCloseOnBack(this);
    m_catalog = new QToolButton;
    m_catalog->setObjectName(QStringLiteral("offlineOrdersSyncCatalog"));
    m_catalog->setIcon(QuarvIcon(QuarvGlyph::personAdd).toQIcon(22, Qt::white));
    m_catalog->setText(OrdersSyncScreenTexts::catalog);
    m_catalog->setToolTip(OrdersSyncScreenTexts::catalog);
    m_catalog->setAccessibleName(OrdersSyncScreenTexts::catalog);
    m_catalog->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_catalog->setAutoRaise(true);
    // Nothing is read again when that screen closes.
    connect(m_catalog, &QToolButton::clicked, this, [this] { spawn(openOfflineCatalogSyncScreen(this)); });
    m_bar->addTrailing(m_catalog);
    layout->addWidget(m_bar);

    // renderBody() picks these pages by index, so the order of the addWidget() calls below is part
    // of its contract.
    m_body = new QStackedWidget(this);
    // 0: reading the list.
    auto *loading = centredBusyPage(m_body);
    m_body->addWidget(loading);

    // 1: the list, the results and the send buttons.
    auto *content = new QWidget(m_body);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    m_progressBar = new QProgressBar(content);
    m_progressBar->setObjectName(QStringLiteral("offlineOrdersSyncProgressBar"));
    // A range of 0 to 0 makes Qt show a moving bar without a percentage; the count of finished
    // orders is in the label below it.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(4);
    column->addWidget(m_progressBar);
    m_progressLabel = new QLabel(content);
    m_progressLabel->setObjectName(QStringLiteral("offlineOrdersSyncProgress"));
    column->addWidget(m_progressLabel);

    // Index 0 is the text for an empty list and index 1 the list itself, as renderBody() expects.
    m_listStack = new QStackedWidget(content);
    auto *empty = new QLabel(OrdersSyncScreenTexts::empty, m_listStack);
    empty->setObjectName(QStringLiteral("offlineOrdersSyncEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(empty);
    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("offlineOrdersSyncList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // What is to be sent is decided by the ticks in m_selected, so the view's own selection is
    // turned off and cannot be mistaken for them.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_model = new OfflineOrdersSyncModel(&m_selected, this);
    m_delegate = new OfflineOrdersSyncDelegate(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_listStack->addWidget(m_list);
    column->addWidget(m_listStack, 1);

    m_resultsView = new QListWidget(content);
    m_resultsView->setObjectName(QStringLiteral("offlineOrdersSyncResults"));
    m_resultsView->setMaximumHeight(160);
    m_resultsView->setSelectionMode(QAbstractItemView::NoSelection);
    m_resultsView->setFrameShape(QFrame::NoFrame);
    m_resultsView->setUniformItemSizes(true);
    column->addWidget(m_resultsView);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_sendSelected = new QPushButton(OrdersSyncScreenTexts::sendSelected, content);
    m_sendSelected->setObjectName(QStringLiteral("offlineOrdersSyncSendSelected"));
    m_sendSelected->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid white; border-radius: 6px; padding: 8px 16px; background: transparent; }"
        "QPushButton:disabled { border-color: rgba(255,255,255,70); color: rgba(255,255,255,90); }"));
    m_sendAll = new QPushButton(OrdersSyncScreenTexts::sendAll, content);
    m_sendAll->setObjectName(QStringLiteral("offlineOrdersSyncSendAll"));
    m_sendAll->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; border-radius: 6px; padding: 9px 17px; background: white; color: black; }"
        "QPushButton:disabled { background: rgba(255,255,255,60); color: rgba(0,0,0,120); }"));
    // False sends the ticked orders; the other button passes true and sends the whole list, ticked
    // or not.
    connect(m_sendSelected, &QPushButton::clicked, this, [this] { spawn(syncSelected(false)); });
    connect(m_sendAll, &QPushButton::clicked, this, [this] { spawn(syncSelected(true)); });
    buttons->addWidget(m_sendSelected, 1);
    buttons->addWidget(m_sendAll, 1);
    column->addLayout(buttons);
    m_body->addWidget(content);

    // 2: the list could not be read.
    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.messageObjectName = QStringLiteral("offlineOrdersSyncReadError"),
                                         .retryObjectName = QStringLiteral("offlineOrdersSyncRetry"),
                                         .retryLabel = OrdersSyncScreenTexts::tryAgain},
                                        m_body);
    m_readErrorLabel = failure->messageLabel();
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(reload()); });
    m_body->addWidget(failure);
    layout->addWidget(m_body, 1);

    // The render methods touch widgets from all over this constructor, so they come after the last
    // one is built. They set the starting state before reload() brings in the rows.
    renderBody();
    renderProgress();
    renderResults();
    spawn(reload());
}

// Emitted in the destructor's body, while the screen's own members still exist and before its
// child widgets are deleted.
OfflineOrdersSyncScreen::~OfflineOrdersSyncScreen() { Q_EMIT closed(); }

QString OfflineOrdersSyncScreen::supplierLabel(const OfflineOrderRow &row) { return offlineOrderSupplierLabel(row); }

QString OfflineOrdersSyncScreen::orderLabel(const OfflineOrderRow &row) { return offlineOrderLabel(row); }

std::optional<QJsonObject> OfflineOrdersSyncScreen::decodePayload(const QString &payload) {
    return decodeOfflineOrderPayload(payload);
}

// The rectangle is in the coordinates of the list's viewport, taken from the same function the
// delegate uses for drawing and clicks.
QRect OfflineOrdersSyncScreen::tickRect(int row) const {
    return OfflineOrdersSyncDelegate::tickRect(m_list->visualRect(m_model->index(row)));
}

QRect OfflineOrdersSyncScreen::dismissRect(int row) const {
    return OfflineOrdersSyncDelegate::dismissRect(m_list->visualRect(m_model->index(row)));
}

// The row must exist: the model's view() indexes its list without a check.
QString OfflineOrdersSyncScreen::rowText(int row) const {
    const OfflineOrderSyncRowView &view = m_model->view(row);
    return view.title + QLatin1Char('\n') + view.subtitle;
}

QString OfflineOrdersSyncScreen::rowMark(int row) const {
    switch (m_model->view(row).mark) {
    case OfflineOrderMark::error:
        return QStringLiteral("error");
    case OfflineOrderMark::warning:
        return QStringLiteral("warning");
    case OfflineOrderMark::none:
        break;
    }
    return {};
}

// Reads the waiting orders again and ticks all of them. It contains no co_await, so no event is
// handled between its first change and its last, and no other method sees a half-updated list.
QCoro::Task<> OfflineOrdersSyncScreen::reload() {
    m_loading = true;
    renderBody();
    // The reads are local: the list, its labels and marks are made here once,
    // never while drawing.
    try {
        // Both results go into locals first. If either call throws, the rows, the ticks and the
        // model keep their earlier contents and the error page is shown instead.
        QList<OfflineOrderRow> rows = m_sync->listAwaitingSync();
        QList<OfflineOrderSyncRowView> views = offlineOrderSyncRowViews(rows);
        m_rows = std::move(rows);
        // Earlier ticks are not kept: with 5 orders and 2 ticked, dismissing one leaves 4 orders,
        // all ticked. The set is filled before setRows(), because the reset makes the view ask for
        // check states.
        m_selected.clear();
        m_selected.reserve(m_rows.size());
        for (const OfflineOrderRow &row : std::as_const(m_rows)) {
            m_selected.insert(row.uuid);
        }
        m_model->setRows(std::move(views));
        // A successful reading clears an earlier error; otherwise renderBody() would stay on the
        // error page.
        m_readError.reset();
    } catch (...) {
        m_readError = userFacingError(std::current_exception());
        Logger(QStringLiteral("OfflineOrdersSync")).warning(QStringLiteral("lista de pedidos offline ilegível"),
                                                            *m_readError);
    }
    m_loading = false;
    renderBody();
    co_return;
}

// The single way for a user's tick to change. It does nothing during a send or when the state is
// already as asked, and otherwise updates the set, the row and the buttons together.
void OfflineOrdersSyncScreen::setTicked(const QString &uuid, bool ticked) {
    if (m_busy) {
        return;
    }
    const bool had = m_selected.contains(uuid);
    if (had == ticked) {
        return;
    }
    if (ticked) {
        m_selected.insert(uuid);
    } else {
        m_selected.remove(uuid);
    }
    m_model->refresh(uuid);
    updateButtons();
}

// Changes the flag and all that depends on it in one step. The model keeps its own copy for
// flags(), so setting m_busy directly would leave the rows enabled.
void OfflineOrdersSyncScreen::setBusy(bool busy) {
    m_busy = busy;
    m_model->setBusy(busy);
    m_catalog->setEnabled(!busy);
    updateButtons();
}

// Must run after each change to the busy flag, the ticks or the rows, as both conditions are
// worked out from them.
void OfflineOrdersSyncScreen::updateButtons() {
    m_sendSelected->setEnabled(!m_busy && !m_selected.isEmpty());
    m_sendAll->setEnabled(!m_busy && !m_rows.isEmpty());
}

// Chooses the page from the state: loading comes first, then a read error, then the list. During a
// reload after an error the busy page therefore shows, although m_readError is still set.
void OfflineOrdersSyncScreen::renderBody() {
    if (m_loading) {
        m_body->setCurrentIndex(0);
    } else if (m_readError) {
        m_readErrorLabel->setText(*m_readError);
        m_body->setCurrentIndex(2);
    } else {
        m_body->setCurrentIndex(1);
        m_listStack->setCurrentIndex(m_rows.isEmpty() ? 0 : 1);
    }
    m_catalog->setEnabled(!m_busy);
    updateButtons();
    Q_EMIT rendered();
}

// The presence of the text decides whether bar and label are visible, so clearing m_progressText
// is all it takes to hide them.
void OfflineOrdersSyncScreen::renderProgress() {
    m_progressBar->setVisible(m_progressText.has_value());
    m_progressLabel->setVisible(m_progressText.has_value());
    m_progressLabel->setText(m_progressText.value_or(QString()));
    Q_EMIT rendered();
}

// Rebuilds the whole list from m_results at each call, so repeated calls do not add lines twice.
void OfflineOrdersSyncScreen::renderResults() {
    m_resultsView->clear();
    // The results list is part of the dark page: its text in the page's colour.
    const QColor text = OfflineTheme::textColor();
    const QIcon sent = QuarvIcon(QuarvGlyph::checkCircle).toQIcon(18, QColor(0x66, 0xBB, 0x6A));
    const QIcon failed = QuarvIcon(QuarvGlyph::error).toQIcon(18, QColor(0xEF, 0x53, 0x50));
    for (const OfflineSyncProgress &result : std::as_const(m_results)) {
        QString line;
        if (result.success) {
            // The server's number is optional even for a sent order; without it the line joins
            // prefix and suffix with nothing between them.
            const QString number = result.serverOrderNumber ? QString::number(*result.serverOrderNumber) : QString();
            line = OrdersSyncScreenTexts::sentPrefix + number + OrdersSyncScreenTexts::sentSuffix;
        } else {
            line = OrdersSyncScreenTexts::failedPrefix + OfflineSyncErrorInfo::humanizeStored(result.message);
        }
        // Giving the list as parent both appends the item and hands over its ownership, so it must
        // not be added or deleted separately.
        auto *item = new QListWidgetItem(result.success ? sent : failed, line, m_resultsView);
        item->setForeground(text);
    }
    m_resultsView->setVisible(!m_results.isEmpty());
    Q_EMIT rendered();
}

// Runs one batch: collects the orders, sends them in turn, reloads the list and releases the
// screen. A call during a run or with nothing to send returns before any state changes.
QCoro::Task<> OfflineOrdersSyncScreen::syncSelected(bool all) {
    if (m_busy) {
        co_return;
    }
    // The run works on copies held in the coroutine's frame, so it does not lean on m_rows while
    // it is suspended.
    QList<OfflineOrderRow> orders;
    for (const OfflineOrderRow &row : std::as_const(m_rows)) {
        if (all || m_selected.contains(row.uuid)) {
            orders.append(row);
        }
    }
    if (orders.isEmpty()) {
        co_return;
    }
    // QPointer becomes null when the widget is destroyed, which a plain this would not reveal
    // after a co_await.
    const QPointer<OfflineOrdersSyncScreen> alive(this);
    const QString total = QString::number(orders.size());
    setBusy(true);
    m_progressText = QStringLiteral("Enviando 0/") + total + QStringLiteral("…");
    m_results.clear();
    renderProgress();
    renderResults();
    std::exception_ptr failure;
    try {
        int counter = 0;
        for (const OfflineOrderRow &row : std::as_const(orders)) {
            auto sending = syncOneInteractive(row);
            OfflineSyncProgress progress = co_await std::move(sending);
            // Counts orders that are finished, whatever their outcome. With 3 orders the text goes
            // from "Enviando 0/3…" to "Enviando 1/3…" once the first is sent, skipped or failed.
            ++counter;
            if (!alive) {
                co_return;
            }
            m_results.append(progress);
            m_progressText = QStringLiteral("Enviando ") + QString::number(counter) + QStringLiteral("/") + total +
                             QStringLiteral("…");
            renderProgress();
            renderResults();
            if (progress.blockedForSession) {
                // Every order of the run would meet the same refusal: it is
                // told once, and no order is offered for dismissal for it.
                auto telling = guarded(this, showQuarvDialog(this, OrdersSyncScreenTexts::stoppedTitle, QuarvDialogType::warning,
                                                             {.message = progress.message.value_or(QString())}));
                // The outer optional tells whether the coroutine may go on with the screen; the
                // inner one is the dialog's own result, which is not needed here.
                const std::optional<std::optional<QVariant>> told = co_await std::move(telling);
                if (!told) {
                    co_return;
                }
                break;
            }
        }
        // Done after a full run and after an early stop alike. The buttons stay disabled while it
        // renders, since m_busy is still set, and the result lines remain because reload() does
        // not touch m_results.
        auto reloading = guarded(this, reload());
        const bool reloaded = co_await std::move(reloading);
        if (!reloaded) {
            co_return;
        }
    } catch (...) {
        // Kept instead of leaving at once, so that the screen is released below before the error
        // goes on to the caller. Without this an exception would leave the buttons disabled.
        failure = std::current_exception();
    }
    if (alive) {
        m_progressText.reset();
        setBusy(false);
        renderProgress();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Sends one order and repeats until it succeeds, is blocked for the session, or the user stops.
// The options live outside the loop, so a choice made after one failure still holds for later
// attempts.
QCoro::Task<OfflineSyncProgress> OfflineOrdersSyncScreen::syncOneInteractive(OfflineOrderRow row) {
    const QPointer<OfflineOrdersSyncScreen> alive(this);
    const std::shared_ptr<OfflineOrdersSyncService> sync = m_sync;
    OfflineSyncOptions options;
    while (true) {
        if (!alive) {
            co_return ordersSyncFailure(OrdersSyncScreenTexts::cancelled);
        }
        auto sending = ordersSyncSendOne(sync, row.uuid, options);
        OfflineSyncProgress progress = co_await std::move(sending);
        // These outcomes need no question: the order is sent, the refusal concerns the whole run
        // and is told by syncSelected(), or there is no screen left to ask on.
        if (progress.success || progress.blockedForSession || !alive) {
            co_return progress;
        }
        OfflineSyncErrorInfo info;
        // A failure without details still gets a dialog: its text, or a general one, is wrapped in
        // an exception so that fromException() can build the details from it.
        if (progress.errorInfo) {
            info = *progress.errorInfo;
        } else {
            const QString text = progress.message.value_or(OrdersSyncScreenTexts::sendFailed);
            info = OfflineSyncErrorInfo::fromException(std::make_exception_ptr(MessageError(text)));
        }
        auto asking = guarded(this, showOfflineSyncErrorDialog(this, info, offlineOrderLabel(row)));
        const std::optional<std::optional<OfflineSyncResolution>> answer = co_await std::move(asking);
        // No answer, whether the screen went or the dialog closed without a choice, ends the
        // attempts and reports the last failure as the outcome.
        if (!answer || !*answer) {
            co_return progress;
        }
        switch (**answer) {
        case OfflineSyncResolution::retry:
            // Leaves the switch, not the loop, so the order is sent again with the options as they
            // are.
            break;
        case OfflineSyncResolution::skip:
            sync->dismissOrder(row.uuid);
            co_return ordersSyncFailure(OrdersSyncScreenTexts::dismissed);
        case OfflineSyncResolution::sendWithoutPayment:
            options.sendWithoutPayment = true;
            break;
        case OfflineSyncResolution::useExistingOnlineRegistration: {
            std::optional<qint64> id;
            // The error may already name the registration, which saves the online search. An id
            // below 1 is treated as none.
            if (info.existingUsuarioId && *info.existingUsuarioId >= 1) {
                id = info.existingUsuarioId;
            } else {
                auto resolving = guarded(this, resolveExistingOnlinePayment(row));
                const std::optional<std::optional<qint64>> resolved = co_await std::move(resolving);
                if (!resolved) {
                    co_return progress;
                }
                id = *resolved;
            }
            if (id && *id >= 1) {
                // The options are replaced as a whole. If the user had first chosen to send
                // without payment and now links registration 57, the next attempt carries id 57
                // and sendWithoutPayment is false again.
                options = OfflineSyncOptions{.sendWithoutPayment = false, .pagamentoId = id};
            } else {
                QuarvFeedback::showInfoSnack(this, OrdersSyncScreenTexts::noEquivalent, std::chrono::milliseconds(4000));
            }
            break;
        }
        case OfflineSyncResolution::confirmDespiteSimilar:
        // Both answers lead to the same review of the payee's data. If it returns no id, the
        // options stay unchanged and the loop makes another attempt.
        case OfflineSyncResolution::editPaymentRecord: {
            auto editing = guarded(this, editOrderPaymentRecord(row));
            const std::optional<std::optional<qint64>> edited = co_await std::move(editing);
            if (!edited) {
                co_return progress;
            }
            if (*edited && **edited >= 1) {
                options = OfflineSyncOptions{.sendWithoutPayment = false, .pagamentoId = *edited};
            }
            break;
        }
        }
    }
}

// Looks for the payee in two places: the "payment" object stored in the order, then the id in
// "pagamento_id". An unreadable payload counts as an empty object and so gives no record.
std::optional<OfflinePagamentoRecord> OfflineOrdersSyncScreen::payeeRecordOf(const OfflineOrderRow &row) {
    const QJsonObject payload = decodeOfflineOrderPayload(row.payloadJson).value_or(QJsonObject());
    const QJsonValue payment = payload.value(QLatin1String("payment"));
    std::optional<OfflinePagamentoRecord> record;
    if (payment.isObject()) {
        record = OfflinePagamentoRecord::fromPayloadMap(payment.toObject());
    }
    if (!record) {
        bool ok = false;
        // Through the text form an id is accepted as a number or as a string, so 12 and " 12 "
        // both give 12. Text that is no number clears ok, and 0 counts as no id.
        const qint64 id = jsonTextForm(payload.value(QLatin1String("pagamento_id"))).trimmed().toLongLong(&ok);
        if (ok && id != 0) {
            record = m_payees->resolveForSupplierPagamentoId(id);
        }
    }
    return record;
}

// Opens the payee review and returns the id it yields. A missing record, a missing review function
// and an exception all come back as no id, so the loop in syncOneInteractive() goes on; the
// exception is logged.
QCoro::Task<std::optional<qint64>> OfflineOrdersSyncScreen::editOrderPaymentRecord(OfflineOrderRow row) {
    try {
        const std::optional<OfflinePagamentoRecord> record = payeeRecordOf(row);
        if (!record || !m_payeeReview) {
            co_return std::nullopt;
        }
        // The review receives a bare pointer. This local reference keeps the service in existence
        // until the review ends, even if the screen and its m_payees are gone by then.
        const std::shared_ptr<OfflinePagamentoService> payees = m_payees;
        auto reviewing = m_payeeReview(this, *record, payees.get(), OrdersSyncScreenTexts::fixPayee);
        const std::optional<qint64> id = co_await std::move(reviewing);
        co_return id;
    } catch (...) {
        Logger(QStringLiteral("OfflineOrdersSync")).warning(QStringLiteral("revisão do PIX/conta do pedido falhou"),
                                                            describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

// Searches online for the order's payee and links the record to the match, asking first where the
// match is weak. Any failure is logged and returned as no id.
QCoro::Task<std::optional<qint64>> OfflineOrdersSyncScreen::resolveExistingOnlinePayment(OfflineOrderRow row) {
    const QPointer<OfflineOrdersSyncScreen> alive(this);
    try {
        const std::optional<OfflinePagamentoRecord> record = payeeRecordOf(row);
        if (!record) {
            co_return std::nullopt;
        }
        const std::shared_ptr<OfflinePagamentoService> payees = m_payees;
        auto finding = ordersSyncFindPayee(payees, *record);
        const FindOnlineUsuarioResult found = co_await std::move(finding);
        // The screen is tested first, because the question below needs it as parent. A match
        // without a usable id counts as not found.
        if (!alive || !found.found || !found.usuarioId || *found.usuarioId < 1) {
            co_return std::nullopt;
        }
        if (!found.linksByItself()) {
            // A name or a phone alone may be another person: linked only once
            // the user has seen who it is.
            auto asking = guarded(this, showConfirmActionDialog(this, OrdersSyncScreenTexts::linkTitle, ordersSyncPayeeMatchText(found),
                                                                OrdersSyncScreenTexts::linkConfirm));
            const std::optional<bool> confirmed = co_await std::move(asking);
            if (!confirmed || !*confirmed) {
                co_return std::nullopt;
            }
        }
        // From here on just locals are used, so the result can be returned without another test of
        // the screen.
        auto linking = ordersSyncLinkPayee(payees, *record, *found.usuarioId);
        const std::optional<qint64> linked = co_await std::move(linking);
        co_return linked;
    } catch (...) {
        Logger(QStringLiteral("OfflineOrdersSync")).warning(QStringLiteral("busca do cadastro online falhou"),
                                                            describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

// The bounds are tested because QList::at() requires a valid index. The order is copied into the
// coroutine, which may outlast the current rows.
void OfflineOrdersSyncScreen::dismissAt(int row) {
    if (m_busy || row < 0 || row >= m_rows.size()) {
        return;
    }
    spawn(dismissOrder(m_rows.at(row)));
}

QCoro::Task<> OfflineOrdersSyncScreen::dismissOrder(OfflineOrderRow row) {
    const QString message = QStringLiteral("O pedido ") + offlineOrderLabel(row) +
                            QStringLiteral(" deixará de aparecer como pendente e não será enviado online.");
    auto asking = guarded(this, showConfirmActionDialog(this, OrdersSyncScreenTexts::dismissTitle, message, OrdersSyncScreenTexts::dismissConfirm,
                                                        {.destructive = true}));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The order of these tests matters: m_busy is a member and is read after the first test has
    // shown that the screen still exists. It is tested again because a send may have started while
    // the question was open.
    if (!confirmed || !*confirmed || m_busy) {
        co_return;
    }
    m_sync->dismissOrder(row.uuid);
    // Takes the order out of the list and ticks all the remaining ones. Nothing follows, so the
    // result of the guard is not looked at.
    auto reloading = guarded(this, reload());
    co_await std::move(reloading);
}

// The screen's constructor starts the first reading, so that begins before the router is given the
// page.
QCoro::Task<> openOfflineOrdersSyncScreen(QWidget *context) {
    auto pushing = Router::pushPageFrom(context, new OfflineOrdersSyncScreen);
    co_await std::move(pushing);
}

}  // namespace qv
