#include "presentation/widgets/unidade_operacional_guard.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QApplication>
#include <QWidget>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kGuardCancelValue = u"cancel"_s;
const QString kGuardSwitchValue = u"switch"_s;
const QString kGuardContinueValue = u"continue"_s;

UnidadeOperacionalConfirmations &guardConfirmations() {
    return AppScope::root().get<UnidadeOperacionalConfirmations>();
}

UnidadeSelectorOpenerRegistration &guardOpener() {
    return AppScope::root().get<UnidadeSelectorOpenerRegistration>();
}

bool guardCallerShown(const QPointer<QWidget> &context) { return context && context->isVisible(); }

QuarvDialogOptions filialDialogOptions(const OrganizacaoUnidade &unidade) {
    const QColor accent = QColor::fromRgba(kFilialAccentArgb);
    QuarvDialogOptions options;
    options.accentColor = accent;
    options.actions = QList<QuarvDialogAction>{
        {UnidadeOperacionalGuard::kCancelar, kGuardCancelValue, false, false},
        {UnidadeOperacionalGuard::kTrocarUnidade, kGuardSwitchValue, false, false},
        {UnidadeOperacionalGuard::kContinuar, kGuardContinueValue, true, false},
    };
    options.barrierDismissible = false;
    options.contextChip = u"Filial — "_s + unidade.nomeUnidade;
    options.icon = QuarvIcon(QuarvGlyph::store);
    options.message = UnidadeOperacionalGuard::kFilialMessage;
    options.primaryActionColor = accent;
    options.useRootNavigator = true;
    return options;
}

}  // namespace

QString UnidadeOperacionalGuard::consolidadoMessage(const QString &operationLabel) {
    return u"Não é possível executar "_s + operationLabel +
           u" no modo consolidado. Selecione Matriz ou uma filial no seletor de unidade."_s;
}

QCoro::Task<bool> UnidadeOperacionalGuard::confirmWriteContext(QString operationLabel, QWidget *context) {
    const QPointer<QWidget> caller(context);
    if (OrganizacaoUnidadePreferences::isConsolidado()) {
        if (guardCallerShown(caller)) {
            QList<QuarvDialogAction> entendi;
            entendi.append(QuarvDialogAction{kEntendi, true, true, false});
            co_await showQuarvMessage(caller, kConsolidadoTitle, QuarvDialogType::warning,
                                      consolidadoMessage(operationLabel), std::move(entendi));
        }
        co_return false;
    }

    const std::optional<OrganizacaoContexto> contexto = OrganizacaoUnidadePreferences::load();
    if (!contexto || contexto->modoConsolidado || !contexto->unidadeAtual.isFilial()) {
        co_return true;
    }
    const OrganizacaoUnidade unidade = contexto->unidadeAtual;
    if (unidade.tenantId && guardConfirmations().confirmedFilialTids.contains(*unidade.tenantId)) {
        co_return true;
    }
    if (!guardCallerShown(caller)) {
        co_return false;
    }

    // A field that keeps the focus would take the keys meant for the dialog.
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    co_await Clock::current().sleep(50ms);
    if (!guardCallerShown(caller)) {
        co_return false;
    }

    const std::optional<QVariant> answer =
        co_await showQuarvDialog(caller, kFilialTitle, QuarvDialogType::warning, filialDialogOptions(unidade));
    const QString chosen = answer ? answer->toString() : QString();
    if (chosen == kGuardContinueValue) {
        if (unidade.tenantId) {
            guardConfirmations().confirmedFilialTids.insert(*unidade.tenantId);
        }
        co_return true;
    }
    if (chosen == kGuardSwitchValue) {
        // Started, not awaited: the write is not carried out, and the user
        // starts it again in the unit chosen.
        const UnidadeSelectorOpenerRegistration &registration = guardOpener();
        if (registration.selector && registration.open) {
            const OpenSelector open = registration.open;
            QMetaObject::invokeMethod(registration.selector, [open] { open(); }, Qt::QueuedConnection);
        }
    }
    co_return false;
}

void UnidadeOperacionalGuard::clearSessionConfirmations() { guardConfirmations().confirmedFilialTids.clear(); }

void UnidadeOperacionalGuard::registerOpenSelector(QObject *selector, OpenSelector open) {
    UnidadeSelectorOpenerRegistration &registration = guardOpener();
    registration.selector = selector;
    registration.open = std::move(open);
}

void UnidadeOperacionalGuard::unregisterOpenSelector(QObject *selector) {
    UnidadeSelectorOpenerRegistration &registration = guardOpener();
    // A selector destroyed before it withdrew leaves a null pointer behind.
    if (registration.selector == selector || !registration.selector) {
        registration.selector = nullptr;
        registration.open = {};
    }
}

bool UnidadeOperacionalGuard::hasOpenSelector() {
    const UnidadeSelectorOpenerRegistration &registration = guardOpener();
    return registration.selector && registration.open;
}

}  // namespace qv
