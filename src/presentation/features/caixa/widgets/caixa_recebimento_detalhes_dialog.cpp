#include "presentation/features/caixa/widgets/caixa_recebimento_detalhes_dialog.h"

namespace qv {

QCoro::Task<> showCaixaRecebimentoDetalhesDialog(QWidget *, AppScope &, SalesLocalDataSource, CaixaRecebimentoDetalhesArgs) {
    co_return;
}

}  // namespace qv
