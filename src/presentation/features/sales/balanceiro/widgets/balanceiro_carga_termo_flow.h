#pragma once

// The load term of a finished departure: gathering its lines, their photos
// and the load's own photos for the signing on the yard's tablet, and showing
// the signed PDF stored under the load's draft. Refusals and failures are
// short messages (4 s) at the bottom of the section.
#include "domain/entities/termo_digital.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct BalanceiroCargaTermoTexts {
    static inline const QString kGerarSemPermissao =
        QStringLiteral("Somente Master ou Gerente podem gerar o termo da carga.");
    static inline const QString kSomenteSaida = QStringLiteral(
        "O termo de carga (Velmora) só se aplica à SAÍDA. Entrada usa o termo do pedido de compra.");
    static inline const QString kSomenteFinalizada =
        QStringLiteral("Só é possível gerar termo de carga finalizada (ativa).");
    static inline const QString kSemGrupo = QStringLiteral("Operação sem grupo para gravar o termo.");
    static inline const QString kSemPlacaEMotorista = QStringLiteral(
        "Placa e motorista ausentes nesta operação. Registre uma nova saída com ambos preenchidos.");
    static inline const QString kSemMotorista = QStringLiteral("Motorista ausente nesta operação.");
    static inline const QString kSemPlaca = QStringLiteral("Placa ausente nesta operação.");
    static inline const QString kTermoExiste = QStringLiteral("Termo já existe");
    static inline const QString kExcluirEGerar = QStringLiteral("Excluir anterior e gerar");
    static inline const QString kVerSemPermissao =
        QStringLiteral("Somente Master ou Gerente podem visualizar o termo da carga.");
    static inline const QString kVerSemGrupo = QStringLiteral("Operação de carga sem grupo válido.");
};

// The term lines of a load's lines: weight when weighed (else 0) in kg, the
// packaging, and each photo that downloaded as a "foto_material" image.
QCoro::Task<QList<TermoDigitalItem>> termoItensDaCarga(SalesLocalDataSource source, QList<QJsonObject> linhas);

QCoro::Task<> gerarTermoCargaFinalizada(QWidget *section, QJsonObject operacao);
QCoro::Task<> visualizarTermoCargaFinalizada(QWidget *section, QJsonObject operacao);

}  // namespace qv
