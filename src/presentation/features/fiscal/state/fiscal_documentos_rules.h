#pragma once

// The issued NF-e documents: the texts of the list and of the detail, the
// tone of a status, what a detail offers, the correction letter's and the
// cancellation's minimum text, their outcome, and the check of a downloaded
// DANFE or XML before it is handed on.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct FiscalDocumentosTexts {
    static inline const QString kListTitle = QStringLiteral("NF-e emitidas (DEV)");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kEmpty = QStringLiteral("Nenhum documento fiscal ainda.");
    static inline const QString kMockTag = QStringLiteral("mock");
    static inline const QString kDash = QStringLiteral("—");

    static inline const QString kDetailTitle = QStringLiteral("NF-e #");
    static inline const QString kNotFound = QStringLiteral("Documento nao encontrado.");
    static inline const QString kStatus = QStringLiteral("Status: ");
    static inline const QString kChave = QStringLiteral("Chave: ");
    static inline const QString kProtocolo = QStringLiteral("Protocolo: ");
    static inline const QString kPedido = QStringLiteral("Pedido: ");
    static inline const QString kMotivo = QStringLiteral("Motivo: ");
    static inline const QString kDanfe = QStringLiteral("DANFE PDF");
    static inline const QString kXml = QStringLiteral("XML");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kCce = QStringLiteral("CC-e");
    static inline const QString kEventos = QStringLiteral("Eventos");
    static inline const QString kNoEvents = QStringLiteral("Nenhum evento registrado.");
    static inline const QString kUnavailable = QStringLiteral("Arquivo indisponivel.");
    // The titles of the save dialogs of the two files.
    static inline const QString kSalvarDanfe = QStringLiteral("Salvar DANFE");
    static inline const QString kSalvarXml = QStringLiteral("Salvar XML");

    static inline const QString kCceDialogTitle = QStringLiteral("Carta de Correcao (DEV)");
    static inline const QString kCceLabel = QStringLiteral("Texto da correcao (min. 15 caracteres)");
    static inline const QString kCceSend = QStringLiteral("Enviar");
    static inline const QString kCancelDialogTitle = QStringLiteral("Cancelar NF-e (DEV)");
    static inline const QString kCancelLabel = QStringLiteral("Justificativa (min. 15 caracteres)");
    static inline const QString kCancelConfirm = QStringLiteral("Confirmar");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kOk = QStringLiteral("OK");

    static inline const QString kCceDone = QStringLiteral("CC-e");
    static inline const QString kCancelDone = QStringLiteral("Cancelamento");
    static inline const QString kFailed = QStringLiteral("Falha");
    static inline const QString kCceFallback = QStringLiteral("CC-e processada.");
    static inline const QString kCancelFallback = QStringLiteral("Solicitacao processada.");
    static inline const QString kNoReply =
        QStringLiteral("Sem resposta do serviço fiscal. Confira o status do documento abaixo.");
};

// The shortest correction or justification the service takes, after trimming.
inline constexpr int kFiscalTextoMinimo = 15;

// How a status is coloured; the widgets turn it into the theme's colour.
enum class FiscalStatusTone { authorized, cancelled, rejected, neutral };

// Exact, case-sensitive: "Autorizado" is neutral.
FiscalStatusTone fiscalStatusTone(const QString &status);
// Cancellation and CC-e only for a status of exactly "autorizado".
bool fiscalDocumentoOffersCorrections(const QString &status);

// A value as the screens write it: its text form, "—" when absent or null.
QString fiscalTextOrDash(const QJsonValue &value);

// One row of the list, its texts made once.
struct FiscalDocumentoRow {
    std::optional<qint64> id;  // none when the row's id is not a whole number: the row opens nothing
    QString title;             // "NF 12 · Série 1"
    QString subtitle;          // "Pedido 90\n<chave>"
    QString status;            // the status text, "—" when absent
    FiscalStatusTone tone = FiscalStatusTone::neutral;
    bool mock = false;
};
FiscalDocumentoRow fiscalDocumentoRow(const QJsonObject &item);
QList<FiscalDocumentoRow> fiscalDocumentoRows(const QList<QJsonObject> &items);

// The detail reply as the screen reads it.
struct FiscalDocumentoDetalhe {
    std::optional<QJsonObject> documento;  // "documento" when it is an object
    QList<QJsonObject> eventos;            // the objects of "eventos"
};
FiscalDocumentoDetalhe fiscalDocumentoDetalhe(const std::optional<QJsonObject> &reply);
// The detail's title names the invoice as its row in the list does ("NF 12 ·
// Série 1"); "NF-e #" and the record's id only while no number is known.
QString fiscalDocumentoTitulo(const std::optional<QJsonObject> &documento, qint64 id);
// "Motivo: …" only when x_motivo is present and not null (an empty text shows).
std::optional<QString> fiscalDocumentoMotivo(const QJsonObject &documento);
// An event's two lines: "tipo · c_stat", and "x_motivo\ncreated_at".
QString fiscalEventoTitle(const QJsonObject &evento);
QString fiscalEventoSubtitle(const QJsonObject &evento);

// The text typed in the correction or cancellation dialog, trimmed, when it
// has at least kFiscalTextoMinimo characters; none otherwise (nothing is sent).
std::optional<QString> fiscalTextoAcao(const QString &typed);

enum class FiscalAcao { cce, cancelamento };
struct FiscalAcaoOutcome {
    QString title;
    QString text;
    bool success = false;
};
// The result dialog of a correction letter or cancellation: none (no reply)
// says so and asks to look at the reloaded status; a reply shows the
// service's reason, else its error, else the action's fallback.
FiscalAcaoOutcome fiscalAcaoOutcome(FiscalAcao acao, const std::optional<QJsonObject> &reply);

enum class FiscalArquivo { danfe, xml };
// "danfe_7.pdf", "nfe_7.xml".
QString fiscalArquivoNome(FiscalArquivo kind, qint64 id);
QString fiscalArquivoTipoMime(FiscalArquivo kind);
// Bytes fit to hand on: a DANFE begins "%PDF-"; an XML reads to its end as
// one well-formed document (the root is not checked). Error pages, JSON or
// text bodies, empty or absent bytes are refused.
bool fiscalArquivoValido(FiscalArquivo kind, const std::optional<QByteArray> &bytes);

}  // namespace qv
