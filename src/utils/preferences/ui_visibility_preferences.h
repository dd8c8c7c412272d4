#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// The two show/hide switches for money figures, kept in the local configuration
// file and read once per process. Both start shown.
class UiVisibilityPreferences {
public:
    static inline const QString kOperacoesValoresMonetariosVisiveisKey =
        QStringLiteral("ui_operacoes_valores_monetarios_visiveis");
    static inline const QString kPedidosDetalheTotaisLucroVisiveisKey =
        QStringLiteral("ui_pedidos_detalhe_totais_lucro_visiveis");

    // Reads both switches once; a blank or missing value keeps the current one.
    static QCoro::Task<> ensureLoaded();

    static QCoro::Task<> setOperacoesValoresMonetariosVisiveis(bool visible);
    static QCoro::Task<> setPedidosDetalheTotaisLucroVisiveis(bool visible);

    // Money values on the operations screen (purchase and sale sections).
    static bool operacoesValoresMonetariosVisiveis();
    // Totals and profit on the order details screen.
    static bool pedidosDetalheTotaisLucroVisiveis();

    static bool isLoaded();
};

}  // namespace qv
