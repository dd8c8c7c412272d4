#pragma once

// The texts of the recovered products catalogue: the next code shown for a new
// product, the unit codes, a card's price, pill and status line.
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// Over every product's code (trimmed, whole numbers only; others skipped):
// the greatest plus one, at least 1, padded to three digits ("001", "7",
// "A12" give "008"; none give "001"; 1204 gives "1205").
QString previewProximoCodigoRecuperado(const QStringList &codigos);

// "KG", "KILO", "QUILO" are "KG"; "L", "LT", "LITRO", "LITROS" are "L";
// anything else, absent included, "UN" (trimmed, any case).
QString normalizarUnidadeRecuperado(const std::optional<QString> &unidade);

// "R$ 12,50", with "/kg" when sold by weight; "Preço não definido" when the
// price is absent or not above 0.
QString formatPrecoCatalogoRecuperado(std::optional<double> precoSugerido, bool porKg);
// Whether the price shows in the accent (a price above 0).
bool precoCatalogoRecuperadoDefinido(std::optional<double> precoSugerido);

// "Por kg" or "Por unidade" (a litre product reads "Por unidade").
QString pillCatalogoRecuperado(bool porKg);

struct CatalogoStatusInput {
    bool revenda = false;
    QString materialOrigemNome;
    bool ativo = true;
    double estoqueProprio = 0;
};
// "Revenda • Ativo • Est.: 13", "Cobre • Inativo", "- • Ativo".
QString statusCatalogoRecuperado(const CatalogoStatusInput &produto);

// The side a card's picture is decoded at: the side times the pixel ratio,
// within 48..192.
int thumbDecodePxRecuperado(double lado, double devicePixelRatio);

}  // namespace qv
