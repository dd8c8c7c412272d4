#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/evo_http_service.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QDate>
#include <QString>

#include <optional>

namespace qv {

// The time-clock registration form as values: what its eight fields, the
// registration mode and the import start day hold, how they become a device
// record, and what choosing a device the network search found does to them.
// No widget: the dialog (settings/ponto/widgets/ponto_cadastro_dialog) shows
// and edits these values.

struct PontoCadastroTexts {
    static inline const QString kTituloAdicionar = QStringLiteral("Adicionar dispositivo de ponto");
    static inline const QString kTituloEditar = QStringLiteral("Editar dispositivo de ponto");
    static inline const QString kNomePadrao = QStringLiteral("Ponto Evo");
    static inline const QString kPortaPadrao = QStringLiteral("3000");
    static inline const QString kInformeNome = QStringLiteral("Informe o nome do dispositivo.");
    static inline const QString kInformeIp = QStringLiteral("Informe o IP do dispositivo.");
    static inline const QString kPortaInvalida = QStringLiteral("Porta inválida.");
    static inline const QString kConectado = QStringLiteral("Conectado");
    static inline const QString kNenhumEncontrado = QStringLiteral("Nenhum dispositivo encontrado na porta 3000.");
    static inline const QString kFalhaBusca = QStringLiteral("Falha na busca: ");
    static inline const QString kPrefixoRede = QStringLiteral("Prefixo da rede");
    static inline const QString kModoLido = QStringLiteral("Modo lido do REP: ");
    static inline const QString kModoAplicado = QStringLiteral("Modo aplicado no REP: ");
    static inline const QString kFalhaLerModo = QStringLiteral("Falha ao ler config do REP.");
    static inline const QString kFalhaAplicarModo = QStringLiteral("Falha ao aplicar modo no REP.");
    static inline const QString kImportarAPartir = QStringLiteral("Importar registros a partir de");
    static inline const QString kImportarNaoDefinido = QStringLiteral("Nao definido (perguntara na importacao)");
    static inline const QString kImportarAjuda = QStringLiteral("Importar a partir de");
    static inline const QString kLerDoRep = QStringLiteral("Ler do REP");
    static inline const QString kAplicarNoRep = QStringLiteral("Aplicar no REP");
    static inline const QString kBuscarNaRede = QStringLiteral("Buscar na rede");
    static inline const QString kBuscando = QStringLiteral("Buscando…");
    static inline const QString kTestarConexao = QStringLiteral("Testar conexão");
    static inline const QString kTestarAuth = QStringLiteral("Testar auth");
    static inline const QString kEncontrados = QStringLiteral("Encontrados");
    static inline const QString kUsar = QStringLiteral("Usar");
    static inline const QString kProtocolo = QStringLiteral("Protocolo: Evo / Henry (rede, porta 3000)");
    static inline const QString kModoRegistro = QStringLiteral("Modo de registro no REP");
};

// What the form holds.
struct PontoCadastroCampos {
    QString nome;
    QString ip;
    QString porta;
    QString numeroSerie;
    QString usuarioLogin;
    QString senhaLogin;
    QString usuarioWeb;
    QString senhaWeb;
    PontoModoRegistroRep modo = PontoModoRegistroRep::facial;
    std::optional<QDate> importarDesde;

    bool operator==(const PontoCadastroCampos &other) const = default;
};

// A new device: "Ponto Evo", port 3000, the configured factory login of the
// encrypted session, no web login, the facial mode, no import day. An
// existing one: its own values.
PontoCadastroCampos camposIniciaisCadastroPonto(const std::optional<PontoDispositivoConfig> &existente);

// The port typed, when it is a whole number from 1 to 65535 (blanks around
// it allowed, nothing else).
std::optional<int> lerPortaCadastroPonto(const QString &texto);

// The record the form describes, or the message of the first check it fails
// (name, then IP, then port).
struct PontoConfigMontada {
    std::optional<PontoDispositivoConfig> config;
    QString erro;
};

// `temporario` is for the probes before saving: a new record is then "tmp";
// a saved one gets a new random id (UUID v4). An edited record keeps its local
// and service ids, and also its default mark, its in-use flag and its note,
// which the form does not show (saving an edit must not move the company's
// default clock). A new record is in use, neither default nor noted.
PontoConfigMontada montarConfigCadastroPonto(const PontoCadastroCampos &campos,
                                             const std::optional<PontoDispositivoConfig> &existente,
                                             bool temporario);

// The help line under the registration mode.
QString ajudaModoRegistroCadastroPonto(PontoModoRegistroRep modo);

// The status after a connection test: "Conectado", with " · série <n>" when
// the device told its serial number; the probe's message when offline.
QString statusTesteCadastroPonto(const PontoStatusConexao &status);

// Choosing a device the search found: its address and port 3000, its serial
// number when it told one, and the name "Ponto Evo <address>" when the name
// was blank or still the default; the status line it leaves.
struct PontoDescobertoAplicado {
    PontoCadastroCampos campos;
    QString status;
};
PontoDescobertoAplicado aplicarDescobertoCadastroPonto(PontoCadastroCampos campos,
                                                       const PontoDispositivoDescoberto &descoberto);

// The subtitle of the import-day row: dd/MM/yyyy, or "not chosen".
QString rotuloImportarDesdeCadastroPonto(const std::optional<QDate> &dia);

}  // namespace qv
