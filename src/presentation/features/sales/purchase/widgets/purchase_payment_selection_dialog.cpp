/*
 * Lets the operator find, create, choose or clear the payee of a purchase, in a dialog opened by a
 * coroutine that waits for the answer. Typing goes through a debouncer into a numbered search
 * whose rows are turned into summaries, stored in the panel and drawn again by one render step.
 * Whatever ends the dialog through the panel writes a shared result object first and closes
 * second, because the waiting coroutine reads that object after the dialog is gone. Each coroutine
 * that touches the panel holds it by a guarded pointer and checks it again after its wait.
 */
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

namespace {

// Counts the summaries that were accepted, not the rows the service sent, so skipped rows do not
// use up the limit.
constexpr int kPaymentSelectionMaxRows = 30;
// Applies to typing alone; Enter, the search button and a retry start the search at once.
constexpr std::chrono::milliseconds kPaymentSelectionDebounce{450};

// Turns empty text into none, so the optional fields are either absent or filled. It does not
// trim, so a text of blanks would still count as filled.
std::optional<QString> selectionNonEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QuarvGlyph rowGlyph(const PixInfo &info) {
    return paymentRowGlyph(isCombinedPaymentKeyType(info.type), info.isBankAccount());
}

}  // namespace

// Picks the first case that fits: a row without a name is dropped, then both main records, then
// the key alone, then the account alone, and last the plain list of keys. The both-records test
// has to come first, or such a payee would be reduced to its key.
std::optional<PixInfo> usuarioPagamentoSearchSummary(const QJsonObject &row) {
    const std::optional<qint64> payeeId = pixMapWholeNumber(row, QStringLiteral("id"));
    const QString name =
        PaymentBeneficiaryRules::formatNameDisplay(pixMapText(row, QStringLiteral("nome_completo")));
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const QJsonValue pix = row.value(QStringLiteral("pix_principal"));
    const QJsonValue conta = row.value(QStringLiteral("conta_principal"));
    // With both records there is no single destination yet, so key and account stay unset and the
    // type alone marks the case. The tap on the row later asks which of the two to use.
    if (pix.isObject() && conta.isObject()) {
        PixInfo info;
        info.payeeId = payeeId;
        info.name = name;
        info.type = pix_type_label::combined;
        info.phone = selectionNonEmpty(pixMapText(row, QStringLiteral("telefone")));
        info.cpfCnpj = selectionNonEmpty(pixMapText(row, QStringLiteral("cpf_cnpj")));
        info.hasPhoto = temFotoUsuarioPagamento(row);
        info.photoUrl = fotoUrlUsuarioPagamento(row);
        return info;
    }
    if (pix.isObject()) {
        return pixInfoFromUsuarioPrincipalPix(row, pix.toObject());
    }
    if (conta.isObject()) {
        return pixInfoFromUsuarioPrincipalConta(row, conta.toObject());
    }
    PixInfo info;
    info.payeeId = payeeId;
    info.name = name;
    // Takes the first entry of a comma-separated list: "111, 222" gives "111", and a missing or
    // empty list gives an empty key, which selects the keyless label below.
    info.key = pixMapText(row, QStringLiteral("chaves_pix")).section(QLatin1Char(','), 0, 0).trimmed();
    if (info.key.isEmpty()) {
        info.type = pix_type_label::semChave;
    } else {
        // The list carries no key types: the key's written form tells, or nothing does.
        info.type = pixTypeLabelForKey(std::nullopt, info.key);
        const QString digits = digitsOnly(info.key);
        // The mask is applied to exactly 11 digits; a phone key of 13 digits, such as one written
        // with a country prefix, keeps its form.
        if (info.type == pix_type_label::celular && digits.size() == 11) {
            info.key = applyPhoneMask(digits);
        }
    }
    info.phone = selectionNonEmpty(pixMapText(row, QStringLiteral("telefone")));
    info.cpfCnpj = selectionNonEmpty(pixMapText(row, QStringLiteral("cpf_cnpj")));
    info.hasPhoto = temFotoUsuarioPagamento(row);
    info.photoUrl = fotoUrlUsuarioPagamento(row);
    return info;
}

// The arguments are taken by value because the coroutine outlives the call that starts it. The
// controller is checked before the wait and not used after it.
QCoro::Task<QList<PixInfo>> searchUsuarioPagamentoOptions(QPointer<SalesController> controller, QString query) {
    if (!controller) {
        co_return QList<PixInfo>{};
    }
    // An exception from the service leaves through the await below, so the caller can tell a
    // failure from an empty list.
    auto searching = controller->searchUsuariosPagamento(query.trimmed());
    const QList<QJsonObject> rows = co_await std::move(searching);
    QList<PixInfo> out;
    QSet<qint64> seen;
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id = pixMapWholeNumber(row, QStringLiteral("id"));
        // Rows without a positive id cannot be compared, so they are all kept: ids 7, 7, none,
        // none give three results when each row has a name.
        const bool usableId = id && *id > 0;
        if (usableId && seen.contains(*id)) {
            continue;
        }
        std::optional<PixInfo> summary = usuarioPagamentoSearchSummary(row);
        if (!summary) {
            continue;
        }
        out.append(*summary);
        // The id is recorded after the summary succeeded. A nameless row with id 7 therefore does
        // not hide a later, complete row with the same id.
        if (usableId) {
            seen.insert(*id);
        }
        // The list grows by one per pass, so testing for equality right after the append stops it
        // at exactly 30.
        if (out.size() == kPaymentSelectionMaxRows) {
            break;
        }
    }
    co_return out;
}

// Gives a record in every case, so a successful creation can close the dialog even when the
// payload yields no key or account.
PixInfo pixInfoForCreatedPayee(const QJsonObject &payee) {
    if (std::optional<PixInfo> built = pixInfoFromCreatedUserPayload(payee)) {
        return *built;
    }
    PixInfo info;
    info.payeeId = pixMapWholeNumber(payee, QStringLiteral("id"));
    info.name = PaymentBeneficiaryRules::formatNameDisplay(pixMapText(payee, QStringLiteral("nome_completo")));
    if (info.name.isEmpty()) {
        // The name is shown in the message after the choice, so it must not be left empty.
        info.name = kPaymentCreatedFallbackName;
    }
    info.type = pix_type_label::semChave;
    info.phone = selectionNonEmpty(pixMapText(payee, QStringLiteral("telefone")));
    info.cpfCnpj = selectionNonEmpty(pixMapText(payee, QStringLiteral("cpf_cnpj")));
    return info;
}

// The combined type is tested first because its summary carries neither key nor account, and the
// later branches would show just the type label.
QString paymentSelectionRowSubtitle(const PixInfo &info) {
    if (isCombinedPaymentKeyType(info.type)) {
        return kPaymentSelectionCombinedHint;
    }
    if (info.isBankAccount()) {
        QStringList parts;
        // Absent or blank values are left out together with their prefix: no document, bank "X"
        // and account "123" give "Banco: X · Conta: 123".
        const auto add = [&parts](const QString &prefix, const std::optional<QString> &value) {
            if (value && !value->trimmed().isEmpty()) {
                parts.append(prefix + *value);
            }
        };
        add(QStringLiteral("CPF/CNPJ: "), info.cpfCnpj);
        add(QStringLiteral("Banco: "), info.bankName);
        add(QStringLiteral("Conta: "), info.account);
        return parts.join(QStringLiteral(" · "));
    }
    // Without a key there is nothing to put after the colon, so the type label stands alone.
    if (info.key.isEmpty()) {
        return info.type;
    }
    return info.type + QStringLiteral(": ") + info.key;
}

// ---- the panel --------------------------------------------------------------

PurchasePaymentSelectionPanel::PurchasePaymentSelectionPanel(QPointer<SalesController> controller,
                                                             std::optional<PixInfo> preselection,
                                                             std::shared_ptr<PurchasePaymentSelectionResult> result,
                                                             QWidget *parent)
    : QWidget(parent),
      m_controller(std::move(controller)),
      m_preselection(std::move(preselection)),
      m_result(std::move(result)) {
    setObjectName(QStringLiteral("purchasePaymentSelectionPanel"));
    m_debouncer = new SearchDebouncer(kPaymentSelectionDebounce, this);
    m_text = m_preselection ? m_preselection->name.trimmed() : QString();
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    if (m_preselection) {
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("paymentPreselectionBox"));
        box->setFrameShape(QFrame::StyledPanel);
        auto *row = new QHBoxLayout(box);
        auto *icon = new QLabel(box);
        const QuarvGlyph glyph = m_preselection->isBankAccount() ? QuarvGlyph::business : QuarvGlyph::qrCode;
        icon->setPixmap(QuarvIcon(glyph).pixmap(24, colors.primary, devicePixelRatioF()));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        for (const QString &text :
             {kPaymentSelectionPreselectedCaption, m_preselection->name, pixInfoSummaryLine(*m_preselection)}) {
            auto *label = new QLabel(text, box);
            // Names and keys are data, so the label must not read markup in them as rich text.
            label->setTextFormat(Qt::PlainText);
            texts->addWidget(label);
        }
        row->addLayout(texts, 1);
        layout->addWidget(box);
    }

    auto *label = new QLabel(kPaymentSelectionSearchLabel, this);
    layout->addWidget(label);
    auto *fieldRow = new QHBoxLayout;
    auto *personIcon = new QLabel(this);
    personIcon->setPixmap(QuarvIcon(QuarvGlyph::person).pixmap(20, colors.onSurfaceVariant, devicePixelRatioF()));
    fieldRow->addWidget(personIcon);
    m_field = new QLineEdit(m_text, this);
    m_field->setObjectName(QStringLiteral("paymentSelectionSearchField"));
    m_field->setPlaceholderText(kPaymentSelectionSearchHint);
    fieldRow->addWidget(m_field, 1);
    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("paymentSelectionSearchButton"));
    m_searchButton->setToolTip(QStringLiteral("Buscar"));
    m_searchButton->setIcon(QIcon(QuarvIcon(QuarvGlyph::search).pixmap(20, colors.primary, devicePixelRatioF())));
    fieldRow->addWidget(m_searchButton);
    layout->addLayout(fieldRow);
    label->setBuddy(m_field);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("paymentSelectionProgress"));
    // An equal minimum and maximum of zero makes Qt show a busy bar without a percentage, as the
    // length of a search is unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    layout->addWidget(m_progress);

    // The results live in their own container, which render() empties and fills again. The search
    // field stays outside it and so keeps its focus, cursor and text across searches.
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);

    // This signal fires for the user's edits and not for setText(), so text set by code starts no
    // search.
    connect(m_field, &QLineEdit::textEdited, this, &PurchasePaymentSelectionPanel::textEdited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { runQuickSearch(m_field->text()); });
    connect(m_searchButton, &QToolButton::clicked, this, [this] { runQuickSearch(m_field->text()); });
    if (!m_preselection) {
        m_field->setFocus();
    }
    // Comes last because render() uses the progress bar and the body layout created above.
    render();
}

PurchasePaymentSelectionPanel::~PurchasePaymentSelectionPanel() { dispose(); }

// The order of the tests decides which state wins. Loading hides an earlier outcome, and results
// come before the failure flag, which is consistent because a failed search stores an empty list.
PurchasePaymentSelectionPanel::Phase PurchasePaymentSelectionPanel::phase() const {
    if (m_closing) {
        return Phase::idle;
    }
    if (m_loading) {
        return Phase::loading;
    }
    if (!m_results.isEmpty()) {
        return Phase::listed;
    }
    if (m_failed) {
        return Phase::failed;
    }
    return m_text.trimmed().isEmpty() ? Phase::idle : Phase::notFound;
}

void PurchasePaymentSelectionPanel::textEdited(const QString &text) {
    // Stored at once, before the delay, so a retry pressed in the meantime searches the latest
    // text.
    m_text = text;
    if (m_disposed) {
        return;
    }
    // The delayed call may run after the panel is gone, so it holds a guarded pointer instead of
    // this.
    QPointer<PurchasePaymentSelectionPanel> self(this);
    m_debouncer->run([self, text] {
        if (self) {
            self->runQuickSearch(text);
        }
    });
}

// Shared by the debouncer, Enter, the search button and the retry. Once the panel is closing or
// disposed it does nothing.
void PurchasePaymentSelectionPanel::runQuickSearch(const QString &text) {
    if (m_closing || m_disposed) {
        return;
    }
    const QString query = text.trimmed();
    m_text = text;
    // Raised even for an empty query, so that an answer still on its way is discarded. If "an" is
    // search 1 and "ana" is search 2, a late answer to 1 no longer matches and cannot replace the
    // newer list.
    const quint64 sequence = ++m_sequence;
    m_failed = false;
    if (query.isEmpty()) {
        m_results.clear();
        m_loading = false;
        render();
        return;
    }
    m_loading = true;
    // The previous results are not cleared here, so an earlier list stays visible under the busy
    // bar until the new answer lands.
    render();
    spawn(search(QPointer<PurchasePaymentSelectionPanel>(this), query, sequence));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> PurchasePaymentSelectionPanel::search(QPointer<PurchasePaymentSelectionPanel> self, QString text,
                                                    quint64 sequence) {
    QList<PixInfo> found;
    bool failed = false;
    try {
        // The panel can be used unchecked here because a QCoro task runs at once up to its first
        // wait, while the caller still exists.
        auto searching = searchUsuarioPagamentoOptions(self->m_controller, text);
        found = co_await std::move(searching);
    } catch (...) {
        // Every exception ends here as a flag, so the code below still runs and takes the panel
        // out of its loading state.
        failed = true;
    }
    // The pointer must be tested first, since the other conditions read the panel. A stale answer
    // leaves the loading flag alone, because that flag now belongs to the newer search.
    if (!self || self->m_disposed || self->m_closing || self->m_sequence != sequence) {
        co_return;
    }
    // After a failure this list is empty, which clears the old results and lets phase() reach the
    // failed state.
    self->m_results = found;
    self->m_failed = failed;
    self->m_loading = false;
    self->render();
}

void PurchasePaymentSelectionPanel::createPayment() {
    if (m_closing || m_disposed) {
        return;
    }
    m_field->clearFocus();
    spawn(create(QPointer<PurchasePaymentSelectionPanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> PurchasePaymentSelectionPanel::create(QPointer<PurchasePaymentSelectionPanel> self) {
    // The shared pointer lives in the coroutine and keeps the forms object alive for the whole
    // wait.
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto creating = forms->quickCreatePayee(self);
    const std::optional<QJsonObject> created = co_await std::move(creating);
    // A creation that gives no payee leaves the dialog open with its search unchanged.
    if (!created || !self || self->m_disposed || self->m_closing) {
        co_return;
    }
    // Blocks new searches and creations from here on. closeWith() tests the disposed flag and not
    // this one, so it still goes through.
    self->m_closing = true;
    self->m_field->clearFocus();
    self->closeWith({.info = pixInfoForCreatedPayee(*created), .changed = true});
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> PurchasePaymentSelectionPanel::choose(QPointer<PurchasePaymentSelectionPanel> self, PixInfo summary) {
    auto asking = askPaymentOptionForUser(self, self->m_controller, summary, true);
    const std::optional<PixInfo> chosen = co_await std::move(asking);
    // No answer to the prompt returns to the list, where another row can be tapped.
    if (!chosen || !self || self->m_disposed || self->m_closing) {
        co_return;
    }
    self->closeWith({.info = chosen, .changed = true});
}

// Works once: the first call disposes the panel, and later calls return before they could
// overwrite the result. The result is written before the close so that the waiting coroutine finds
// it, and disposing first keeps a late search from redrawing a closing dialog.
void PurchasePaymentSelectionPanel::closeWith(PurchasePaymentSelectionResult result) {
    if (m_disposed) {
        return;
    }
    *m_result = std::move(result);
    dispose();
    closeQuarvDialog(this, QVariant(true));
}

// May run several times: from closeWith(), after the dialog has returned and from the destructor.
void PurchasePaymentSelectionPanel::dispose() {
    m_disposed = true;
    if (m_debouncer) {
        m_debouncer->dispose();
    }
}

void PurchasePaymentSelectionPanel::render() {
    m_progress->setVisible(m_loading);
    // Taking an item out of the layout hands over the item but not its widget, so both are
    // released. The widget is deleted later because render() can run inside a signal of that very
    // widget, as when the retry of the error page starts a search.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    const Phase shown = phase();
    if (shown == Phase::failed) {
        auto *failed = new QuarvStatusPage(QuarvStatusPage::State::error,
                                           {.messageObjectName = QStringLiteral("paymentSelectionFailed"),
                                            .message = kPaymentSelectionSearchFailed,
                                            .centreColumn = false,
                                            .margins = QMargins()},
                                           m_body);
        connect(failed, &QuarvStatusPage::retryRequested, this, [this] { runQuickSearch(m_text); });
        m_bodyLayout->addWidget(failed);
        return;
    }
    if (shown == Phase::notFound) {
        m_bodyLayout->addWidget(paymentListCentredText(kPaymentSelectionNotFound, m_body));
        auto *novo = new QPushButton(QStringLiteral("Novo"), m_body);
        novo->setObjectName(QStringLiteral("paymentSelectionBodyNew"));
        novo->setIcon(
            QIcon(QuarvIcon(QuarvGlyph::wallet).pixmap(18, AppColors::current().primary, devicePixelRatioF())));
        connect(novo, &QPushButton::clicked, this, &PurchasePaymentSelectionPanel::createPayment);
        m_bodyLayout->addWidget(novo, 0, Qt::AlignHCenter);
        return;
    }
    // Besides the idle state, this covers a first search still running: with no earlier list to
    // keep, the hint stays under the busy bar.
    if (m_results.isEmpty()) {
        m_bodyLayout->addWidget(paymentListCentredText(kPaymentSelectionIdleHint, m_body));
        return;
    }
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const PixInfo &info : m_results) {
        auto *row = new PurchasePaymentRow(
            {.icon = rowGlyph(info), .title = info.name, .subtitle = paymentSelectionRowSubtitle(info)}, list);
        // The summary is captured by value, since the stored list it comes from is replaced when
        // another search lands.
        connect(row, &PurchasePaymentRow::chosen, this, [this, info] {
            m_field->clearFocus();
            spawn(choose(QPointer<PurchasePaymentSelectionPanel>(this), info));
        });
        rows->addWidget(row);
    }
    // Takes up the spare height so that a short list stays at the top.
    rows->addStretch(1);
    scroll->setWidget(list);
    m_bodyLayout->addWidget(scroll);
}

// ---- showing ----------------------------------------------------------------

QCoro::Task<PurchasePaymentSelectionResult> showPurchasePaymentSelectionDialog(
    QWidget *context, QPointer<SalesController> controller, std::optional<PixInfo> preselection) {
    // Shared with the panel so that the answer outlives it. Its default value means nothing to
    // change, which is what the caller gets if the dialog ends without closeWith().
    auto result = std::make_shared<PurchasePaymentSelectionResult>();
    // Must be read before the preselection is moved into the panel.
    const bool hasPreselection = preselection.has_value();
    auto *panel = new PurchasePaymentSelectionPanel(controller, std::move(preselection), result);
    QList<QWidget *> actions;
    auto *novo = new QuarvDialogPrimaryButton({.label = QStringLiteral("Novo"),
                                               .onPressed = [panel] { panel->createPayment(); },
                                               .icon = QuarvIcon(QuarvGlyph::wallet)});
    novo->setObjectName(QStringLiteral("paymentSelectionNew"));
    actions.append(novo);
    // Clearing is offered just when there is a preselection to clear. It reports a change without
    // a payee, unlike the close button, which reports no change.
    if (hasPreselection) {
        actions.append(new QuarvDialogSecondaryButton(
            {.label = QStringLiteral("Limpar seleção"),
             .onPressed = [panel] { panel->closeWith(PurchasePaymentSelectionResult::clear()); }}));
    }
    actions.append(new QuarvDialogSecondaryButton(
        {.label = QStringLiteral("Fechar"),
         .onPressed = [panel] { panel->closeWith(PurchasePaymentSelectionResult::nothingToChange()); }}));
    // The panel may already be deleted when the wait below ends, so it is reached through this
    // guard afterwards.
    const QPointer<PurchasePaymentSelectionPanel> guard(panel);
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::purchase,
         .title = kPaymentSelectionTitle,
         .content = panel,
         .actions = actions,
         .icon = QuarvIcon(QuarvGlyph::wallet),
         .maxWidth = 520,
         .maxHeightFactor = 0.78},
        {.objectName = QStringLiteral("purchasePaymentSelectionDialog"), .route = {.barrierDismissible = false}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    // The dialog's own return value is not needed; the answer travels through the shared result.
    Q_UNUSED(closed);
    if (guard) {
        guard->dispose();
    }
    co_return PurchasePaymentSelectionResult(*result);
}

QCoro::Task<> selectPurchasePaymentBeforeFinalize(QWidget *host, QPointer<SalesController> controller,
                                                  QPointer<PurchasePaymentPreselection> preselection) {
    // Both the host and the preselection may vanish while the dialog is open, so both are tested
    // again before the answer is applied.
    const QPointer<QWidget> alive(host);
    std::optional<PixInfo> current = preselection ? preselection->preselection() : std::nullopt;
    auto showing = showPurchasePaymentSelectionDialog(host, controller, std::move(current));
    const PurchasePaymentSelectionResult result = co_await std::move(showing);
    if (!alive || !preselection || !result.changed) {
        co_return;
    }
    // An empty record is passed on as well: together with the changed flag it means that the
    // preselection is to be removed.
    preselection->applyPixInfoToPurchasePreselection(result.info);
    if (!result.info) {
        QuarvFeedback::showInfoSnack(alive, kPaymentPreselectionRemoved);
    } else {
        QuarvFeedback::showInfoSnack(alive, QStringLiteral("Pagamento pré-selecionado: ") + result.info->name +
                                                QStringLiteral("."));
    }
}

}  // namespace qv
