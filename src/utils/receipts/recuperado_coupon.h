#pragma once

#include "core/utils/quantity_totals.h"
#include "domain/entities/recuperado_venda.h"
#include "utils/receipts/coupon_shared.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

// The receipts of the recovered-products store: the cart just sold and a
// saved sale, and the short texts of its history. Nothing here fails.

// How the store writes money ("R$ 10,00").
using RecuperadoCurrencyFormat = std::function<QString(double)>;

CouponData buildRecuperadoCouponDataFromCarrinho(const RecuperadoCurrencyFormat &currencyFormat,
                                                 const QList<RecuperadoVendaLinha> &cartLines,
                                                 const std::optional<QString> &clientName,
                                                 const std::optional<QString> &operatorLogin, const QDateTime &time,
                                                 qint64 orderNumber);
CouponData buildRecuperadoCouponDataFromVenda(const RecuperadoCurrencyFormat &currencyFormat,
                                              const RecuperadoVenda &sale);
CouponData buildRecuperadoCouponData(const QList<CouponLine> &lines, const std::optional<QString> &clientName,
                                     const std::optional<QString> &operatorLogin, const QDateTime &time,
                                     qint64 orderNumber, double total, double totalWeight);

CouponLine buildRecuperadoCupomLineFromCarrinho(const RecuperadoCurrencyFormat &currencyFormat,
                                                const RecuperadoVendaLinha &cartLine);
CouponLine buildRecuperadoCupomLineFromVendaItem(const RecuperadoCurrencyFormat &currencyFormat,
                                                 const RecuperadoVendaItem &item,
                                                 const std::optional<QString> &description);

// "2,500 kg": three decimals in Brazilian notation.
QString formatRecuperadoPesoKg(double kg);
// The summaries of a saved sale shown in the history: "2,500 kg Cobre, 3 un Motor".
QString formatRecuperadoVendaItensResumo(const QList<RecuperadoVendaItem> &items);
QString formatRecuperadoVendaItemResumo(const RecuperadoVendaItem &item);

// The units and litres of a sale beside its weight: "5 un · 2,500 L"; "" when
// there are none.
QString formatRecuperadoOutrasMedidas(const QuantityTotals &totals);
// A saved sale's measures: kg items by their weight, litre items and the rest
// (units, pieces) each under their own unit.
QuantityTotals somarMedidasRecuperadoVenda(const QList<RecuperadoVendaItem> &items);

// The kilograms of the lines or items sold by kg; units and litres add nothing.
double somarPesoTotalRecuperadoCarrinho(const QList<RecuperadoVendaLinha> &cartLines);
double somarPesoTotalRecuperadoVenda(const QList<RecuperadoVendaItem> &items);

}  // namespace qv
