#include "presentation/features/sales/balanceiro/controller/balanceiro_lista_pesagens_print.h"

namespace qv {

QCoro::Task<bool> imprimirListaPesagensOperacao(QJsonObject operacao, QList<MaterialItem> materiais) {
    Q_UNUSED(operacao);
    Q_UNUSED(materiais);
    co_return false;
}

}  // namespace qv
