/*
 * Asks the operator to confirm an offline purchase and reports the payee chosen for it.
 * showOfflineFinalizePurchaseDialog gathers the inputs, builds the panel and shares an initially
 * empty result holder with it, then waits for the dialog to close. The panel keeps the selected
 * payee and an inline message as its state and redraws both through refresh. Its picker,
 * registration and confirmation steps are static coroutines holding a QPointer to the panel,
 * because the panel may be destroyed while they wait. Only a "yes" in the confirmation fills the
 * holder, so every other way out gives the caller nothing.
 */
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"

#include "core/async/spawn.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_shared.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qv {
namespace {

using OfflineFinalizeTexts = OfflineFinalizePurchaseDialogTexts;

// Everything the panel needs, collected before it is built so that it reads no settings itself. An
// unset listPayees counts as an empty payee list.
struct OfflineFinalizeDialogInputs {
    std::optional<OfflinePagamentoRecord> currentPayment;
    int itemCount = 0;
    QString orderLabel;
    double total = 0;
    bool restricted = false;
    qint64 supplierId = 0;
    QString supplierName;
    bool requirePayee = false;
    std::function<QList<OfflinePagamentoRecord>()> listPayees;
};

// A wrapping label whose text can be selected with the mouse. An empty name leaves the object name
// unset, as for the payment heading.
QLabel *offlineFinalizeLabel(const QString &text, QWidget *parent, const QString &name = {}) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

// The dialog's content and its state while it is open.
class OfflineFinalizePanel : public QWidget {
public:
    // m_selected is read from m_inputs and not from the parameter, which has been moved from by
    // then. This depends on m_inputs being declared before m_selected, since members are
    // initialised in declaration order.
    OfflineFinalizePanel(OfflineFinalizeDialogInputs inputs, std::shared_ptr<std::optional<OfflineFinalizePurchaseDialogResult>> result)
        : m_inputs(std::move(inputs)), m_result(std::move(result)), m_selected(m_inputs.currentPayment) {
        setObjectName(QStringLiteral("offlineFinalizePanel"));
        setMinimumWidth(480);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);

        auto *summary = new QFrame(this);
        summary->setObjectName(QStringLiteral("offlineFinalizeSummary"));
        summary->setFrameShape(QFrame::StyledPanel);
        auto *summaryLayout = new QVBoxLayout(summary);
        auto *label = offlineFinalizeLabel(m_inputs.orderLabel, summary, QStringLiteral("offlineFinalizeOrderLabel"));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        summaryLayout->addWidget(label);
        summaryLayout->addWidget(offlineFinalizeLabel(QStringLiteral("Fornecedor: ") + m_inputs.supplierName, summary,
                                           QStringLiteral("offlineFinalizeSupplier")));
        QString items = QStringLiteral("Itens: ") + QString::number(m_inputs.itemCount);
        // Restricted mode leaves the total out and keeps the count: 3 items give "Itens: 3",
        // otherwise "Itens: 3 · Total: " and the formatted amount.
        if (!m_inputs.restricted) {
            items += QStringLiteral(" · Total: ") + formatCouponCurrency(m_inputs.total);
        }
        summaryLayout->addWidget(offlineFinalizeLabel(items, summary, QStringLiteral("offlineFinalizeItems")));
        layout->addWidget(summary);

        auto *heading = offlineFinalizeLabel(OfflineFinalizeTexts::kPaymentHeading, this);
        heading->setFont(bold);
        layout->addWidget(heading);

        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("offlineFinalizePayeeCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto *cardLayout = new QVBoxLayout(card);
        m_payeeLabel = offlineFinalizeLabel(QString(), card, QStringLiteral("offlineFinalizePayee"));
        cardLayout->addWidget(m_payeeLabel);
        auto *buttons = new QHBoxLayout;
        auto *select = new QPushButton(OfflineFinalizeTexts::kSelect, card);
        select->setObjectName(QStringLiteral("offlineFinalizeSelectPayee"));
        auto *registration = new QPushButton(OfflineFinalizeTexts::kRegister, card);
        registration->setObjectName(QStringLiteral("offlineFinalizeRegisterPayee"));
        buttons->addWidget(select);
        buttons->addWidget(registration);
        cardLayout->addLayout(buttons);
        layout->addWidget(card);

        if (m_inputs.requirePayee) {
            auto *required = offlineFinalizeLabel(OfflineFinalizeTexts::kRequired, this, QStringLiteral("offlineFinalizeRequired"));
            layout->addWidget(required);
        }
        // Created empty; the refresh at the end of the constructor hides it until there is a
        // message to show.
        m_message = offlineFinalizeLabel(QString(), this, QStringLiteral("offlineFinalizeMessage"));
        QFont italic = m_message->font();
        italic.setItalic(true);
        m_message->setFont(italic);
        layout->addWidget(m_message);

        // Read once here and kept in m_payees. The picker works from this copy, which is read
        // again only after the registration screen closes.
        m_payees = m_inputs.listPayees ? m_inputs.listPayees() : QList<OfflinePagamentoRecord>();
        // The QPointer is passed as an argument and so is kept in the coroutine's own frame. A
        // capture of this alone would dangle if the panel went away during the wait.
        connect(select, &QPushButton::clicked, this, [this] { spawn(selectPayee(QPointer(this))); });
        connect(registration, &QPushButton::clicked, this, [this] { spawn(openRegistration(QPointer(this))); });
        refresh();
    }

    void finalize() { spawn(confirm(QPointer(this))); }
    // Closes without touching m_result, so the caller finds the holder still empty.
    void cancel() { closeQuarvDialog(this); }

private:
    // Brings both labels in line with m_selected and m_inlineMessage. Code that changes either
    // member has to end here, directly or through setMessage.
    void refresh() {
        m_payeeLabel->setText(m_selected ? offlinePayeeLabel(*m_selected) : OfflineFinalizeTexts::kNoPayee);
        m_message->setText(m_inlineMessage.value_or(QString()));
        m_message->setVisible(m_inlineMessage.has_value());
    }

    void setMessage(std::optional<QString> message) {
        m_inlineMessage = std::move(message);
        refresh();
    }

    // QCoro tasks run at once up to their first suspension, and a click on the panel starts this
    // one, so self is used unchecked until the co_await and must be checked after it.
    static QCoro::Task<> selectPayee(QPointer<OfflineFinalizePanel> self) {
        if (self->m_payees.isEmpty()) {
            self->setMessage(OfflineFinalizeTexts::kNoLocalPayees);
            co_return;
        }
        const QList<OfflinePagamentoRecord> payees = self->m_payees;
        SelectionDialogOptions<OfflinePagamentoRecord> options;
        options.itemLabel = [](const OfflinePagamentoRecord &record) { return offlinePayeeLabel(record); };
        options.pageSize = 50;
        // Wraps the records already in memory as the task the picker expects. The list is taken by
        // value, so it lives in the coroutine's frame and does not depend on the panel.
        auto list = [](QList<OfflinePagamentoRecord> records) -> QCoro::Task<QList<OfflinePagamentoRecord>> {
            co_return records;
        };
        auto picking = showSelectionDialog<OfflinePagamentoRecord>(self, list(payees), OfflineFinalizeTexts::kSelectTitle,
                                                                   std::move(options));
        const std::optional<OfflinePagamentoRecord> picked = co_await std::move(picking);
        // Leaving the picker without a choice keeps the earlier selection and any message as they
        // were.
        if (!self || !picked) {
            co_return;
        }
        self->m_selected = picked;
        // Clearing the message also refreshes, which is what puts the newly picked payee in the
        // card.
        self->setMessage(std::nullopt);
    }

    // The registration screen for the purchase's supplier: the list is read
    // again when it closes, and the payee it picked becomes the selected one.
    static QCoro::Task<> openRegistration(QPointer<OfflineFinalizePanel> self) {
        auto opening = openOfflinePaymentCadastroScreen(self, std::optional<qint64>(self->m_inputs.supplierId));
        const std::optional<OfflinePagamentoRecord> picked = co_await std::move(opening);
        if (!self) {
            co_return;
        }
        // Done even when nothing was picked, because records may have changed on that screen. It
        // has to come before the search below, which looks through the new list.
        self->reloadPayees();
        if (picked) {
            std::optional<OfflinePagamentoRecord> listed;
            for (const OfflinePagamentoRecord &record : std::as_const(self->m_payees)) {
                if (record.id == picked->id) {
                    listed = record;
                    break;
                }
            }
            // The list's own record is preferred to the one handed back. A picked id that is not
            // in the list still becomes the selection, using the returned record.
            self->m_selected = listed ? listed : picked;
            self->setMessage(std::nullopt);
        }
    }

    // Reads the list again and matches the selection to it by id. With payee 5 selected, a new
    // list holding 5 brings in its current data, while a list of only 3 and 4 clears the
    // selection.
    void reloadPayees() {
        m_payees = m_inputs.listPayees ? m_inputs.listPayees() : QList<OfflinePagamentoRecord>();
        if (m_selected) {
            std::optional<OfflinePagamentoRecord> same;
            for (const OfflinePagamentoRecord &record : m_payees) {
                if (record.id == m_selected->id) {
                    same = record;
                    break;
                }
            }
            // Assigned even when no match was found, so an id missing from the new list leaves no
            // payee selected.
            m_selected = same;
        }
        refresh();
    }

    // Checks the payee rule, asks for confirmation, and only then stores the result and closes. A
    // refusal at either step leaves the dialog open with the selection intact.
    static QCoro::Task<> confirm(QPointer<OfflineFinalizePanel> self) {
        // A second press of the finalize button while the question is open ends here, so there is
        // one question at a time.
        if (self->m_confirming) {
            co_return;
        }
        // A selected payee is not enough when one is required: it must also have payment data.
        // When none is required, the purchase can go on with no payee at all.
        const bool hasData = self->m_selected && self->m_selected->hasPaymentData();
        if (self->m_inputs.requirePayee && !hasData) {
            self->setMessage(OfflineFinalizeTexts::kPayeeMissing);
            co_return;
        }
        // Set only after the payee check, so a refusal for a missing payee does not block the next
        // attempt.
        self->m_confirming = true;
        auto asking = showConfirmActionDialog(
            self, OfflineFinalizeTexts::kConfirmTitle,
            offlineFinalizeConfirmMessage(self->m_inputs.orderLabel, self->m_inputs.supplierName, self->m_inputs.total,
                                          self->m_inputs.restricted),
            OfflineFinalizeTexts::kConfirm, QuarvConfirmActionOptions{.cancelLabel = OfflineFinalizeTexts::kNo});
        const bool yes = co_await std::move(asking);
        // The flag below belongs to the panel, so this check has to come before it is reset.
        if (!self) {
            co_return;
        }
        // Reset for both answers; after a "no" the operator can change the payee and finalize
        // again.
        self->m_confirming = false;
        if (!yes) {
            co_return;
        }
        *self->m_result = OfflineFinalizePurchaseDialogResult{.confirmed = true, .payment = self->m_selected};
        // The result is stored before this call because closing lets the waiting caller go on and
        // read the holder.
        closeQuarvDialog(self, QVariant(true));
    }

    OfflineFinalizeDialogInputs m_inputs;
    // Shared with the coroutine that opened the dialog, so the result can still be read after the
    // panel is destroyed.
    std::shared_ptr<std::optional<OfflineFinalizePurchaseDialogResult>> m_result;
    std::optional<OfflinePagamentoRecord> m_selected;
    QList<OfflinePagamentoRecord> m_payees;
    std::optional<QString> m_inlineMessage;
    QLabel *m_payeeLabel = nullptr;
    QLabel *m_message = nullptr;
    bool m_confirming = false;
};

}  // namespace

QString offlinePayeeLabel(const OfflinePagamentoRecord &record) {
    return record.nomeCompleto + QStringLiteral(" · ") + record.displaySubtitle();
}

QString offlineFinalizeConfirmMessage(const QString &orderLabel, const QString &supplierName, double total,
                                      bool restricted) {
    QString message = QStringLiteral("Deseja finalizar a compra ") + orderLabel + QStringLiteral("?\n\nFornecedor: ") +
                      supplierName;
    // The total is passed in restricted mode too; it is kept out of the question here, as it is
    // kept out of the summary in the panel.
    if (!restricted) {
        message += QStringLiteral("\nTotal: ") + formatCouponCurrency(total);
    }
    return message;
}

// Strings, payment and options are taken by value because the coroutine may suspend before it uses
// them, when a caller's temporaries would be gone.
QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>> showOfflineFinalizePurchaseDialog(
    QWidget *context, std::optional<OfflinePagamentoRecord> currentPayment, int itemCount, QString orderLabel,
    OfflinePagamentoService *pagamentoService, double total, bool restricted, qint64 supplierId, QString supplierName,
    OfflineFinalizePurchaseDialogOptions options) {
    OfflineFinalizeDialogInputs inputs;
    inputs.currentPayment = std::move(currentPayment);
    inputs.itemCount = itemCount;
    inputs.orderLabel = std::move(orderLabel);
    inputs.total = total;
    inputs.restricted = restricted;
    inputs.supplierId = supplierId;
    inputs.supplierName = std::move(supplierName);
    // Tests whether the option is set, not its value: an explicit false turns the requirement off
    // without reading the setting.
    if (options.requirePayee) {
        inputs.requirePayee = *options.requirePayee;
    } else {
        inputs.requirePayee = co_await CouponPreferences::getRequirePixOnPurchaseFinalize();
    }
    if (options.listPayees) {
        inputs.listPayees = std::move(options.listPayees);
    } else {
        // The caller's service gets a deleter that does nothing, so it stays the caller's and must
        // live as long as the panel may read the list. Without one, a new service is made and
        // owned through the pointer.
        auto service = pagamentoService ? std::shared_ptr<OfflinePagamentoService>(pagamentoService, [](auto *) {})
                                        : std::make_shared<OfflinePagamentoService>();
        // Capturing the pointer by value keeps a service made here alive as long as the panel
        // holds this function.
        inputs.listPayees = [service] { return service->listLocal(); };
    }

    auto result = std::make_shared<std::optional<OfflineFinalizePurchaseDialogResult>>();
    auto *panel = new OfflineFinalizePanel(std::move(inputs), result);
    QuarvEndingButton cancel{.kind = QuarvEndingButton::Kind::primary,
                             .label = OfflineFinalizeTexts::kCancel,
                             .objectName = QStringLiteral("offlineFinalizeCancel"),
                             .destructive = true};
    // Both button handlers hold the bare panel pointer, so the panel has to exist for as long as
    // the buttons can be pressed.
    cancel.onPressed = [panel](QWidget *) { panel->cancel(); };
    QuarvEndingButton finalize{.kind = QuarvEndingButton::Kind::primary,
                               .label = OfflineFinalizeTexts::kFinalize,
                               .objectName = QStringLiteral("offlineFinalizeConfirm")};
    finalize.onPressed = [panel](QWidget *) { panel->finalize(); };
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::purchase,
                                        .title = OfflineFinalizeTexts::kTitle,
                                        .content = panel,
                                        .maxWidth = 560,
                                        .fitContent = true},
                                       {.objectName = QStringLiteral("offlineFinalizePurchaseDialog"),
                                        .buttons = {cancel, finalize},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    if (!closed) {
        co_return std::nullopt;
    }
    // The holder decides the answer, not the value the dialog closed with; it is filled only after
    // a confirmed question.
    co_return std::optional<OfflineFinalizePurchaseDialogResult>(*result);
}

}  // namespace qv
