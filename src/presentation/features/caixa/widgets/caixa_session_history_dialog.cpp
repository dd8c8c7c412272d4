/*
 * Shows the cash sessions of a day range as a stack of cards, with buttons to change either end or
 * read again. The date buttons pass through a picker into a setter, and the setters, like the
 * refresh button, end in load(), which stores the answer in members that render() turns into
 * widgets. m_loading admits one read at a time. The constructor reads nothing, so the opener
 * starts the first load.
 */
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/flow_layout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QJsonValue>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

QString dayText(QDate day) { return day.toString(u"dd/MM/yyyy"_s); }

// Accepts an id sent as a number or as text. A number goes through toInteger because formatting
// the double itself keeps six significant digits: 12345678 would read 1.23457e+07. A null or blank
// id gives "-".
QString idText(const QJsonValue &id) {
    if (id.isDouble()) {
        return QString::number(id.toInteger());
    }
    const QString text = id.toString().trimmed();
    return text.isEmpty() ? u"-"_s : text;
}

// Blank text skips the parser and unreadable text gives the same "-". The time is shown in the
// desktop's zone: 02:30 UTC on 1 May reads 30/04 23:30 at UTC-3.
QString timeText(const QString &text) {
    const std::optional<QDateTime> at = text.trimmed().isEmpty() ? std::nullopt : parseApiDateTime(text);
    return at ? at->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

QString orDash(const QString &text) { return text.isEmpty() ? u"-"_s : text; }

// One session: its title and the four lines under it.
QFrame *sessionCard(QWidget *parent, const CashSessionRecord &record) {
    auto *card = new QFrame(parent);
    card->setObjectName(u"caixaHistoryCard"_s);
    // The border is bound to the object name because QLabel derives from QFrame: a bare QFrame
    // selector would also draw it round the labels inside.
    card->setStyleSheet(u"QFrame#caixaHistoryCard { border: 1px solid #CBD5E1; border-radius: 10px; }"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto *title = new QLabel(u"Sessão #"_s + idText(record.id) + u" | "_s + orDash(record.status.trimmed().toUpper()),
                             card);
    title->setObjectName(u"caixaHistoryCardTitle"_s);
    // The status and the operator as the service sent them, never markup.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(u"font-weight: 700;"_s);
    column->addWidget(title);
    const QStringList lines{
        u"Operador: "_s + orDash(record.operatorName.trimmed()),
        u"Abertura: "_s + timeText(record.openedAt),
        u"Fechamento: "_s + timeText(record.closedAt),
        u"Saldo inicial: "_s + formatCaixaMoney(record.initialBalance) + u" | Saldo final: "_s +
            formatCaixaMoney(record.finalBalance),
    };
    auto *subtitle = new QLabel(lines.join(u'\n'), card);
    subtitle->setObjectName(u"caixaHistoryCardLines"_s);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setStyleSheet(u"color: #475569;"_s);
    column->addWidget(subtitle);
    return card;
}

}  // namespace

CaixaSessionHistoryDialog::CaixaSessionHistoryDialog(SalesLocalDataSource source, QDate start, QDate end,
                                                     QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_start(start), m_end(end) {
    setObjectName(u"caixaSessionHistory"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *buttons = new QWidget(this);
    auto *row = new QuarvFlowLayout(8, buttons);
    row->setContentsMargins(0, 0, 0, 0);
    m_startButton = new QPushButton(buttons);
    m_startButton->setObjectName(u"caixaHistoryStart"_s);
    m_startButton->setIcon(QuarvIcon(QuarvGlyph::history).toQIcon(18, QColor(u"#334155"_s)));
    m_endButton = new QPushButton(buttons);
    m_endButton->setObjectName(u"caixaHistoryEnd"_s);
    m_endButton->setIcon(QuarvIcon(QuarvGlyph::history).toQIcon(18, QColor(u"#334155"_s)));
    m_refreshButton = new QPushButton(u"Atualizar"_s, buttons);
    m_refreshButton->setObjectName(u"caixaHistoryRefresh"_s);
    m_refreshButton->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(18, QColor(u"#334155"_s)));
    for (QPushButton *b : {m_startButton, m_endButton, m_refreshButton}) {
        b->setMinimumHeight(40);
        row->addWidget(b);
    }
    column->addWidget(buttons);
    connect(m_startButton, &QPushButton::clicked, this, [this] { spawn(pickStart()); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { spawn(pickEnd()); });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { spawn(load()); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"caixaHistoryProgress"_s);
    // Minimum and maximum both 0 make Qt draw a busy bar, as the read reports no progress.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(4);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);

    m_emptyLine = new QLabel(this);
    m_emptyLine->setObjectName(u"caixaHistoryEmpty"_s);
    m_emptyLine->setWordWrap(true);
    m_emptyLine->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyLine);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"caixaHistoryList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    // The trailing stretch keeps a few cards at the top. render() counts on it being the last item
    // and inserts the cards before it.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);

    render();
}

QCoro::Task<> CaixaSessionHistoryDialog::load() {
    if (m_loading) {
        co_return;
    }
    // Raised before the first suspension, so a second call during the read finds it set and
    // returns.
    m_loading = true;
    render();
    try {
        auto reading = m_source.fetchCashSessionHistory(m_start, m_end, kLimit);
        const std::optional<CashSessionHistory> history = co_await guarded(this, std::move(reading));
        // With no value from guarded the coroutine ends without touching a member or calling
        // render(), unlike a failed read, which goes on to both.
        if (!history) {
            co_return;
        }
        // A read the service did not answer keeps the rows shown and says so.
        m_unavailable = history->unavailable;
        if (!history->unavailable) {
            m_rows = history->sessions;
        }
    } catch (...) {
        // An exception counts as an unanswered read: m_rows stays as it was and control still
        // reaches the reset of m_loading, without which the buttons would stay disabled.
        m_unavailable = true;
    }
    m_loading = false;
    render();
}

QCoro::Task<> CaixaSessionHistoryDialog::setStartDate(QDate day) {
    // Tested here although load() tests m_loading too: moving m_start during a read would label
    // the arriving rows with a period they were not read for.
    if (m_loading || !day.isValid()) {
        co_return;
    }
    m_start = day;
    // Picking 15/05 as the start of 01/05 to 10/05 gives 15/05 to 15/05, so the query does not get
    // a reversed range. Equal days pass as a one-day period.
    if (m_start > m_end) {
        m_end = m_start;
    }
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<> CaixaSessionHistoryDialog::setEndDate(QDate day) {
    if (m_loading || !day.isValid()) {
        co_return;
    }
    m_end = day;
    // The mirror case: with 10/05 to 20/05, an end of 05/05 pulls the start back to 05/05.
    if (m_end < m_start) {
        m_start = m_end;
    }
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<> CaixaSessionHistoryDialog::pickStart() {
    if (m_loading) {
        co_return;
    }
    auto picking = pickDate(this, m_start);
    const std::optional<std::optional<QDate>> day = co_await guarded(this, std::move(picking));
    // The outer optional is empty when guarded gives nothing, the inner one when the picker
    // returns no day. Either way the period stays and no read starts.
    if (!day || !*day) {
        co_return;
    }
    auto setting = setStartDate(**day);
    co_await std::move(setting);
}

QCoro::Task<> CaixaSessionHistoryDialog::pickEnd() {
    if (m_loading) {
        co_return;
    }
    auto picking = pickDate(this, m_end);
    const std::optional<std::optional<QDate>> day = co_await guarded(this, std::move(picking));
    if (!day || !*day) {
        co_return;
    }
    // setEndDate() checks m_loading again, since a read may have begun while the picker was open.
    auto setting = setEndDate(**day);
    co_await std::move(setting);
}

void CaixaSessionHistoryDialog::render() {
    m_startButton->setText(u"Início: "_s + dayText(m_start));
    m_endButton->setText(u"Fim: "_s + dayText(m_end));
    for (QPushButton *b : {m_startButton, m_endButton, m_refreshButton}) {
        b->setEnabled(!m_loading);
    }
    m_progress->setVisible(m_loading);

    // Stops at one item, the stretch. takeAt() releases just the layout item, so the card is
    // deleted separately; otherwise it would remain a child of m_list.
    while (m_listLayout->count() > 1) {
        QLayoutItem *item = m_listLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        m_listLayout->insertWidget(i, sessionCard(m_list, m_rows.at(i)));
    }
    // m_unavailable still holds the previous outcome while a new read runs, so m_loading masks it.
    // After a failure the message shows even above cards kept from an earlier read.
    if (m_unavailable && !m_loading) {
        m_emptyLine->setText(kUnavailableText);
        m_emptyLine->setVisible(true);
    } else {
        m_emptyLine->setText(kEmptyText);
        m_emptyLine->setVisible(m_rows.isEmpty());
    }
}

QCoro::Task<> showCaixaSessionHistoryDialog(QWidget *context, AppScope &scope, QDate start, QDate end) {
    auto *history = new CaixaSessionHistoryDialog(ordersLocalDataSourceProvider(scope), start, end);
    // Started without being awaited, so the dialog need not wait for the service; the rows appear
    // through render() when the answer comes.
    spawn(history->load());
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = CaixaSessionHistoryDialog::kTitle,
                                        .content = history,
                                        .icon = QuarvIcon(QuarvGlyph::history),
                                        .maxWidth = 920,
                                        .maxHeightFactor = 0.88,
                                        .showClose = true},
                                       {.objectName = u"caixaSessionHistoryDialog"_s,
                                        .buttons = {{.kind = QuarvEndingButton::Kind::primary,
                                                     .label = u"Fechar"_s,
                                                     .objectName = u"caixaHistoryClose"_s}}});
    co_await std::move(showing);
}

}  // namespace qv
