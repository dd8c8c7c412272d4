#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct CaixaRecebimentoDetalhesTexts {
    static inline const QString kLoadFailed = QStringLiteral("Nao foi possivel carregar os detalhes.");
    static inline const QString kNoParts = QStringLiteral("Nenhuma forma de pagamento registrada ainda.");
    static inline const QString kForecast = QStringLiteral("Previsto (aguardando confirmacao no caixa)");
    static inline const QString kReverseOne = QStringLiteral("Estornar recebimento");
    static inline const QString kReverseMany = QStringLiteral("Estornar parcela");
    static inline const QString kReverseThis = QStringLiteral("Estornar este recebimento");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kReport = QStringLiteral("Relatório do recebido");
    static inline const QString kClose = QStringLiteral("Fechar");
    static inline const QString kAttach = QStringLiteral("Anexar comprovante");
    static inline const QString kProof = QStringLiteral("Comprovante");
    static inline const QString kViewProof = QStringLiteral("Ver comprovante");
    static inline const QString kReplaceProof = QStringLiteral("Substituir");
    static inline const QString kDeleteProof = QStringLiteral("Excluir");
    static inline const QString kChooseTitle = QStringLiteral("Estornar recebimento");
    static inline const QString kChooseMessage = QStringLiteral("Escolha a parcela para estornar.");
    static inline const QString kReasonLabel = QStringLiteral("Motivo do estorno");
    static inline const QString kReasonRequired = QStringLiteral("Informe o motivo do estorno.");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kConfirmReverse = QStringLiteral("Confirmar estorno");
    static inline const QString kReversed = QStringLiteral("Estorno registrado com sucesso.");
    static inline const QString kReverseFailed = QStringLiteral("Nao foi possivel estornar a movimentacao.");
    static inline const QString kEmptyFile = QStringLiteral("Arquivo invalido ou vazio.");
    static inline const QString kAttached = QStringLiteral("Comprovante anexado.");
    static inline const QString kAttachFailed = QStringLiteral("Falha ao enviar comprovante.");
    static inline const QString kDeleteTitle = QStringLiteral("Excluir comprovante");
    static inline const QString kDeleteMessage = QStringLiteral("Deseja remover este comprovante?");
    static inline const QString kDeleted = QStringLiteral("Comprovante excluido.");
    static inline const QString kDeleteFailed = QStringLiteral("Falha ao excluir comprovante.");
    static inline const QString kImageFailed = QStringLiteral("Nao foi possivel carregar o comprovante.");
    static inline const QString kFileFetchFailed = QStringLiteral("Nao foi possivel abrir o comprovante.");
    static inline const QString kFileOpenFailed = QStringLiteral("Nao foi possivel abrir o arquivo.");
    static inline const QString kNothingReceived = QStringLiteral("Ainda não há recebimentos para este relatório.");
    static QString title(const QString &saleNumber);
    static QString reverseQuestion(const QString &label, const QString &value);
};

// The id of the cash movement that recorded a part (`caixaId`, else
// `caixa_id`): an integer, a truncated number or a text read as an integer;
// 0 when absent or unreadable.
qint64 caixaIdFromParte(const QJsonObject &part);
// The method key (`methodKey`, else `metodo`) or the label names cash.
bool isDinheiroParte(const QJsonObject &part);
// The same test for a debt abatement.
bool isAbatimentoParte(const QJsonObject &part);
// A proof is allowed unless the service forbids it, or the part is forecast
// or an abatement.
bool permiteComprovanteParte(const QJsonObject &part);

struct CaixaPartReversalRights {
    bool canEstornar = false;  // the user holds "caixa.estornar"
    bool caixaAberto = false;  // the cash session is open
    bool reversing = false;    // a reversal is under way
};
// Whether a part may be reversed now: the right, no reversal under way, not
// forecast, not an abatement, not refused by the service, cash only with an
// open session, and a movement id above 0.
bool partePodeEstornar(const QJsonObject &part, const CaixaPartReversalRights &rights);
QList<QJsonObject> partesEstornaveis(const QList<QJsonObject> &partes, const CaixaPartReversalRights &rights);


// The content type an uploaded proof goes with, from its file name's
// extension (a name without a dot counts as PDF).
QString caixaComprovanteContentType(const QString &fileName);
// Whether a proof's name ends in an image extension.
bool caixaComprovanteNameIsImage(const QString &name);

// What a proof's bytes are: they decide how it opens, never its name.
enum class CaixaComprovanteKind { pdf, image, unknown };
CaixaComprovanteKind caixaComprovanteKind(const QByteArray &bytes);
// "comprovante_" + sale number + "_" + the time, reduced to
// [A-Za-z0-9._-], with ".pdf": a name that cannot leave its folder.
QString caixaComprovantePdfFileName(const QString &saleNumber, qint64 nowMs);

}  // namespace qv
