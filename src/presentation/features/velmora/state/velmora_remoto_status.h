#pragma once

// How the remote documents screen reads a document record of the service
// (GET /api/velmora/remoto): its status as a label and a colour role, which
// actions its detail offers, the status filter, the row's subtitle, its id
// and its access code. Pure: each function reads only the record or text
// handed in.
//
// Label, colour and filter compare the status in lower case ("ASSINADO" is
// labelled and filtered as "assinado"); the detail's actions compare it
// exactly as received, so a signed document written in capitals offers no
// PDF actions and a waiting one no cancellation.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct VelmoraRemotoStatusTexts {
    // Status keys, as the service sends them and as the filter chips hold them.
    static inline const QString kTodos = QStringLiteral("todos");
    static inline const QString kAguardando = QStringLiteral("aguardando");
    static inline const QString kEmUso = QStringLiteral("em_uso");
    static inline const QString kAssinado = QStringLiteral("assinado");
    static inline const QString kExpirado = QStringLiteral("expirado");
    static inline const QString kCancelado = QStringLiteral("cancelado");

    static inline const QString kRotuloTodos = QStringLiteral("Todos");
    static inline const QString kRotuloAguardando = QStringLiteral("Aguardando");
    static inline const QString kRotuloEmUso = QStringLiteral("Em uso");
    static inline const QString kRotuloAssinado = QStringLiteral("Assinado");
    static inline const QString kRotuloExpirado = QStringLiteral("Expirado");
    static inline const QString kRotuloCancelado = QStringLiteral("Cancelado");
    // An empty status, and an empty code in the detail.
    static inline const QString kVazio = QStringLiteral("—");
    static inline const QString kTituloPadrao = QStringLiteral("Documento");
    static inline const QString kSeparador = QStringLiteral(" · ");
    static inline const QString kFormatoData = QStringLiteral("dd/MM/yyyy HH:mm");

    // The record's keys.
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kStatus = QStringLiteral("status");
    static inline const QString kCodigoAcesso = QStringLiteral("codigoAcesso");
    static inline const QString kCodigoAcessoAntigo = QStringLiteral("codigo_acesso");
    static inline const QString kTitulo = QStringLiteral("titulo");
    static inline const QString kCriadoEm = QStringLiteral("criadoEm");
    static inline const QString kAssinanteNome = QStringLiteral("assinanteNome");
    static inline const QString kAssinadoEm = QStringLiteral("assinadoEm");
    static inline const QString kTemPdf = QStringLiteral("temPdf");
};

// The colour a status is drawn in: the theme's primary colour, green (shade
// 700), the theme's error colour, or the muted on-surface colour.
enum class VelmoraRemotoCor { primaria, verde, erro, apagada };

// One filter chip: its key and its label.
struct VelmoraRemotoFiltro {
    QString chave;
    QString rotulo;
};

class VelmoraRemotoStatus {
public:
    using Texts = VelmoraRemotoStatusTexts;

    // "Todos", "Aguardando", "Em uso", "Assinado", "Expirado", "Cancelado".
    static QList<VelmoraRemotoFiltro> filtros();

    // The label of a known status; any other text as received; "—" when empty.
    static QString rotulo(const QString &status);
    static VelmoraRemotoCor cor(const QString &status);
    // Exactly "aguardando" or "em_uso".
    static bool cancelavel(const QString &status);
    // Exactly "assinado", with "temPdf" exactly true.
    static bool oferecePdf(const QString &status, const QJsonValue &temPdf);
    // Every document under "todos"; else those whose lower-cased status is the key.
    static bool passaNoFiltro(const QString &status, const QString &filtro);
    static QList<QJsonObject> filtrar(const QList<QJsonObject> &documentos, const QString &filtro);

    // The record's fields in their text form; missing counts as empty.
    static QString status(const QJsonObject &documento);
    // "codigoAcesso", else "codigo_acesso".
    static QString codigo(const QJsonObject &documento);
    // "titulo", or "Documento" when it is missing or blank.
    static QString titulo(const QJsonObject &documento);
    // The whole number read from the text form of "id"; none when it is
    // missing, not a whole number, zero or negative.
    static std::optional<qint64> id(const QJsonObject &documento);

    // An ISO-8601 date and time as "dd/MM/yyyy HH:mm"; empty when it does not
    // parse. The clock time is the one written (a time with an offset is
    // given in UTC); it is never converted to this computer's zone.
    static QString dataCriacao(const QJsonValue &criadoEm);
    // The code, the status label and the creation date, joined by " · ",
    // leaving out the empty ones.
    static QString subtitulo(const QJsonObject &documento);

    // A JSON value in its text form: a text as it is, a whole number without
    // decimals, other numbers and booleans as written; empty when missing or null.
    static QString textoDe(const QJsonValue &value);
};

}  // namespace qv
