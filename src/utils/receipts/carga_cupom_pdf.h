#pragma once

#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// One material line of a load coupon: a weighed line carries its weight; a
// line that was not weighed carries only its packaging.
struct BalanceiroCargaCupomLinha {
    QString materialNome;
    std::optional<double> pesoKg;  // only for a weighed line whose weight could be read
    bool pesado = false;
    std::optional<QString> embalagemNome;   // none when empty
    std::optional<double> embalagemQtd;     // none unless above 0

    bool operator==(const BalanceiroCargaCupomLinha &other) const = default;
};

// "3 BAG", "1,5 PALETE": the count ("#,##0.##" in pt_BR), a blank and the
// name, upper case. Empty without a count above 0 or without a name.
QString embalagemRotulo(const BalanceiroCargaCupomLinha &linha);

// The printed record of one load arrival or departure.
struct CargaCupomDados {
    QString titulo;           // "Entrada de carga" / "Saída de carga"
    QString codigoOperacao;   // trimmed, may be empty
    QDateTime dataHora;       // local time
    QString placa;
    QString responsavelMarcacao;
    QString cliente;
    QString motorista;
    double pesoTotalKg = 0;   // sum of the weighed lines' weights
    QList<BalanceiroCargaCupomLinha> linhas;

    bool operator==(const CargaCupomDados &other) const = default;
};

// "Entrada de carga", "Saída de carga", the trimmed title, or "Carga".
QString tituloDocumento(const CargaCupomDados &dados);

// Reads a finished load operation (its load-exit lines under `_carga_linhas`)
// or a single load-exit record of the service. Never fails on missing keys.
CargaCupomDados cargaCupomDadosFromOperacao(const QJsonObject &operacao);

// The coupon as a one-page PDF: as wide as the page format (80 mm when it has
// no width), 400 mm tall, or as tall as its content when that is longer.
QCoro::Task<QByteArray> buildCargaCupomPdf(CargaCupomDados dados, CouponPageFormat format);

// The preview's document callback of the coupon.
CouponLayoutCallback cargaCupomPdfLayout(CargaCupomDados dados);

}  // namespace qv
