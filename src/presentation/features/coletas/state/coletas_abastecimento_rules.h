#pragma once

// The fuelling record's sums and the vehicle choice, without widgets: the
// three amounts (price per litre, litres, total) fill each other, and the
// vehicles the service lists become the choices of the "Veículo" box.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// A number typed in one of the fuelling fields: trimmed, every comma taken
// as the decimal point, digits with at most one decimal point and no sign.
// None for a blank text and for anything else: thousands groups ("1.234,56"),
// exponents, letters, a minus. The screen writes its own results with a
// point ("40.650"), so they read back as typed.
std::optional<double> readAbastecimentoNumero(const QString &text);

// The total in whole cents. It reads as readAbastecimentoNumero reads it, and
// only when the yard's pt-BR money reader gives the same cents: "1.500" (one
// real and a half here, fifteen hundred reais there) is refused rather than
// read a thousand times off. None when blank or refused.
std::optional<qint64> readAbastecimentoTotalCentavos(const QString &text);

// A value rounded half away from zero to `decimals` places and written with a
// point and exactly that many places: 6 at 3 gives "6.000".
QString abastecimentoDecimalText(double value, int decimals);

enum class AbastecimentoCampo { valorLitro, litros, total };

// The three amount fields as typed.
struct AbastecimentoValores {
    QString valorLitro;
    QString litros;
    QString total;
};

// A value computed for one field.
struct AbastecimentoCalculo {
    AbastecimentoCampo campo;
    QString texto;
    bool operator==(const AbastecimentoCalculo &other) const = default;
};

// What typing into `alterado` computes, the price winning as an input:
// - price: total = litres × price (2 places), else litres = total ÷ price;
// - litres: total = litres × price, else price = total ÷ litres;
// - total: litres = total ÷ price, else price = total ÷ litres (3 places).
// The branch is chosen by whether the first input reads; a branch whose
// inputs do not both read, or whose divisor is zero, computes nothing.
std::optional<AbastecimentoCalculo> calcularAbastecimento(AbastecimentoCampo alterado,
                                                          const AbastecimentoValores &valores);

// The label of a field, as the screen shows it.
QString abastecimentoCampoRotulo(AbastecimentoCampo campo);

// A field that holds text which reads as no number, in screen order (price,
// litres, total); none when every field is blank or readable.
std::optional<AbastecimentoCampo> abastecimentoCampoIlegivel(const AbastecimentoValores &valores);

// One choice of the "Veículo" box.
struct VeiculoOpcao {
    qint64 id = 0;
    QString rotulo;
    bool operator==(const VeiculoOpcao &other) const = default;
};

// A vehicle's id as an integer: a whole JSON number or a text of digits, else 0.
qint64 veiculoId(const QJsonObject &veiculo);

// The label of a vehicle: `rotulo`, else `placa`, else its id, as text and
// cut with "…" beyond `maxChars`.
QString veiculoRotulo(const QJsonObject &veiculo, int maxChars = 40);

// One choice per vehicle, in the order received ("Não informado" is the
// screen's own first entry).
QList<VeiculoOpcao> veiculoOpcoes(const QList<QJsonObject> &veiculos);

// The plate of the first vehicle whose id reads as `id`, as text; none when
// no vehicle matches or it has no plate.
std::optional<QString> placaDoVeiculo(const QList<QJsonObject> &veiculos, qint64 id);

// A typed text trimmed, none when blank (the station and the notes).
std::optional<QString> textoOuNada(const QString &text);

}  // namespace qv
