/*
 * Reduces the quantity input mode to one test, manual or not, which the preview and capture
 * answers both build on.
 */
#include "services/dvr/sales_operations_weighing.h"

#include "services/dvr/balanca_dvr_operacao_sessao.h"

namespace qv {

SalesQuantityInputMode SalesOperationsWeighing::effectiveQuantityInputMode() {
    return SalesMobileSpecialPreferences::quantityInputMode();
}

bool SalesOperationsWeighing::operacoesUsamBalanca() {
    return effectiveQuantityInputMode() != SalesQuantityInputMode::manual;
}

bool SalesOperationsWeighing::operacoesExibemPreviewDvr() { return operacoesUsamBalanca(); }

QCoro::Task<bool> SalesOperationsWeighing::deveCapturarImagensDvr() {
    // Comes before the test below, which reads the mode without waiting for the preferences to
    // load.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    if (!operacoesUsamBalanca()) {
        co_return false;
    }
    co_return co_await BalancaDvrOperacaoSessao::temCanaisParaCaptura();
}

}  // namespace qv
