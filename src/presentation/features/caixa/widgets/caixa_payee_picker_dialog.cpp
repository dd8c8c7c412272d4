/*
 * Shows a searchable list of payees in a dialog and hands back the chosen record as JSON, or
 * nothing when the dialog closes without a choice. Typing filters the loaded rows at once and,
 * after a debounce, starts a new query; `m_state` holds the rows and the loading and failed flags,
 * and `render()` turns them into widget visibility. Picking a row either takes its reduced form
 * directly or first resolves a payment option for it. The answer travels through a shared optional
 * that is written before the dialog closes and read by the awaiting caller afterwards.
 */
#include "presentation/features/caixa/widgets/caixa_payee_picker_dialog.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"
#include "presentation/features/caixa/widgets/caixa_payment_option_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/selection/search_debouncer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

namespace {

// Item data slot for the row's full JSON record, so a click passes on the record itself and needs
// no lookup by index.
constexpr int kPickerRecordRole = Qt::UserRole + 1;

}  // namespace

// `m_result` is shared rather than a plain member because the caller reads it after the dialog has
// closed, when the picker may already be gone.
CaixaPayeePicker::CaixaPayeePicker(SalesLocalDataSource dataSource, bool requirePaymentOption, QWidget *parent)
    : QWidget(parent),
      m_dataSource(std::move(dataSource)),
      m_requirePaymentOption(requirePaymentOption),
      m_result(std::make_shared<std::optional<QJsonObject>>()) {
    setObjectName(u"caixaPayeePicker"_s);
    m_debouncer = new SearchDebouncer(kDebounce, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_search = new QLineEdit;
    m_search->setObjectName(CaixaPayeePickerTexts::kBuscar);
    m_search->setPlaceholderText(CaixaPayeePickerTexts::kBuscar);
    m_search->setAccessibleName(CaixaPayeePickerTexts::kBuscar);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, QColor(u"#64748B"_s)), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textEdited, this, &CaixaPayeePicker::onTyped);
    layout->addWidget(m_search);

    m_count = new QLabel;
    m_count->setObjectName(u"caixaPayeePickerCount"_s);
    m_count->setStyleSheet(u"color: palette(placeholder-text);"_s);
    layout->addWidget(m_count);

    m_progress = new QuarvProgressRing(24, {}, this);
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);

    m_empty = new QLabel(CaixaPayeePickerTexts::kNenhum);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty);

    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.message = CaixaPayeePickerTexts::kFalhou,
                                         .retryLabel = CaixaPayeePickerTexts::kTentarNovamente,
                                         .wrapMessage = false,
                                         .arrangement = QuarvStatusArrangement::row});
    failure->messageLabel()->setStyleSheet(u"color: #DC2626;"_s);
    // Retry repeats the last query that was started, not the text now in the field.
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(runSearch(m_state.lastQuery())); });
    m_failure = failure;
    layout->addWidget(m_failure);

    m_list = new QListWidget;
    m_list->setObjectName(u"caixaPayeePickerList"_s);
    // Items hold a title line and a subtitle line and may wrap, so their heights differ; uniform
    // sizes would give them all the same height.
    m_list->setUniformItemSizes(false);
    m_list->setWordWrap(true);
    m_list->setStyleSheet(u"QListWidget::item { padding: 8px 4px; border-bottom: 1px solid palette(mid); }"_s);
    // Connected to both signals because a click gives `itemClicked` and the Enter key gives
    // `itemActivated`. Where one gesture emits both, `m_selecting` drops the second while the
    // first is still waiting.
    const auto pick = [this](QListWidgetItem *item) {
        if (item) {
            spawn(selectUsuario(item->data(kPickerRecordRole).toJsonObject()));
        }
    };
    connect(m_list, &QListWidget::itemClicked, this, pick);
    connect(m_list, &QListWidget::itemActivated, this, pick);
    layout->addWidget(m_list, 1);
    // Must stay last: `render()` touches the search field, count, ring, empty label, failure page
    // and list, so they all have to exist.
    render();
}

CaixaPayeePicker::~CaixaPayeePicker() {
    m_closed = true;
    m_debouncer->dispose();
}

// A widget can be shown more than once; focus returns to the field on each show, but the initial
// empty query is scheduled only on the first. The zero timer lets the show event finish before the
// search starts.
void CaixaPayeePicker::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_search->setFocus(Qt::OtherFocusReason);
    if (!m_firstSearchScheduled) {
        m_firstSearchScheduled = true;
        const QPointer<CaixaPayeePicker> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) {
                spawn(self->runSearch(QString()));
            }
        });
    }
}

// The immediate `render()` narrows the rows already loaded while the debounce runs. The delayed
// search reads the field when it fires, so it uses the latest text rather than the text of the
// keystroke that armed it.
void CaixaPayeePicker::onTyped(const QString &) {
    render();
    const QPointer<CaixaPayeePicker> self(this);
    m_debouncer->run([self] {
        if (self) {
            spawn(self->runSearch(self->m_search->text().trimmed()));
        }
    });
}

// Searches can overlap, so each takes a ticket from `m_state`; the screen is redrawn for an answer
// or a failure only if the state accepts that ticket.
QCoro::Task<> CaixaPayeePicker::runSearch(QString query) {
    const QPointer<CaixaPayeePicker> self(this);
    const quint64 ticket = m_state.begin(query);
    render();
    SalesLocalDataSource::UsuariosPagamentoQuery request;
    request.query = query;
    request.limit = CaixaPayeePickerState::kLimit;
    // The copy lives in the coroutine frame, so the request keeps its data source even if the
    // picker is destroyed during the await.
    SalesLocalDataSource dataSource = m_dataSource;
    try {
        auto listing = dataSource.listUsuariosPagamentoComTotais(std::move(request));
        const UsuariosPagamentoListResult result = co_await std::move(listing);
        // `self` has to be tested first: after the await the widget may be deleted, and reading
        // `m_closed` would then touch freed memory.
        if (!self || self->m_closed) {
            co_return;
        }
        if (self->m_state.finish(ticket, result)) {
            self->render();
        }
    } catch (...) {
        if (!self || self->m_closed) {
            co_return;
        }
        if (self->m_state.fail(ticket)) {
            self->render();
        }
    }
}

// While loading, only the ring shows below the count line, which is given 0. Otherwise the empty
// label needs no failure and no visible row, and the list needs at least one visible row.
void CaixaPayeePicker::render() {
    const bool loading = m_state.loading();
    const QList<const CaixaPayeePickerState::Row *> shown = m_state.visibleRows(m_search->text());
    m_count->setText(m_state.countLine(loading ? 0 : shown.size()));
    m_progress->setVisible(loading);
    m_failure->setVisible(!loading && m_state.failed());
    m_empty->setVisible(!loading && !m_state.failed() && shown.isEmpty());
    m_list->setVisible(!loading && !shown.isEmpty());
    if (loading) {
        return;
    }
    // The list holds the rows of the newest answer; typing only hides rows.
    const QList<CaixaPayeePickerState::Row> &rows = m_state.rows();
    if (m_list->count() != rows.size() ||
        (m_list->count() > 0 && m_list->item(0)->data(kPickerRecordRole).toJsonObject() != rows.first().record)) {
        m_list->clear();
        for (const CaixaPayeePickerState::Row &row : rows) {
            auto *item = new QListWidgetItem(row.title + u"\n"_s + row.subtitle);
            item->setData(kPickerRecordRole, row.record);
            m_list->addItem(item);
        }
    }
    // `contains` is case-sensitive here, so the query is lowered to match `searchText`: " Ana "
    // becomes "ana". Rows are hidden, not removed, which keeps list index i equal to `rows` index
    // i.
    const QString query = m_search->text().trimmed().toLower();
    for (int i = 0; i < rows.size(); ++i) {
        m_list->setRowHidden(i, !query.isEmpty() && !rows.at(i).searchText.contains(query));
    }
}

// `m_selecting` lets one selection run at a time, since the payment option path suspends twice and
// the list stays clickable meanwhile.
QCoro::Task<> CaixaPayeePicker::selectUsuario(QJsonObject row) {
    if (m_selecting || m_closed) {
        co_return;
    }
    m_selecting = true;
    const QPointer<CaixaPayeePicker> self(this);
    // Final answer when no payment option is required; otherwise the option picker's result
    // replaces it.
    std::optional<QJsonObject> result = CaixaPaymentPartiesRules::reducedPickerRow(row);
    if (m_requirePaymentOption) {
        const qint64 id = CaixaPaymentPartiesRules::idOf(row.value(u"id"_s)).value_or(0);
        std::optional<QJsonObject> payee;
        try {
            auto fetching = m_dataSource.getUsuarioPagamento(id);
            payee = co_await std::move(fetching);
        } catch (...) {
            // A failed fetch is not fatal: with `payee` empty, the options are taken from the list
            // row itself.
            payee.reset();
        }
        if (!self) {
            co_return;
        }
        const QJsonObject source = payee ? *payee : row;
        auto picking = pickPaymentOptionFromUsuario(this, source, m_dataSource);
        result = co_await std::move(picking);
        if (!self) {
            co_return;
        }
        // Without an option the dialog stays open, and the flag is cleared so that another row can
        // be picked.
        if (!result) {
            m_selecting = false;
            QuarvFeedback::showInfoSnack(this, CaixaPayeePickerTexts::kCadastroSemPixOuConta, 4s);
            co_return;
        }
    }
    // The result is stored before closing, because closing resumes the caller that reads it. The
    // `true` passed to the close call is not the answer.
    m_selecting = false;
    *m_result = result;
    closeQuarvDialog(this, QVariant(true));
}

QCoro::Task<std::optional<QJsonObject>> showUsuarioPagamentoPicker(QWidget *context, SalesLocalDataSource dataSource,
                                                                   bool requirePaymentOption, QString title) {
    auto *picker = new CaixaPayeePicker(std::move(dataSource), requirePaymentOption);
    // Taken before the dialog is shown, while the picker certainly exists. Closing through the
    // cancel or close button never writes to it, so the caller then gets `nullopt`.
    const std::shared_ptr<std::optional<QJsonObject>> result = picker->result();
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = std::move(title),
                                        .content = picker,
                                        .icon = QuarvIcon(QuarvGlyph::personSearch),
                                        .maxWidth = 620,
                                        .maxHeightFactor = 0.88,
                                        .onClose = [picker] { closeQuarvDialog(picker); },
                                        .showClose = true},
                                       {.objectName = u"caixaPayeePickerDialog"_s,
                                        .buttons = {quarvEndingSecondary(CaixaPayeePickerTexts::kCancelar)},
                                        .route = {.barrierDismissible = false}});
    co_await std::move(showing);
    std::optional<QJsonObject> chosen = *result;
    co_return chosen;
}

}  // namespace qv
