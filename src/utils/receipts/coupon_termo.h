#pragma once

#include "utils/receipts/coupon_shared.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// The term of responsibility printed under purchase receipts: who brought the
// material declares its lawful origin.

// A purchase receipt with the term settings applied (print it or not, its
// text, the default text when blank, the cut before it); other receipts
// unchanged. Never fails.
QCoro::Task<CouponData> applyTermoPrefsToCoupon(CouponData data);

// The operation, trimmed and in lower case, names a purchase.
bool cupomEhCompra(const CouponData &data);

// Who brought the material: the named responsible, else the payee, else the
// counterparty, else "Nao informado"; their document (may be empty).
QString nomeQuemTrouxeCupom(const CouponData &data);
QString documentoQuemTrouxeCupom(const CouponData &data);
// Who received the payment: the payee, else the counterparty, else "Nao
// informado"; the payee's document (may be empty).
QString nomeQuemRecebeuCupom(const CouponData &data);
QString documentoQuemRecebeuCupom(const CouponData &data);

// The trimmed text, or the built-in term when it is blank. The built-in term
// is two paragraphs with one empty line between; a yard that keeps it stores
// no text, so it follows this wording.
QString textoTermoResponsabilidadeEfetivo(const QString &text);
QString textoTermoResponsabilidadePadrao();

}  // namespace qv
