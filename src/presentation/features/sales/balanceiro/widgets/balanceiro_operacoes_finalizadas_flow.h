#pragma once

// What the finished-operations tab of the scale house does, kept apart from
// the tab itself because the section runs it also while the tab was never
// built: the loads of the finished and the locked lists (at the opening, on
// every return to the tab, after a lock, a finalize, a deletion or a
// registered load), the deletion of a weighing operation by its code (the
// cancel of the current operation deletes through it), the printing of an
// operation's weighings, and finalizing or reopening a locked operation.
//
// The lists live in the section's state. Each list applies only the answer of
// its newest load, which also clears the loading flag: an older answer that
// comes late never brings back a deleted or locked code. The loaders never
// fail (the service's lists answer empty). Every action ends quietly when the
// section has gone while it waited; outcomes and refusals are the section's
// notices.

#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

struct BalanceiroOperacoesFinalizadasTexts {
    static inline const QString kPermissaoListarTrancadas = QStringLiteral("balanceiro.listar_trancadas");
    static inline const QString kPermissaoReabrir = QStringLiteral("balanceiro.reabrir");

    static inline const QString kTituloExcluir = QStringLiteral("Excluir marcação do Balanceiro");
    static inline const QString kExcluir = QStringLiteral("Excluir");
    static inline const QString kVoltar = QStringLiteral("Voltar");
    static inline const QString kFalhaExcluir = QStringLiteral("Nao foi possivel excluir a marcacao.");

    static inline const QString kFalhaCarregarImpressao =
        QStringLiteral("Nao foi possivel carregar a operacao para impressao.");
    static inline const QString kListaEnviada = QStringLiteral("Lista de pesagens enviada para a impressora.");
    static inline const QString kSemImpressora =
        QStringLiteral("Impressora do balanceiro nao configurada ou indisponivel.");
    static inline const QString kFalhaImprimir = QStringLiteral("Nao foi possivel imprimir.");

    static inline const QString kQuemFinaliza = QStringLiteral("Quem está finalizando ");
    static inline const QString kTituloFinalizarTrancada = QStringLiteral("Finalizar pesagem trancada?");
    static inline const QString kSimFinalizar = QStringLiteral("Sim, finalizar");
    static inline const QString kFalhaFinalizarResposta = QStringLiteral("Falha ao finalizar.");
    static inline const QString kFalhaFinalizar = QStringLiteral("Nao foi possivel finalizar.");

    static inline const QString kSemPermissaoReabrir = QStringLiteral("Sem permissão para reabrir pesagem.");
    static inline const QString kQuemReabre = QStringLiteral("Quem está reabrindo ");
    static inline const QString kTituloReabrir = QStringLiteral("Confirmar reabertura");
    static inline const QString kReabrir = QStringLiteral("Reabrir");
    static inline const QString kCodigoConfirmacao = QStringLiteral("Código de confirmação");
    static inline const QString kFalhaReabrirResposta = QStringLiteral("Nao foi possivel reabrir.");
    static inline const QString kFalhaReabrir = QStringLiteral("Nao foi possivel reabrir a pesagem.");
};

// The finished entries: up to 100 finalized weighing operations and the
// finished loads built from the load exits, newest first; also this
// computer's machine identifier, for the loads' status labels.
QCoro::Task<> carregarOperacoesFinalizadas(BalanceiroSection &section);
// The locked operations; empty without "balanceiro.listar_trancadas" or full
// access, and on any failure.
QCoro::Task<> carregarOperacoesTrancadas(BalanceiroSection &section);

// Deletes a weighing operation by its code, asking first unless
// skipConfirmation. When it is the section's current operation, that
// operation is dropped (its picture uploads stop) and the first tab is
// emptied; the finished list is reloaded. True when the service deleted it.
QCoro::Task<bool> excluirOperacaoPorCodigo(BalanceiroSection &section, QString codigo, bool skipConfirmation);

// Fetches an operation and prints its list of weighings.
QCoro::Task<> imprimirListaPesagensOperacaoPorCodigo(BalanceiroSection &section, QString codigo);

// A locked operation finalized from the list by the employee picked.
QCoro::Task<> finalizarPesagemTrancadaDaLista(BalanceiroSection &section, QJsonObject operacao);
// A locked operation reopened by the employee picked once the user typed the
// code drawn for it (1000 to 9999, also sent to the service); it becomes the
// current operation and the section goes back to its first tab.
QCoro::Task<> solicitarReabrirPesagem(BalanceiroSection &section, QJsonObject operacao);

// The section's content with the third tab and the panel's actions set.
void preencherOperacoesFinalizadas(BalanceiroSection::Content &content);

}  // namespace qv
