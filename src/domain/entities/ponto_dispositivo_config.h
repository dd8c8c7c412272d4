#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// The protocol a time clock speaks. Henry/Evo is the only one today.
enum class PontoProtocolo {
    henryEvo,
};

// "henry_evo".
QString pontoProtocoloId(PontoProtocolo protocolo);
// henryEvo for "henry_evo", for an empty text and for any other text.
PontoProtocolo pontoProtocoloFromId(const QString &id);

// The factory credentials of the Henry/Evo clocks, kept as settings of this
// computer so a yard whose clocks were given other defaults can change them.
// The user names sit in the plain preferences, the passwords in the secure
// store; a setting absent, blank or unreadable answers the factory value.
// The keypad password given to employees is the yard's own and has no
// factory value: until the devices screen sets it, it is empty.
struct PontoCredenciaisPadrao {
    static inline const QString kFabricaUsuarioLogin = QStringLiteral("epoazwcw");
    static inline const QString kFabricaSenhaLogin = QStringLiteral("587069");
    static inline const QString kFabricaUsuarioWeb = QStringLiteral("rep");
    static inline const QString kFabricaSenhaWeb = QStringLiteral("804917");

    static inline const QString kUsuarioLoginKey = QStringLiteral("ponto_padrao_usuario_login");
    static inline const QString kSenhaLoginKey = QStringLiteral("ponto_padrao_senha_login");
    static inline const QString kUsuarioWebKey = QStringLiteral("ponto_padrao_usuario_web");
    static inline const QString kSenhaWebKey = QStringLiteral("ponto_padrao_senha_web");
    static inline const QString kSenhaTecladoKey = QStringLiteral("ponto_padrao_senha_teclado");

    // The encrypted TCP session's login.
    static QString usuarioLogin();
    static QString senhaLogin();
    // The web panel's login.
    static QString usuarioWeb();
    static QString senhaWeb();
    // The keypad password given to employees written to a clock; empty while
    // the yard has not set it (or the secure store cannot be read).
    static QString senhaTeclado();
    // Whether the device still logs in with a factory password: the session's
    // "587069" or the web panel's "804917" (a blank web password falls back
    // to the configured web login, which may be the factory one).
    static bool usaSenhaDeFabrica(const QString &senhaDoLogin, const QString &senhaDoWeb);

    // Stores a setting; a blank value puts the factory value back (for the
    // keypad password: leaves it unset).
    static void definirUsuarioLogin(const QString &value);
    static void definirSenhaLogin(const QString &value);
    static void definirUsuarioWeb(const QString &value);
    static void definirSenhaWeb(const QString &value);
    static void definirSenhaTeclado(const QString &value);
};

// One time clock of the yard: where it is, how to log in to its encrypted
// session and to its web panel, whether it is the company's default clock and
// from which day its punches are imported. The same JSON form on the service
// and in the local cache. A value: equal when every field is equal.
struct PontoDispositivoConfig {
    // Local identity: a UUID for a clock created here; empty (or "tmp") while
    // the record was never saved.
    QString id;
    QString nome;
    QString host = QStringLiteral("192.168.0.1");
    int porta = 3000;
    PontoProtocolo protocolo = PontoProtocolo::henryEvo;
    QString numeroSerie;
    QString usuarioLogin;
    QString senhaLogin;
    QString usuarioWeb;
    QString senhaWeb;
    bool padrao = false;
    bool ativo = true;
    QString observacao;
    std::optional<QString> modoRegistroRep;
    // The service's numeric id; none until the service stored the record.
    std::optional<qint64> apiId;
    // Punches before this day are not imported automatically.
    std::optional<QDate> importarRegistrosDesde;

    static inline const QString kIdNaoSalvo = QStringLiteral("tmp");

    // Never fails: a missing or malformed field reads as its default (a
    // missing login user or password as the configured default credentials).
    static PontoDispositivoConfig fromJson(const QJsonObject &map);
    // "id" only with an apiId; the web credentials, the registration mode and
    // the import day only when set.
    QJsonObject toJson() const;

    // What a copy replaces; a field left absent keeps its value (so these
    // cannot be cleared through a copy).
    struct Changes {
        std::optional<QString> id;
        std::optional<qint64> apiId;
        std::optional<QString> numeroSerie;
        std::optional<bool> padrao;
        std::optional<QDate> importarRegistrosDesde;
    };
    PontoDispositivoConfig copyWith(const Changes &changes) const;

    // "192.168.0.20:3000".
    QString rotuloConexao() const;
    // The id a punch names its clock by: apiId, else the local id read as an
    // integer, else none.
    std::optional<qint64> dispositivoApiId() const;
    // Never saved: the id is empty or "tmp".
    bool naoSalvo() const;

    bool operator==(const PontoDispositivoConfig &other) const = default;
};

}  // namespace qv
