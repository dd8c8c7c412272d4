/*
 * Draws the title-bar bell with its badge and runs the panel behind it. The first show starts
 * loadAll, which runs the reminder load and the offline load side by side; both store their
 * results in members and refresh the badge, while in-app notices are read from their shared
 * center. A press loads again, builds the panel from the results and waits until it closes with a
 * string value. Panel widgets do not navigate themselves: showNotificationsPanel chooses the
 * follow-up from that string. Code that touches the bell after a co_await must first establish
 * that it still exists, through guarded or a QPointer.
 */
#include "presentation/widgets/notifications/notification_bell.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core/utils/json_values.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace qv {
namespace {

const QString kEmployeesRoute = QStringLiteral("/sales/employees");
// The values below are what a press in the panel closes the dialog with, and
// showNotificationsPanel compares against the same constants. kCloseValue and kDismissedValue
// match no branch there, so they end the panel without a follow-up.
const QString kCloseValue = QStringLiteral("fechar");
const QString kRefreshValue = QStringLiteral("atualizar");
const QString kEmployeesValue = QStringLiteral("funcionarios");
const QString kOfflineOrdersValue = QStringLiteral("offline_orders");
const QString kOfflinePagamentosValue = QStringLiteral("offline_pagamentos");
const QString kDismissedValue = QStringLiteral("dispensar");
// Followed by the zero-based position in the shown reminder list: "registrar:2" stands for the
// third reminder.
const QString kRegisterPrefix = QStringLiteral("registrar:");
const QColor kRedAccent = QColor::fromRgb(0xFF5252);

std::optional<qint64> parseInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Infinity equals its own floor, so without the finite test it would pass as a whole
        // number.
        if (std::isfinite(number) && std::floor(number) == number) {
            return jsonInteger(value);
        }
        return std::nullopt;
    }
    if (value.isNull() || value.isUndefined()) {
        return std::nullopt;
    }
    bool ok = false;
    // toLongLong clears ok for text with a fraction, stray characters or a value beyond 64 bits;
    // the 0 it returns then is not used.
    const qint64 parsed = reminderText(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

// An explicit null counts as absent, just like a missing key; an empty string or a 0 counts as
// present.
bool present(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    return !value.isUndefined() && !value.isNull();
}

// PlainText matters because many of these texts come from data: by default QLabel guesses the
// format and could render markup found in them. The label starts without a parent and gets one
// when its layout is attached to a widget.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, bool wrap = true) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Renders for the application's device pixel ratio so the glyph stays sharp on scaled screens;
// without an application object the ratio falls back to 1.
QPixmap glyphPixmap(QuarvGlyph glyph, int size, const QColor &color) {
    return QuarvIcon(glyph).pixmap(size, color, qApp ? qApp->devicePixelRatio() : 1.0);
}

QLabel *glyphLabel(QuarvGlyph glyph, int size, const QColor &color) {
    auto *label = new QLabel;
    label->setPixmap(glyphPixmap(glyph, size, color));
    label->setFixedSize(size, size);
    return label;
}

// A tappable card of the panel: icon, title, subtitle and a chevron.
class PanelTile : public QAbstractButton {
public:
    PanelTile(QuarvGlyph glyph, const QString &title, const QString &subtitle, QWidget *parent = nullptr)
        : QAbstractButton(parent) {
        // paintEvent does not draw this text; the visible title is the child label below. The
        // labels do not handle mouse presses, so a press on them still reaches the tile and clicks
        // it.
        setText(title);
        setCursor(Qt::PointingHandCursor);
        const AppColors &colors = AppColors::current();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 8, 10);
        row->setSpacing(12);
        row->addWidget(glyphLabel(glyph, 24, colors.primary), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(title, pixelFont(15, QFont::Medium), colors.onSurface));
        texts->addWidget(textLabel(subtitle, pixelFont(13, QFont::Normal), colors.onSurfaceVariant));
        row->addLayout(texts, 1);
        row->addWidget(glyphLabel(QuarvGlyph::chevronRight, 20, colors.onSurfaceVariant), 0, Qt::AlignVCenter);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // QAbstractButton leaves painting to its subclasses. The half-pixel inset centres the
    // one-pixel outline on whole pixels, so it is neither blurred nor cut at the widget's edge.
    // Child labels paint themselves afterwards, on top of the card.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors &colors = AppColors::current();
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(card, underMouse() ? colors.surfaceContainerHigh : colors.surfaceContainerLow);
        p.setPen(QPen(colors.outlineVariant, 1));
        p.drawPath(card);
    }
};

QFrame *divider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain HLine frame draws in the WindowText colour, so this role sets the colour of the
    // line.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
    line->setPalette(palette);
    return line;
}

QPushButton *textButton(const QString &label) {
    auto *button = new QPushButton(label);
    button->setFlat(true);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would then
    // press one of them.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// ---- pure helpers ----

QString reminderText(const QJsonValue &value) { return jsonText(value); }

int notificationReminderCount(const QJsonValue &value) {
    const std::optional<qint64> parsed = parseInteger(value);
    return parsed ? static_cast<int>(*parsed) : 0;
}

// codigo_funcionario is consulted when codigo yields no whole number; if neither does,
// open_payment_for is sent as 0. The remaining parameters are left out when they have no usable
// value. Example: codigo 7, id "3" and a null data_vencimento give open_payment_for=7 and
// lembrete_id=3, in that order.
NavigationQuery reminderPaymentQuery(const QJsonObject &reminder) {
    NavigationQuery query;
    std::optional<qint64> code = parseInteger(reminder.value(QStringLiteral("codigo")));
    if (!code) {
        code = parseInteger(reminder.value(QStringLiteral("codigo_funcionario")));
    }
    query.append({QStringLiteral("open_payment_for"), QString::number(code.value_or(0))});
    if (const std::optional<qint64> id = parseInteger(reminder.value(QStringLiteral("id")))) {
        query.append({QStringLiteral("lembrete_id"), QString::number(*id)});
    }
    // Passed on as text under the key they have in the reminder, without being parsed as a number
    // or a date.
    for (const QString &key : {QStringLiteral("valor_previsto"), QStringLiteral("data_vencimento")}) {
        if (present(reminder, key)) {
            query.append({key, reminderText(reminder.value(key))});
        }
    }
    return query;
}

// Every count but 1 takes the plural, 0 included, though the panel asks for this title only when
// the count is above 0.
QString pendingOrdersTitle(int count) {
    return count == 1 ? QStringLiteral("1 compra offline aguardando envio")
                      : QString::number(count) + QStringLiteral(" compras offline aguardando envio");
}

QString pendingPagamentosTitle(int count) {
    return count == 1 ? QStringLiteral("1 cadastro PIX/conta aguardando envio")
                      : QString::number(count) + QStringLiteral(" cadastros PIX/conta aguardando envio");
}

// ---- the button ----

class NotificationBellButton : public QToolButton {
public:
    explicit NotificationBellButton(QWidget *parent = nullptr) : QToolButton(parent) {
        setAutoRaise(true);
        setToolTip(QStringLiteral("Notificações"));
        setIconSize(QSize(24, 24));
        setIcon(QIcon(glyphPixmap(QuarvGlyph::notifications, 24, AppColors::current().onSurfaceVariant)));
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

    // Repaints only when the number changes, so refreshBadge can be called after each load step
    // without needless painting.
    void setBadge(int count) {
        if (count != m_badge) {
            m_badge = count;
            update();
        }
    }
    int badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override {
        // The base class paints the icon first; the badge has to come after it or the icon would
        // cover part of it.
        QToolButton::paintEvent(event);
        if (m_badge <= 0) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont font = pixelFont(11, QFont::Bold);
        const QFontMetricsF metrics(font);
        const QString text = QString::number(m_badge);
        // The minimum of 16 with a corner radius of 8 makes the smallest badge a circle; longer
        // numbers stretch it to the text width plus 4.
        const double w = std::max(16.0, metrics.horizontalAdvance(text) + 4.0);
        const double h = std::max(16.0, metrics.height() + 4.0);
        // On the icon's top-right corner.
        const QRectF icon((width() - 24) / 2.0, (height() - 24) / 2.0, 24, 24);
        // Worked through for the 40 by 40 button: the icon covers 8 to 32 on both axes, so a 16 by
        // 16 badge starts at x = 32 - 8 = 24 and y = 8 - 8 + 2 = 2.
        const QRectF badge(icon.right() - w / 2.0, icon.top() - h / 2.0 + 2, w, h);
        QPainterPath box;
        box.addRoundedRect(badge, 8, 8);
        p.fillPath(box, kRedAccent);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }

private:
    int m_badge = 0;
};

// ---- the bell ----

NotificationBell::NotificationBell(QWidget *parent) : QWidget(parent) {
    // The right is read once, at construction; a later change does not affect an existing bell.
    // Without it no button is created and m_button stays null, which is why refreshBadge tests the
    // pointer and showEvent returns before loading.
    m_available = AppScope::root().get<NotificationAccess>().canShowNotificationBell();
    if (!m_available) {
        setFixedSize(0, 0);
        return;
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new NotificationBellButton(this);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] {
        // The flag stays set from the press until the panel has closed, so further presses in that
        // time do not open a second panel.
        if (!m_panelOpening) {
            spawn(showNotificationsPanel());
        }
    });
    // Notices are not copied into the bell, so this signal is what brings a new or dismissed one
    // into the badge between loads.
    connect(&inAppNotifications(), &NotifierBase::changed, this, &NotificationBell::refreshBadge);
}

NotificationBell::~NotificationBell() = default;

// Null when the bell is not available. The header only forward-declares the button class, so this
// conversion to QToolButton has to be compiled where the class is defined.
QToolButton *NotificationBell::button() const { return m_button; }

QSize NotificationBell::sizeHint() const { return m_available ? QSize(40, 40) : QSize(0, 0); }

// Sums four sources: 2 reminders, 1 notice, 3 orders and no payee registrations give 6. The
// reminder part is the number the service reports, not the length of m_reminders, so badge and
// panel rows can differ.
int NotificationBell::badgeCount() const {
    const int notices = static_cast<int>(inAppNotifications().state().size());
    return m_reminderCount + notices + m_pendingOrders + m_pendingPagamentos;
}

void NotificationBell::refreshBadge() {
    if (m_button) {
        m_button->setBadge(badgeCount());
    }
}

// Show events recur whenever the widget is hidden and shown again; m_firstShown limits the
// automatic load to the first one. Later loads come from the panel.
void NotificationBell::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_available || m_firstShown) {
        return;
    }
    m_firstShown = true;
    // Defers the load until control is back in the event loop, after the show has been handled.
    // With the bell as context object, the timer does nothing if the bell is destroyed first.
    QTimer::singleShot(0, this, [this] { spawn(loadAll()); });
}

// Runs both loads and keeps m_loading set until both have ended. The QPointer lives in the
// coroutine frame, so it can still be checked after the bell itself is gone.
QCoro::Task<> NotificationBell::loadAll() {
    QPointer<NotificationBell> self(this);
    m_loading = true;
    refreshBadge();
    // Both loads start at once; each applies its own result when it ends.
    QCoro::Task<> reminders = loadReminders();
    QCoro::Task<> offline = loadOffline();
    // The first exception is held back so that the second load is awaited in either case. If both
    // throw, the one from the reminders is kept and the other is dropped.
    std::exception_ptr error;
    try {
        co_await std::move(reminders);
    } catch (...) {
        error = std::current_exception();
    }
    try {
        co_await std::move(offline);
    } catch (...) {
        if (!error) {
            error = std::current_exception();
        }
    }
    // The bell may have been destroyed during either wait, so its members are touched only after
    // this check.
    if (self) {
        m_loading = false;
        refreshBadge();
    }
    // Rethrown last, when m_loading is already cleared; thrown earlier, it would leave the bell
    // marked as loading.
    if (error) {
        std::rethrow_exception(error);
    }
}

// A failed fetch ends quietly and leaves the previous count and list in place, so the badge does
// not drop to 0 because of an error.
QCoro::Task<> NotificationBell::loadReminders() {
    EmployeeRemindersSource &source = AppScope::root().get<EmployeeRemindersSource>();
    std::optional<QJsonObject> loaded;
    try {
        loaded = co_await guarded(this, source.fetchEmployeeReminders());
    } catch (...) {
        co_return;
    }
    // No result means that the bell must not be used any more, so the coroutine ends before it
    // writes a member. Below this point nothing suspends, and the check holds to the end.
    if (!loaded) {
        co_return;
    }
    const QJsonObject &answer = *loaded;
    // Count and list are taken from the answer independently. With a count of 5 and two usable
    // entries, the badge adds 5 while the panel lists two rows.
    m_reminderCount = notificationReminderCount(answer.value(QStringLiteral("count")));
    QList<QJsonObject> reminders;
    const QJsonValue list = answer.value(QStringLiteral("reminders"));
    if (list.isArray()) {
        for (const QJsonValue &item : list.toArray()) {
            // Entries that are not objects are skipped, and a "reminders" value that is not an
            // array leaves the list empty. Later code can thus read each entry as an object.
            if (item.isObject()) {
                reminders.append(item.toObject());
            }
        }
    }
    m_reminders = reminders;
    refreshBadge();
}

// Asks for the two counts one after the other and stores them together. If orders arrive as 4 but
// the second count throws, both members keep their old values and the badge never mixes a new
// count with a stale one.
QCoro::Task<> NotificationBell::loadOffline() {
    OfflinePendingSource &source = AppScope::root().get<OfflinePendingSource>();
    std::optional<int> orders;
    std::optional<int> pagamentos;
    try {
        orders = co_await guarded(this, source.countPendingSync());
        // Tests whether a result arrived, not whether it is zero: a count of 0 is a valid answer
        // and goes on.
        if (!orders) {
            co_return;
        }
        pagamentos = co_await guarded(this, source.countPendingPagamentoSync());
    } catch (...) {
        co_return;
    }
    if (!pagamentos) {
        co_return;
    }
    m_pendingOrders = *orders;
    m_pendingPagamentos = *pagamentos;
    refreshBadge();
}

// Returns one of three widgets without a parent: a busy indicator, a one-line message, or the
// scrollable sections. Notices come in as the caller's snapshot, whereas reminders and offline
// counts are read from the members, so the caller must not suspend between copying m_reminders and
// calling this.
QWidget *NotificationBell::buildPanelContent(const QList<InAppNotificationItem> &notices) {
    const AppColors &colors = AppColors::current();
    const bool pending = m_pendingOrders + m_pendingPagamentos > 0;
    // Looks at the reminder list, not at m_reminderCount, because the list is what produces rows.
    // A count without entries still shows the empty message.
    const bool empty = notices.isEmpty() && m_reminders.isEmpty() && !pending;
    if (empty && m_loading) {
        auto *busy = new QWidget;
        busy->setFixedHeight(80);
        auto *centre = new QVBoxLayout(busy);
        auto *indicator = new QProgressBar;
        // A range from 0 to 0 puts the progress bar in its indeterminate, moving state.
        indicator->setRange(0, 0);
        indicator->setTextVisible(false);
        centre->addWidget(indicator, 0, Qt::AlignVCenter);
        return busy;
    }
    if (empty) {
        return textLabel(QStringLiteral("Nenhuma notificação no momento."), pixelFont(14, QFont::Normal),
                         colors.onSurface);
    }

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Six between a section's title and its rows, and between rows.
    layout->setSpacing(6);
    auto sectionTitle = [&](const QString &title) {
        layout->addWidget(textLabel(title, pixelFont(14, QFont::Medium), colors.onSurface));
    };
    // Handlers copy this lambda, and with it the QPointer, because they run long after this method
    // has returned. The pointer turns a late click into a no-op once the content is destroyed.
    QPointer<QWidget> guard(column);
    auto closeWith = [guard](const QString &value) {
        if (guard) {
            closeQuarvDialog(guard, QVariant(value));
        }
    };

    if (pending) {
        sectionTitle(QStringLiteral("Envios offline"));
        // The section appears if either count is positive, so each tile still needs its own test.
        if (m_pendingOrders > 0) {
            auto *tile = new PanelTile(QuarvGlyph::cloudUpload, pendingOrdersTitle(m_pendingOrders),
                                       QStringLiteral("Toque para revisar e escolher o que enviar."));
            connect(tile, &QAbstractButton::clicked, column, [closeWith] { closeWith(kOfflineOrdersValue); });
            layout->addWidget(tile);
        }
        if (m_pendingPagamentos > 0) {
            auto *tile = new PanelTile(QuarvGlyph::walletFilled, pendingPagamentosTitle(m_pendingPagamentos),
                                       QStringLiteral("Toque para revisar e enviar."));
            connect(tile, &QAbstractButton::clicked, column, [closeWith] { closeWith(kOfflinePagamentosValue); });
            layout->addWidget(tile);
        }
        // A divider is added only if another section follows, so none is left at the bottom. With
        // offline items and reminders but no notices, this is the single divider; with all three
        // sections there are two.
        if (!notices.isEmpty() || !m_reminders.isEmpty()) {
            layout->addWidget(divider());
        }
    }

    if (!notices.isEmpty()) {
        sectionTitle(QStringLiteral("App"));
        for (const InAppNotificationItem &notice : notices) {
            auto *card = new QFrame;
            card->setObjectName(QStringLiteral("inAppNotice"));
            auto *row = new QHBoxLayout(card);
            row->setContentsMargins(8, 6, 4, 6);
            row->setSpacing(12);
            row->addWidget(glyphLabel(QuarvGlyph::restore, 24, colors.primary), 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(textLabel(kDraftRecoveryTitle, pixelFont(15, QFont::Medium), colors.onSurface));
            // Each line beside its glyph from the icon font (no emoji).
            for (const QString &line : notice.message.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                // Empty lines were dropped by the split, so "a\n\nb" gives two rows.
                auto *lineRow = new QHBoxLayout;
                lineRow->setSpacing(6);
                QLabel *glyph = glyphLabel(draftRecoveryLineGlyph(line), 16, colors.onSurfaceVariant);
                glyph->setObjectName(QStringLiteral("inAppNoticeLineGlyph"));
                lineRow->addWidget(glyph, 0, Qt::AlignVCenter);
                lineRow->addWidget(textLabel(line, pixelFont(13, QFont::Normal), colors.onSurfaceVariant), 1);
                texts->addLayout(lineRow);
            }
            texts->addWidget(textLabel(notice.createdAt.toString(QStringLiteral("HH:mm")),
                                       pixelFont(13, QFont::Normal), colors.onSurfaceVariant));
            row->addLayout(texts, 1);
            auto *dismiss = new QToolButton;
            dismiss->setAutoRaise(true);
            dismiss->setToolTip(QStringLiteral("Dispensar"));
            dismiss->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, colors.onSurfaceVariant));
            dismiss->setIconSize(QSize(20, 20));
            dismiss->setObjectName(QStringLiteral("dismissNotice"));
            // Copied for the handler, since the loop's reference to the notice does not last until
            // the click.
            const QString id = notice.id;
            // Removes the notice and closes the whole panel, because its rows are a snapshot and
            // would go on showing the dismissed one.
            connect(dismiss, &QToolButton::clicked, column, [closeWith, id] {
                inAppNotifications().dismiss(id);
                closeWith(kDismissedValue);
            });
            row->addWidget(dismiss, 0, Qt::AlignTop);
            layout->addWidget(card);
        }
        if (!m_reminders.isEmpty()) {
            layout->addWidget(divider());
        }
    }

    if (!m_reminders.isEmpty()) {
        sectionTitle(QStringLiteral("Lembretes de pagamento"));
        for (int i = 0; i < m_reminders.size(); ++i) {
            const QJsonObject &reminder = m_reminders.at(i);
            auto *rowWidget = new QWidget;
            rowWidget->setObjectName(QStringLiteral("paymentReminder"));
            auto *row = new QHBoxLayout(rowWidget);
            row->setContentsMargins(8, 4, 0, 4);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(textLabel(reminderText(reminder.value(QStringLiteral("nome"))),
                                       pixelFont(15, QFont::Medium), colors.onSurface));
            texts->addWidget(textLabel(reminderText(reminder.value(QStringLiteral("nextPaymentDate"))) +
                                           QStringLiteral(" — ") +
                                           reminderText(reminder.value(QStringLiteral("nextPaymentAmount"))),
                                       pixelFont(13, QFont::Normal), colors.onSurfaceVariant));
            row->addLayout(texts, 1);
            // Without a codigo the reminder is still listed, but gets no payment button.
            if (present(reminder, QStringLiteral("codigo"))) {
                auto *pay = textButton(QStringLiteral("Registrar pagamento"));
                // The dialog returns a plain string, so the reminder is named by its position;
                // showNotificationsPanel resolves it against the list copied when the panel was
                // built.
                const QString value = kRegisterPrefix + QString::number(i);
                connect(pay, &QPushButton::clicked, column, [closeWith, value] { closeWith(value); });
                row->addWidget(pay, 0, Qt::AlignVCenter);
            }
            layout->addWidget(rowWidget);
        }
    }

    auto *scroll = new QuarvFitScrollArea;
    scroll->setContent(column);
    // Beyond this height the sections scroll, and the title and action buttons of the panel stay
    // in view.
    scroll->setMaximumHeight(420);
    return scroll;
}

QWidget *NotificationBell::buildPanel(const QList<InAppNotificationItem> &notices) {
    const AppColors &colors = AppColors::current();
    auto *body = new QWidget;
    // Content width plus the left and right margins of 24: 460 + 48 = 508. The content's fixed
    // width and the frame's maximum below depend on the same sum, so change them together.
    body->setFixedWidth(460 + 48);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(textLabel(QStringLiteral("Notificações"), pixelFont(22, QFont::Normal), colors.onSurface));
    QWidget *content = buildPanelContent(notices);
    content->setFixedWidth(460);
    column->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPointer<QWidget> guard(body);
    // The outer lambda captures by reference because it is used only within this method; the click
    // handler captures by value because it outlives it.
    auto addAction = [&](const QString &label, const QString &value) {
        QPushButton *button = textButton(label);
        connect(button, &QPushButton::clicked, body, [guard, value] {
            if (guard) {
                closeQuarvDialog(guard, QVariant(value));
            }
        });
        actions->addWidget(button);
    };
    addAction(QStringLiteral("Fechar"), kCloseValue);
    addAction(QStringLiteral("Atualizar"), kRefreshValue);
    if (!m_reminders.isEmpty()) {
        addAction(QStringLiteral("Ver Funcionários"), kEmployeesValue);
    }
    column->addLayout(actions);

    auto *frame = new QuarvDialogFrame(body);
    frame->setMaximumWidth(460 + 48);
    return withQuarvActionTheme(frame);
}

// Loads first and opens the panel afterwards, so the panel starts from current data. Then it waits
// for the close value and acts on it. Each guarded wait is followed by a test, and an empty or
// false result ends the coroutine before the bell is used again.
QCoro::Task<> NotificationBell::showNotificationsPanel() {
    m_panelOpening = true;
    const bool loaded = co_await guarded(this, loadAll());
    if (!loaded) {
        co_return;
    }
    const QList<InAppNotificationItem> notices = inAppNotifications().state();
    // A load that ends while the panel is open can replace m_reminders. The index in a
    // "registrar:" value refers to the rows on screen, so it must be looked up in this copy.
    const QList<QJsonObject> shownReminders = m_reminders;
    QuarvRouteOptions route;
    route.barrierDismissible = true;
    // Two levels of optional: the outer one is empty when the wait was abandoned, the inner one
    // when the dialog closed without a value.
    const std::optional<std::optional<QVariant>> closed =
        co_await guarded(this, showQuarvDialogRoute(this, buildPanel(notices), route));
    if (!closed) {
        co_return;
    }
    // Cleared before the follow-up runs, so the bell can be pressed again while a refresh or a
    // sync screen is still in progress.
    m_panelOpening = false;
    const QString value = quarvValueAs<QString>(*closed).value_or(QString());
    AppScope &scope = AppScope::root();
    if (value == kRefreshValue) {
        // Updates the data and the badge; the panel is not opened again.
        co_await loadAll();
    } else if (value == kEmployeesValue) {
        scope.get<NotificationNavigator>().go(this, kEmployeesRoute);
    } else if (value == kOfflineOrdersValue || value == kOfflinePagamentosValue) {
        OfflinePendingSource &offline = scope.get<OfflinePendingSource>();
        bool back = false;
        if (value == kOfflineOrdersValue) {
            back = co_await guarded(this, offline.openOrdersSyncScreen(this));
        } else {
            back = co_await guarded(this, offline.openPagamentosSyncScreen(this));
        }
        // Coming back from a sync screen may have changed the offline counts, so just those are
        // loaded again; reminders stay as they are.
        if (back) {
            co_await loadOffline();
        }
    } else if (value.startsWith(kRegisterPrefix)) {
        bool ok = false;
        const int index = value.mid(kRegisterPrefix.size()).toInt(&ok);
        // Conversion and range are both checked, so a malformed or outdated index leads to no
        // navigation instead of a read past the list.
        if (ok && index >= 0 && index < shownReminders.size()) {
            scope.get<NotificationNavigator>().go(this, kEmployeesRoute, reminderPaymentQuery(shownReminders.at(index)));
        }
    }
}

}  // namespace qv
