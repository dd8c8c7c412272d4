#pragma once

// The detail of one sale of the store, as the service answered it: client,
// date, total, user, whether it was cancelled, and every item with its origin
// material and prices. Its buttons are the actions the user's rights allow;
// the dialog answers which one was pressed (none when it was closed).
#include "domain/entities/recuperado_venda.h"
#include "presentation/features/produtos_recuperados/state/recuperados_historico_rules.h"
#include "utils/receipts/recuperado_coupon.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct RecuperadoVendaDetalheOpcoes {
    RecuperadoCurrencyFormat moeda;
    bool canCancelar = false;
    bool canImprimir = false;
};

// The dialog's body: the sale's lines and its items, in a column 520 pixels wide.
QWidget *buildRecuperadoVendaDetalheCorpo(const RecuperadoVenda &venda, const RecuperadoCurrencyFormat &moeda,
                                          QWidget *parent = nullptr);

QCoro::Task<std::optional<RecuperadoVendaDetalheAcao>> showRecuperadoVendaDetalheDialog(
    QWidget *context, RecuperadoVenda venda, RecuperadoVendaDetalheOpcoes opcoes);

}  // namespace qv
