#pragma once

// The fuelling record's sums and the vehicle choice, without widgets: the
// three amounts (price per litre, litres, total) fill each other, and the
// vehicles the service lists become the choices of the "Veículo" box.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// A number typed in one of the fuelling fields (litres, the price of a
// litre), read as every typed number is read ("1.234,5" is 1234.5, "5,899"
// and "40.65" carry decimals) with at most three decimals and no sign. Points
// alone between groups of three digits ("40.650", "1.500") are refused: a
// pump writes its decimals that way, so the text is read neither as forty
// thousand nor as forty. None for a blank text and for one that does not read.
std::optional<double> readAbastecimentoNumero(const QString &text);

// The total, an amount of money in whole centavos ("1.500" is R$ 1.500,00,
// "235.96" is R$ 235,96); none when blank or refused (a third decimal, a
// sign, an exponent).
std::optional<qint64> readAbastecimentoTotalCentavos(const QString &text);

// A value rounded half away from zero to `decimals` places, written to be
// typed over: no grouping, the decimal comma and exactly that many places
// (6 at 3 gives "6,000").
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
