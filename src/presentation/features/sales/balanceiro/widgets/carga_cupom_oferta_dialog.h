#pragma once

// The document offered right after a load was registered: the thermal coupon
// on the scale operator's printer (the 80 mm PDF when it is not printed), or
// the A4 PDF with an optional space for the driver's signature.
#include "presentation/features/sales/balanceiro/controller/carga_registro.h"
#include "utils/receipts/carga_cupom_pdf.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

struct CargaCupomOfertaTexts {
    static inline const QString titulo = QStringLiteral("Imprimir documento?");
    static inline const QString assinatura = QStringLiteral("PDF A4: espaço para assinatura do motorista");
    static inline const QString nao = QStringLiteral("Não");
    static inline const QString cupom = QStringLiteral("Cupom térmico");
    static inline const QString pdfA4 = QStringLiteral("PDF A4");
    static inline const QString enviado = QStringLiteral("Cupom enviado para impressão.");
};

struct CargaCupomOfertaEscolha {
    carga_registro::OfertaCupom resposta = carga_registro::OfertaCupom::nao;
    bool assinaturaMotorista = false;
};

// The question; none when it was closed by a click beside it.
QCoro::Task<std::optional<CargaCupomOfertaEscolha>> perguntarDocumentoCarga(QWidget *context, CargaCupomDados dados);

// The thermal coupon, or its 80 mm preview ("Cupom <code>") until it is
// closed. `avisar` shows the notice of a coupon sent.
QCoro::Task<> imprimirOuVisualizarCupomCarga(QWidget *context, CargaCupomDados dados,
                                             std::function<void(const QString &)> avisar);

// The A4 document in the preview ("PDF <code>") until it is closed. A client
// or driver given (not blank) takes the place of the coupon's.
QCoro::Task<> abrirPdfA4Carga(QWidget *context, CargaCupomDados dados, bool assinaturaMotorista,
                              std::optional<QString> cliente = std::nullopt,
                              std::optional<QString> motorista = std::nullopt);

// The whole offer: asks, then prints, previews or opens the A4 document;
// completes when that has finished. Nothing happens once `context` is gone.
QCoro::Task<> oferecerDocumentoCarga(QWidget *context, CargaCupomDados dados,
                                     std::function<void(const QString &)> avisar);

}  // namespace qv
