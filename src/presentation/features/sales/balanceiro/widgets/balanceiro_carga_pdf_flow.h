#pragma once

// "PDF A4" of a finished load operation: checks the user's right and the
// status, asks whether to leave room for the driver's signature, reads every
// line's photos behind a wait that cannot be dismissed (at most four requests
// at once) and opens the document in the PDF preview.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct OperacaoCargaPdfDados;

struct BalanceiroCargaPdfTexts {
    static inline const QString kSemPermissao =
        QStringLiteral("Somente gerente ou master pode gerar o PDF desta operação.");
    static inline const QString kIndisponivel = QStringLiteral("PDF disponível somente após registrar a operação.");
    static inline const QString kTituloPergunta = QStringLiteral("Gerar PDF A4");
    static inline const QString kAssinatura = QStringLiteral("Incluir espaço para assinatura do motorista");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kGerar = QStringLiteral("Gerar");
    static inline const QString kFalha = QStringLiteral("Não foi possível gerar o PDF.");
};

// The document's data of a load operation: header values from the record,
// each line with the photos that downloaded (at least one byte).
QCoro::Task<OperacaoCargaPdfDados> operacaoCargaPdfDadosDaOperacao(SalesLocalDataSource source, QJsonObject operacao,
                                                                   bool assinaturaMotorista);

QCoro::Task<> gerarPdfOperacaoCarga(QWidget *section, QJsonObject operacao);

}  // namespace qv
