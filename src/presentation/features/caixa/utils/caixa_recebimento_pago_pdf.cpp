#include "presentation/features/caixa/utils/caixa_recebimento_pago_pdf.h"

namespace qv {

bool parteRecebidaNoRelatorio(const QJsonObject &) { return false; }

QCoro::Task<QByteArray> buildCaixaRecebimentoPagoPdf(CaixaRecebimentoPagoPdfInput) { co_return QByteArray(); }

CouponLayoutCallback caixaRecebimentoPagoPdfLayout(CaixaRecebimentoPagoPdfInput input) {
    return [input](CouponPageFormat) { return buildCaixaRecebimentoPagoPdf(input); };
}

}  // namespace qv
