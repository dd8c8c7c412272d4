#pragma once

// The rules of a digital-term signing session, without widgets: the body that
// creates it on the service, the choice of the tablet, what each poll answer
// writes into the session, and the texts shown.
#include "domain/entities/termo_digital.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv::termo_session {

struct Texts {
    static inline const QString kSemCodigo =
        QStringLiteral("Codigo da empresa nao encontrado. Faca login novamente no Quarvex.");
    static inline const QString kListarFalhou =
        QStringLiteral("Nao foi possivel listar os tablets Velmora. Verifique a conexao e tente de novo.");
    static inline const QString kNenhumOnline =
        QStringLiteral("Nenhum Quarvex Velmora online. Abra o app no tablet do patio e aguarde alguns segundos.");
    static inline const QString kSemIdentificador = QStringLiteral("Tablet Velmora sem identificador. Reative o Velmora.");
    static inline const QString kSemIdSessao = QStringLiteral("API nao retornou id da sessao Velmora");
    static inline const QString kEnvioFalhou = QStringLiteral("Falha ao enviar ao Quarvex Velmora.");
    static inline const QString kIniciarFalhou = QStringLiteral("Falha ao iniciar Velmora: ");
    static inline const QString kEspelharFalhou = QStringLiteral("Falha ao espelhar Velmora: ");
    static inline const QString kAnexoFalhou = QStringLiteral("PDF gerado, mas falhou o envio do anexo ao pedido.");
    static inline const QString kCargaFalhou = QStringLiteral("PDF gerado, mas falhou o envio do termo da carga.");
    static inline const QString kFinalizarFalhou = QStringLiteral("Falha ao finalizar termo: ");
    static inline const QString kRecusarFalhou = QStringLiteral("Falha ao recusar selfie: ");
    static inline const QString kLeituraFalhou = QStringLiteral("Falha na leitura: ");
    static inline const QString kLeitura = QStringLiteral("Leitura: ");
    static inline const QString kAjuda = QStringLiteral(
        "A leitura em audio e feita neste computador (nao no tablet). O Velmora assina, tira a selfie e aguarda "
        "Aceitar ou Recusar. Ao cancelar, o termo some do tablet.");
};

// The session's creation body, keys as the service reads them.
QJsonObject sessionBody(const TermoDigitalSession &session, const QString &codigoCliente,
                        const QString &targetDeviceUuid);

// The tablet a session goes to, or the message that says why there is none.
struct TabletChoice {
    std::optional<QString> uuid;
    QString erro;
};
TabletChoice escolherTablet(const QList<QJsonObject> &devices, const std::optional<QString> &preferredUuid,
                            const std::optional<QString> &preferredNome);

std::optional<QDateTime> dataRemota(const QJsonValue &value);
std::optional<double> numeroRemoto(const QJsonValue &value);

// Writes one poll answer into the session; the service's phase word.
QString aplicarEspelho(TermoDigitalSession &session, const QJsonObject &sessao);

QString faseLabel(const QString &faseRemota, bool temAssinatura, bool temSelfie);

// The message of a failed start: the service's own message, else its error,
// else the fallback; for a failure that is no answer of the service,
// "Falha ao iniciar Velmora: " and its description.
QString erroAoIniciar(std::exception_ptr error);

// "abcdef012345…" (the first 12 characters and an ellipsis).
QString hashCurto(const QString &hash);

}  // namespace qv::termo_session
