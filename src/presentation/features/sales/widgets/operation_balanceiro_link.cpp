/*
 * Ties an operation to a weighing code: the button opens the dialog, and its answer either unlinks
 * or starts an import whose result becomes the link. m_codigo is written only in setCodigo(),
 * which keeps the button in step with it; storing the code under the preference key is a separate
 * step taken by clear() and importCodigo(). The coroutines can outlast this object, so each makes
 * a QPointer to it before its first suspension and tests that before using members again.
 */
#include "presentation/features/sales/widgets/operation_balanceiro_link.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/balanceiro_codigo_vinculo_dialog.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QApplication>
#include <QWidget>

namespace qv {

QString operationBalanceiroAlreadyLinkedText(const QString &codigo) {
    return QStringLiteral("O código ") + codigo + QStringLiteral(" já está vinculado; suas pesagens já estão nos itens.");
}

OperationBalanceiroLink::OperationBalanceiroLink(SalesController *controller, QWidget *section, QColor accent,
                                                 QString preferenceKey, OperationBalanceiroLinkHooks hooks)
    : QObject(section),
      m_controller(controller),
      m_section(section),
      m_preferenceKey(std::move(preferenceKey)),
      m_hooks(std::move(hooks)) {
    m_button = new BalanceiroVinculoButton(accent, section);
    const QPointer<OperationBalanceiroLink> self(this);
    m_button->setTapAction([self] {
        // The button belongs to the section, not to this object, so a tap has to check that the
        // link still exists.
        if (self) {
            spawn(self->showCodeDialog());
        }
    });
}

void OperationBalanceiroLink::setCodigo(std::optional<QString> codigo) {
    // A blank code such as "  " counts as no link. Other codes are kept as given, with their case
    // and outer spaces, which is why importCodigo() normalises both sides before comparing.
    if (codigo && codigo->trimmed().isEmpty()) {
        codigo.reset();
    }
    m_codigo = std::move(codigo);
    m_button->setCodigo(m_codigo);
}

void OperationBalanceiroLink::clear() {
    setCodigo(std::nullopt);
    // Clearing the member alone would let the next restore() find the old code again.
    persistirCodigoBalanceiro(m_preferenceKey, std::nullopt);
}

void OperationBalanceiroLink::say(const QString &text) const {
    if (m_section) {
        QuarvFeedback::showInfoSnack(m_section, text);
    }
}

std::function<QCoro::Task<QStringList>()> OperationBalanceiroLink::counterpartyNames() const {
    // The kind is read when the function is made, not when it is called. The closure holds the
    // controller's QPointer instead of this, so it stays callable after the link is gone and then
    // yields an empty list.
    const auto fetch = m_hooks.importacao.tipo == BalanceiroPedidoTipo::compra ? &SalesController::fetchSuppliers
                                                                                 : &SalesController::fetchClients;
    return [controller = m_controller, fetch]() -> QCoro::Task<QStringList> {
        if (!controller) {
            co_return QStringList();
        }
        // The captures live in the closure, not in the coroutine frame, so they are read before
        // the first suspension; after it the closure may no longer exist.
        auto names = (controller.data()->*fetch)();
        co_return co_await std::move(names);
    };
}

std::function<void(QString)> OperationBalanceiroLink::selectCounterparty() const {
    const auto select = m_hooks.importacao.tipo == BalanceiroPedidoTipo::compra ? &SalesController::selectSupplier
                                                                                  : &SalesController::selectClient;
    return [controller = m_controller, select](QString name) {
        if (controller) {
            (controller.data()->*select)(std::move(name));
        }
    };
}

QCoro::Task<> OperationBalanceiroLink::restore() {
    const QPointer<OperationBalanceiroLink> self(this);
    if (!m_controller) {
        co_return;
    }
    // Raised only after the controller check, so that the early return cannot leave it set.
    m_restoring = true;
    try {
        auto restoring = restaurarCodigoBalanceiroPersistido(
            SalesLocalDataSource(), counterpartyNames(),
            [self](std::optional<QString> codigo) {
                if (self) {
                    self->setCodigo(std::move(codigo));
                }
            },
            m_preferenceKey, selectCounterparty());
        co_await std::move(restoring);
    } catch (...) {
        // A link that cannot be restored now is simply not shown.
    }
    // Reached after a failure as well, because the handler above swallows it; otherwise
    // isRestoring() would stay true.
    if (self) {
        self->m_restoring = false;
    }
}

QCoro::Task<> OperationBalanceiroLink::showCodeDialog() {
    const QPointer<OperationBalanceiroLink> self(this);
    // Linking brings the weighing's lines and counterparty in.
    if (held()) {
        co_return;
    }
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    auto asking = showBalanceiroCodigoVinculoDialog(m_section, m_codigo);
    const std::optional<QString> answer = co_await std::move(asking);
    // The dialog may have been open for long: the link or its section can be gone by now. No value
    // means that nothing was answered, which leaves the link untouched.
    if (!self || !self->m_section || !answer) {
        co_return;
    }
    // The removal answer is a reserved value, so it is tested before the answer is taken for a
    // code.
    if (*answer == kBalanceiroRemoverVinculo) {
        self->clear();
        self->say(self->m_hooks.removedMessage);
        co_return;
    }
    // The hold is asked again because the operation may have changed while the dialog was open.
    // The empty answer is tested first, as held() may show a message.
    if (answer->isEmpty() || self->held()) {
        co_return;
    }
    co_await self->importCodigo(*answer);
}

QCoro::Task<> OperationBalanceiroLink::importCodigo(QString codigo) {
    const QPointer<OperationBalanceiroLink> self(this);
    if (!m_controller || !m_section) {
        co_return;
    }
    // The linked weighing's lines are in the operation already: the same code
    // again would pay them twice.
    const QString pedido = codigo.trimmed().toUpper();
    if (m_codigo && !pedido.isEmpty() && m_codigo->trimmed().toUpper() == pedido) {
        say(operationBalanceiroAlreadyLinkedText(pedido));
        co_return;
    }
    // Works on a copy, so the hooks' own context stays unchanged for the next import.
    BalanceiroImportacaoContexto importacao = m_hooks.importacao;
    importacao.dataSource = SalesLocalDataSource();
    importacao.showMessage = [self](const QString &text) {
        if (self) {
            self->say(text);
        }
    };
    auto importing = importarBalanceiroPorCodigo(m_section, m_controller, std::move(codigo), counterpartyNames(),
                                                 selectCounterparty(), std::move(importacao));
    const std::optional<BalanceiroVinculoImportado> linked = co_await std::move(importing);
    // Without a result the former link and its stored code remain.
    if (!self || !linked) {
        co_return;
    }
    // The code comes from the import's result, not from the typed text. It is linked and stored
    // before afterImport runs, so that hook already sees the new codigo().
    self->setCodigo(linked->codigo);
    persistirCodigoBalanceiro(self->m_preferenceKey, linked->codigo);
    if (self->m_hooks.afterImport) {
        self->m_hooks.afterImport();
    }
    self->say(balanceiroVinculadoMessage(*linked));
}

}  // namespace qv
