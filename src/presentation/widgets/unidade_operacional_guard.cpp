#include "presentation/widgets/unidade_operacional_guard.h"

#include "presentation/widgets/dialog/quarv_dialog.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QPointer>
#include <QWidget>

namespace qv {

using namespace Qt::StringLiterals;

// The consolidated view refuses every write of a unit. The branch
// confirmation is not asked here: a write in a branch goes on.
QCoro::Task<bool> UnidadeOperacionalGuard::confirmWriteContext(QString operationLabel, QWidget *context) {
    try {
        if (!OrganizacaoUnidadePreferences::isConsolidado()) {
            co_return true;
        }
        const QPointer<QWidget> caller(context);
        if (caller && caller->isVisible()) {
            QuarvDialogOptions options;
            options.message = u"Não é possível executar "_s + operationLabel +
                              u" no modo consolidado. Selecione Matriz ou uma filial no seletor de unidade."_s;
            co_await showQuarvDialog(caller, u"Visão consolidada"_s, QuarvDialogType::warning, std::move(options));
        }
    } catch (...) {
    }
    co_return false;
}

}  // namespace qv
