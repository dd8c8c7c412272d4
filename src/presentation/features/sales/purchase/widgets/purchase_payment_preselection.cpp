/*
 * Finds the payee to preselect for a purchase and keeps it in step with the supplier on screen. A
 * counterparty name is resolved to a payee id, the payee is fetched and turned into a PixInfo; an
 * order being edited is tried first, through its header fields. The free loaders share one lookup
 * with PurchasePaymentPreselection, which adds state: the destination, its owner, a loading flag
 * and a generation counter. A lookup changes that state when it starts and again when it ends, if
 * its generation is still current, and both changes emit changed().
 */
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QDebug>

namespace qv {

namespace {

// Three outcomes: info set is a destination, both members at their defaults means there is nothing
// to preselect, and unreadable tells the caller to warn the operator.
struct CounterpartyPayee {
    std::optional<PixInfo> info;
    // The client record names a payee that could not be read.
    bool unreadable = false;
};

std::optional<QString> preselectionNonEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Failures of the client search reach the caller.
QCoro::Task<CounterpartyPayee> lookupCounterpartyPayee(QPointer<SalesController> controller, QString name) {
    // An unidentified name ends here, before any request is made, and counts as nothing found
    // rather than as a failure.
    const QString trimmed = name.trimmed();
    if (isUnknownCounterparty(trimmed) || !controller) {
        co_return CounterpartyPayee{};
    }
    auto resolving = controller->resolvePagamentoIdForCounterparty(trimmed);
    const std::optional<qint64> id = co_await std::move(resolving);
    // The controller may have been destroyed while the search was suspended, so the QPointer is
    // tested again before its next use. A missing, zero or negative id means the client record
    // names no payee.
    if (!id || *id <= 0 || !controller) {
        co_return CounterpartyPayee{};
    }
    auto fetching = controller->getUsuarioPagamento(*id);
    const std::optional<QJsonObject> payee = co_await std::move(fetching);
    // The id is known at this point, so an absent or empty record is a payee that could not be
    // read, not a counterparty without one.
    if (!payee || payee->isEmpty()) {
        co_return CounterpartyPayee{.info = std::nullopt, .unreadable = true};
    }
    if (std::optional<PixInfo> built = pixInfoFromCreatedUserPayload(*payee)) {
        if (built->payeeId) {
            co_return CounterpartyPayee{.info = built, .unreadable = false};
        }
        // The built info carries no payee id, so the one just resolved is put in. The key id and
        // the photo fields are cleared with it, so that none of them is passed on next to that id.
        PixInfo copy = *built;
        copy.payeeId = *id;
        copy.pixId.reset();
        copy.photoUrl.reset();
        copy.hasPhoto = false;
        co_return CounterpartyPayee{.info = copy, .unreadable = false};
    }
    const QString display =
        PaymentBeneficiaryRules::formatNameDisplay(pixMapText(*payee, QStringLiteral("nome_completo")));
    // A payee without a displayable name gives nothing, and no warning either, because the record
    // itself was read.
    if (display.isEmpty()) {
        co_return CounterpartyPayee{};
    }
    // The record gave no key or account, but the payee is still known. It is kept under the label
    // for a missing key, so the caller has a payee id to attach a new instrument to.
    PixInfo info;
    info.payeeId = *id;
    info.name = display;
    info.type = pix_type_label::semChave;
    info.phone = preselectionNonEmpty(pixMapText(*payee, QStringLiteral("telefone")));
    info.cpfCnpj = preselectionNonEmpty(pixMapText(*payee, QStringLiteral("cpf_cnpj")));
    co_return CounterpartyPayee{.info = info, .unreadable = false};
}

// The first key that is neither missing nor null wins, even with an empty string: for "nome_pix" =
// "" and "beneficiario" = "Ana" the result is "". With no match the result is null, not undefined.
QJsonValue preselectionFirstPresent(const QJsonObject &header, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = header.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    return QJsonValue();
}

// Wraps the bare value in a one-field object so that it goes through the same text conversion as
// the fields read by name.
QString preselectionTextOf(const QJsonValue &value) {
    QJsonObject holder{{QStringLiteral("v"), value}};
    return pixMapText(holder, QStringLiteral("v"));
}

// The payment fields of an edited order's header in the shape of the saved
// payment data.
QJsonObject savedMapFromOrderHeader(const QJsonObject &header) {
    QJsonObject map;
    // Skips undefined values only. A null from preselectionFirstPresent is therefore stored as
    // null, while a plain field absent from the header stays absent from the map.
    auto put = [&map](const char *key, const QJsonValue &value) {
        if (!value.isUndefined()) {
            map.insert(QLatin1String(key), value);
        }
    };
    put("id", preselectionFirstPresent(header, {"pagamento_id", "pagamentoId"}));
    put("nome_completo", preselectionFirstPresent(header, {"nome_pix", "beneficiario", "nome"}));
    put("chave_pix", preselectionFirstPresent(header, {"chave_pix", "pix"}));
    const QJsonValue keyType = preselectionFirstPresent(header, {"tipo_chave_pix", "pixKeyType"});
    put("tipo_chave_pix", keyType);
    QString kind = pixMapText(header, QStringLiteral("tipo_pagamento")).toLower();
    // Without a stated kind, a key type of "conta bancaria" or any filled bank field makes it
    // "banco": a header with only agencia = "0001" gives "banco". With none of these the kind
    // stays empty and is still written to the map.
    if (kind.isEmpty()) {
        const bool bank = preselectionTextOf(keyType).toLower() == u"conta bancaria" ||
                          !pixMapText(header, QStringLiteral("banco_nome")).isEmpty() ||
                          !pixMapText(header, QStringLiteral("agencia")).isEmpty() ||
                          !pixMapText(header, QStringLiteral("conta")).isEmpty();
        kind = bank ? QStringLiteral("banco") : QString();
    }
    map.insert(QStringLiteral("tipo_pagamento"), kind);
    put("telefone", preselectionFirstPresent(header, {"telefone", "contato_pix", "pix_contato"}));
    for (const char *key : {"cpf_cnpj", "banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"}) {
        put(key, header.value(QLatin1String(key)));
    }
    return map;
}

}  // namespace

QString payeeNotVerifiedMessage(const QString &counterparty) {
    return QStringLiteral("Não foi possível verificar o cadastro de pagamento de ") + counterparty.trimmed() +
           QStringLiteral(".");
}

QCoro::Task<std::optional<PixInfo>> loadPixInfoFromCounterpartyPagamentoId(QPointer<SalesController> controller,
                                                                           QString name) {
    auto looking = lookupCounterpartyPayee(controller, std::move(name));
    const CounterpartyPayee found = co_await std::move(looking);
    co_return found.info;
}

QCoro::Task<std::optional<PixInfo>> loadPixInfoFromPurchaseCounterparty(QPointer<SalesController> controller,
                                                                        SalesState salesState) {
    const QString supplier = salesState.selectedSupplier.value_or(QString()).trimmed();
    if (!isUnknownCounterparty(supplier)) {
        auto looking = loadPixInfoFromCounterpartyPagamentoId(controller, supplier);
        std::optional<PixInfo> info = co_await std::move(looking);
        if (info) {
            co_return info;
        }
    }
    const QString client = salesState.selectedClient.value_or(QString()).trimmed();
    // When client and supplier are the same name the lookup has already come back empty, so it is
    // not repeated. The comparison is on trimmed text and is case sensitive.
    if (!isUnknownCounterparty(client) && client != supplier) {
        auto looking = loadPixInfoFromCounterpartyPagamentoId(controller, client);
        std::optional<PixInfo> info = co_await std::move(looking);
        co_return info;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<PixInfo>> loadPurchasePixBootstrap(QPointer<SalesController> controller,
                                                             SalesState salesState) {
    const QString editing = salesState.editingOrderNumber.value_or(QString()).trimmed();
    if (!editing.isEmpty() && controller) {
        std::optional<PixInfo> fromOrder;
        // A failure to read the order is logged and swallowed, and the counterparties are tried
        // next. A failure in that second step is not caught here.
        try {
            auto fetching = controller->fetchOrderForEditing(editing);
            const std::optional<QJsonObject> order = co_await std::move(fetching);
            const QJsonValue header = order ? order->value(QStringLiteral("header")) : QJsonValue();
            if (header.isObject() && !header.toObject().isEmpty()) {
                fromOrder = pixInfoFromSavedMap(savedMapFromOrderHeader(header.toObject()));
            }
        } catch (...) {
            qWarning() << "pagamento do pedido em edição não lido";
        }
        if (fromOrder) {
            co_return fromOrder;
        }
    }
    auto loading = loadPixInfoFromPurchaseCounterparty(controller, std::move(salesState));
    std::optional<PixInfo> info = co_await std::move(loading);
    co_return info;
}

PurchasePaymentPreselection::PurchasePaymentPreselection(QWidget *host, SalesController *controller,
                                                         QObject *parent)
    : QObject(parent), m_host(host), m_controller(controller) {}

std::optional<PixInfo> PurchasePaymentPreselection::preselectionFor(const std::optional<QString> &supplier) const {
    // The owner is compared in normalised form, so a destination left from another supplier is not
    // handed out even before supplierChanged() has run.
    if (m_loading || !m_preselection || m_owner != SalesController::normalizeCounterparty(supplier)) {
        return std::nullopt;
    }
    return m_preselection;
}

void PurchasePaymentPreselection::applyPixInfoToPurchasePreselection(std::optional<PixInfo> info) {
    if (m_detached) {
        return;
    }
    // Raising the generation is what drops a lookup under way: its answer will no longer match.
    ++m_generation;
    m_loading = false;
    m_unverified.reset();
    m_preselection = std::move(info);
    // The operator's own choice is for the supplier on screen.
    m_owner = m_controller ? SalesController::normalizeCounterparty(m_controller->state().selectedSupplier)
                           : QString();
    Q_EMIT changed();
}

QCoro::Task<> PurchasePaymentPreselection::applyCounterpartyPagamentoPreselection(QString name) {
    // This is a plain function that returns a task, so the state below changes during the call
    // itself. Once detached it returns a task that is already finished, which callers can await as
    // usual.
    if (m_detached) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    // The number is kept by this lookup. If A starts as 1 and B as 2, A's late answer compares 1
    // with 2 and is discarded, whichever finishes first.
    const quint64 generation = ++m_generation;
    m_loading = true;
    // The previous counterparty's payee is not this one's, not even for the
    // time the lookup takes.
    m_preselection.reset();
    m_unverified.reset();
    m_owner = SalesController::normalizeCounterparty(name);
    Q_EMIT changed();
    return runLookup(QPointer<PurchasePaymentPreselection>(this), m_controller, std::move(name), generation);
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after every wait.
QCoro::Task<> PurchasePaymentPreselection::runLookup(QPointer<PurchasePaymentPreselection> self,
                                                     QPointer<SalesController> controller, QString name,
                                                     quint64 generation) {
    CounterpartyPayee found;
    bool failed = false;
    try {
        auto looking = lookupCounterpartyPayee(controller, name);
        found = co_await std::move(looking);
    } catch (...) {
        failed = true;
    }
    // self has to be tested first, as the other two conditions read through it. A stale answer
    // leaves the loading flag alone, since that now belongs to the newer lookup.
    if (!self || self->m_detached || self->m_generation != generation) {
        co_return;
    }
    self->m_loading = false;
    // After a failure found still has its default value, so this leaves no destination.
    self->m_preselection = found.info;
    if (failed || found.unreadable) {
        self->m_unverified = name.trimmed();
        QuarvFeedback::showErrorSnack(self->m_host, payeeNotVerifiedMessage(name));
    } else {
        self->m_unverified.reset();
    }
    Q_EMIT self->changed();
}

// An unidentified supplier leaves the state untouched and emits nothing.
void PurchasePaymentPreselection::start(const std::optional<QString> &supplier) {
    if (!isUnknownCounterparty(supplier)) {
        spawn(applyCounterpartyPagamentoPreselection(supplier.value_or(QString())));
    }
}

// An unidentified current supplier clears the destination even if the previous one was
// unidentified too. Otherwise a change in surrounding spaces alone, "Ana " to "Ana", starts no
// lookup and keeps the operator's choice.
void PurchasePaymentPreselection::supplierChanged(const std::optional<QString> &previous,
                                                  const std::optional<QString> &current) {
    if (isUnknownCounterparty(current)) {
        applyPixInfoToPurchasePreselection(std::nullopt);
        return;
    }
    if (current.value_or(QString()).trimmed() != previous.value_or(QString()).trimmed()) {
        spawn(applyCounterpartyPagamentoPreselection(current.value_or(QString())));
    }
}

// Raises the generation so that a pending answer is discarded, and emits nothing. A destination
// already set stays readable.
void PurchasePaymentPreselection::detach() {
    m_detached = true;
    ++m_generation;
    m_loading = false;
}

}  // namespace qv
