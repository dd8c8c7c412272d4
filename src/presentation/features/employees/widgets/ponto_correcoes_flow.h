#pragma once

// The corrections of the time-clock tab's punches: invalidation (with its
// day check), reactivation, HR confirmation and the one-step invalidation of a
// suggested duplicate. Each flow asks, sends the change and tells the result
// in a snack bar; it answers true when the change was saved and the tab must
// reload its punches and the invalidation summary.
#include "domain/entities/ponto_categoria_invalidacao.h"
#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_duplicata_sugestao.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

namespace PontoCorrecoesTexts {
inline const QString kInvalidada = QStringLiteral("Batida invalidada.");
inline const QString kFalhaInvalidar = QStringLiteral("Falha ao invalidar batida.");
inline const QString kReativada = QStringLiteral("Batida reativada.");
inline const QString kFalhaReativar = QStringLiteral("Falha ao reativar batida.");
inline const QString kConfirmadaRh = QStringLiteral("Invalidacao confirmada pelo RH.");
inline const QString kFalhaConfirmarRh = QStringLiteral("Falha ao confirmar invalidacao.");
inline const QString kDuplicataInvalidada = QStringLiteral("Duplicata invalidada.");
inline const QString kFalhaDuplicata = QStringLiteral("Falha ao invalidar duplicata.");
}  // namespace PontoCorrecoesTexts

// What the flows need of the tab: the tab itself (dialogs and snack bars open
// over it; "still on screen" is non-null and visible), the service client,
// the period's loaded punches, the employee choices and the chosen one (none
// for everybody), and whether the user is an HR manager.
struct PontoCorrecaoContexto {
    QPointer<QWidget> tab;
    SalesLocalDataSource client;
    QList<QJsonObject> registros;
    QList<PontoColaboradorOpcao> opcoes;
    std::optional<QString> chaveSelecionada;
    bool gestorRh = false;
};

// The day check on the tab's punches (of the punch's own employee), else the
// service's check; the dialog with the initial category and the warning; then
// the status change to "INVALIDADO" of origin "MANUAL".
QCoro::Task<bool> invalidarPontoRegistro(PontoCorrecaoContexto ctx, qint64 id, PontoCategoriaInvalidacao inicial);
// The reactivation dialog, then the status change to "ATIVO" with the
// inconsistency acknowledged.
QCoro::Task<bool> reativarPontoRegistro(PontoCorrecaoContexto ctx, qint64 id);
// HR's confirmation dialog, then the confirmation with its note (none when
// empty). Does nothing for a user who is no HR manager.
QCoro::Task<bool> confirmarInvalidacaoRh(PontoCorrecaoContexto ctx, qint64 id);
// Without confirmarAntes, the normal invalidation with "Duplicata" chosen.
// With it, one question and then the invalidation as an automatic duplicate,
// the inconsistency acknowledged when the day check warns (the warning is not
// shown).
QCoro::Task<bool> invalidarDuplicataSugerida(PontoCorrecaoContexto ctx, PontoDuplicataSugestao sugestao,
                                             bool confirmarAntes);

}  // namespace qv
