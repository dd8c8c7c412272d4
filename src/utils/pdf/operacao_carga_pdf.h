#pragma once

#include "utils/receipts/carga_cupom_pdf.h"
#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// One material line of the A4 load-operation document.
struct OperacaoCargaPdfLinha {
    QString materialNome;
    std::optional<double> pesoKg;
    bool pesado = false;
    std::optional<QString> embalagemNome;
    std::optional<double> embalagemQtd;  // none when not above 0
    QList<QByteArray> fotos;             // JPEG or PNG bytes, in display order

    bool operator==(const OperacaoCargaPdfLinha &other) const = default;
};

// The A4 receipt of a load arrival or departure.
struct OperacaoCargaPdfDados {
    QString codigoOperacao;   // "GC-<n>"
    QString sentidoRotulo;    // "Entrada" / "Saída", or the coupon's document title
    QString status;           // upper case; may be empty
    QString dataHora;         // already formatted, normally "dd/MM/yyyy HH:mm"
    QString placa;
    QString responsavel;
    std::optional<QString> cliente;
    std::optional<QString> motorista;
    QList<OperacaoCargaPdfLinha> linhas;
    bool assinaturaMotorista = false;

    bool operator==(const OperacaoCargaPdfDados &other) const = default;
};

// The document's bytes: company header with logo, the load's data, one block
// per line with up to two photos, optional driver signature. Reads the
// company profile (when PDF reports carry it) and the logo first.
QCoro::Task<QByteArray> buildOperacaoCargaPdf(OperacaoCargaPdfDados dados);

// The preview's callback: ignores the page format and builds the document.
CouponLayoutCallback operacaoCargaPdfLayout(OperacaoCargaPdfDados dados);

// The document data of a load coupon (no photos, status "ATIVA"); the given
// client and driver take the place of the coupon's when not blank.
OperacaoCargaPdfDados operacaoCargaPdfFromCupom(const CargaCupomDados &cupom,
                                                std::optional<QString> cliente = std::nullopt,
                                                bool assinaturaMotorista = false,
                                                std::optional<QString> motorista = std::nullopt);

}  // namespace qv
