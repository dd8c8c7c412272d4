#pragma once

// The operational map's rules, free of widgets and requests: which rows it
// shows and which is focused first, its title, the texts of a marker and of
// the panels (codes, addresses, coordinates, dates), the compact panel's
// height, and which navigation and action buttons are enabled.
//
// Used by the operational map (widgets/cacambas_mapa_operacional_dialog).
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::cacambas {

struct MapaOperacionalTexts {
    static inline const QString nenhumaCacamba = QStringLiteral("Nenhuma caçamba para exibir no mapa.");
    static inline const QString semCoordenadas =
        QStringLiteral("A caçamba selecionada não possui coordenadas válidas para o mapa.");
    static inline const QString tituloUmaPrefixo = QStringLiteral("Caçamba ");
    static inline const QString tituloUmaSemCodigo = QStringLiteral("no mapa");
    static inline const QString tituloVariasPrefixo = QStringLiteral("Caçambas no mapa (");
    static inline const QString semCodigo = QStringLiteral("Sem código");
    static inline const QString travessao = QStringLiteral("—");
    static inline const QString traco = QStringLiteral("-");
    static inline const QString empresa = QStringLiteral("Empresa");
    static inline const QString anterior = QStringLiteral("Anterior");
    static inline const QString proximo = QStringLiteral("Próximo");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString rotuloCacamba = QStringLiteral("CAÇAMBA");
    static inline const QString rotuloCliente = QStringLiteral("CLIENTE");
    static inline const QString rotuloEndereco = QStringLiteral("ENDEREÇO");
    static inline const QString entrega = QStringLiteral("Entrega");
    static inline const QString coletaPrevista = QStringLiteral("Coleta prev.");
    static inline const QString tempoAlocada = QStringLiteral("Tempo alocada");
    static inline const QString coordenadas = QStringLiteral("Coordenadas");
    static inline const QString coordenadasCompacto = QStringLiteral("Coordenadas: ");
    static inline const QString rota = QStringLiteral("Rota");
    static inline const QString rotaCompacto = QStringLiteral("Rota: ");
    static inline const QString idAlocacao = QStringLiteral("ID alocação: ");
    static inline const QString acoes = QStringLiteral("Ações");
    static inline const QString referencia = QStringLiteral("Ref.: ");
    static inline const QString ruaNaoInformada = QStringLiteral("Rua não informada");
    static inline const QString enderecoNaoInformado = QStringLiteral("Endereço não informado");

    // The actions: desktop label, compact label.
    static inline const QString rotaCacamba = QStringLiteral("Traçar rota até caçamba");
    static inline const QString rotaCacambaCompacto = QStringLiteral("Rota caçamba");
    static inline const QString rotaEmpresa = QStringLiteral("Rota até a empresa");
    static inline const QString rotaEmpresaCompacto = QStringLiteral("Rota empresa");
    static inline const QString compartilhar = QStringLiteral("Compartilhar localização");
    static inline const QString compartilharCompacto = QStringLiteral("Compartilhar");
    static inline const QString corPino = QStringLiteral("Cor do pino no mapa");
    static inline const QString corPinoCompacto = QStringLiteral("Cor do pino");
    static inline const QString finalizar = QStringLiteral("Finalizar alocação");
    static inline const QString finalizarCompacto = QStringLiteral("Finalizar");

    // The route to the dumpster.
    static inline const QString rotuloSuaPosicao = QStringLiteral("sua posição → caçamba");
    static inline const QString rotuloCacambaResumo = QStringLiteral("caçamba");
    static inline const QString confirmarTitulo = QStringLiteral("Traçar rota até caçamba");
    static inline const QString confirmarPergunta = QStringLiteral("Abrir a navegação externa no Google Maps?");
    static inline const QString confirmarAbrir = QStringLiteral("Abrir Google Maps");
    static inline const QString confirmarCancelar = QStringLiteral("Cancelar");
    static inline const QString rotuloEmpresaPadrao = QStringLiteral("empresa");
    static inline const QString compartilhada =
        QStringLiteral("Localizacao da caçamba compartilhada no WhatsApp.");

    // The panel's error messages.
    static inline const QString erroRotaCacamba = QStringLiteral("Nao foi possivel montar a rota ate a caçamba.");
    static inline const QString erroSemCoordenadas = QStringLiteral("Caçamba selecionada sem coordenadas válidas.");
    static inline const QString erroEmpresa = QStringLiteral("Nao foi possivel obter a empresa logada.");
    static inline const QString erroEnderecoEmpresa =
        QStringLiteral("Nao foi possivel localizar o endereco da empresa no mapa.");
    static inline const QString erroRotaEmpresa = QStringLiteral("Nao foi possivel tracar a rota ate a empresa.");
};

struct MapaOperacionalConstantes {
    static constexpr int kDesktopAPartir = 900;
    static constexpr int kLarguraPainel = 380;
    static constexpr double kZoomInicial = 13;
    static constexpr double kZoomFoco = 16;
    static constexpr double kZoomRotaEmpresa = 12;
    static constexpr int kAlturaPainelMin = 280;
    static constexpr int kAlturaPainelMax = 400;
    static constexpr double kFracaoPainel = 0.46;
};

// A row's position: both `latitude` and `longitude` read as numbers; none
// otherwise.
std::optional<GeoPoint> posicaoLinhaMapaOperacional(const QJsonObject &row);

// The rows the map shows: those with a position, in the given order.
QList<QJsonObject> linhasMapaOperacional(const QList<QJsonObject> &itens);

// One-row mode: exactly one row; no navigation between rows.
bool modoUmaLinhaMapaOperacional(int linhas);

// The index focused first: `indice`, or 0 when it is negative or not below
// the number of rows.
int indiceInicialMapaOperacional(int indice, int linhas);

// "Caçamba <code>" ("Caçamba no mapa" for a blank code) in one-row mode,
// else "Caçambas no mapa (<n>)". `focada` is the one row in one-row mode.
QString tituloMapaOperacional(int linhas, const QJsonObject &focada);

// The code, or "Sem código" (markers and the desktop header).
QString codigoMarcadorMapaOperacional(const QJsonObject &row);
// The code, or "—" (the compact panel).
QString codigoCompactoMapaOperacional(const QJsonObject &row);

// The desktop address card's lines: the place name (empty: not shown); the
// street line ("Rua não informada" when street and number are blank); the
// district line (empty: not shown); the reference note (empty: no box).
struct EnderecoDesktopMapaOperacional {
    QString local;
    QString rua;
    QString bairro;
    QString referencia;
};
EnderecoDesktopMapaOperacional enderecoDesktopMapaOperacional(const QJsonObject &row);

// The compact address: place, street and number on a line, district and
// city/UF on another, then "Ref.: <note>" when the note is not blank and
// differs from the place name; "Endereço não informado" when all is empty.
QString resumoEnderecoMapaCompacto(const QJsonObject &row);

// "Lat <lat> · Lng <lon>" with 6 decimals and a point; "-" for a missing one.
QString textoCoordenadasMapaOperacional(const QJsonObject &row);

// The value of a chip or a detail line: trimmed, or "-" when blank.
QString valorOuTracoMapaOperacional(const QString &value);

// The compact panel's height: 46 % of the screen height, within 280..400.
int alturaPainelInferiorMapaMobile(int alturaTela);

// Previous and next.
bool podeAnteriorMapaOperacional(bool umaLinha, int focado);
bool podeProximoMapaOperacional(bool umaLinha, int focado, int linhas);

// The three running flags and the buttons they enable.
struct ExecucaoMapaOperacional {
    bool rotaEmpresa = false;
    bool compartilhando = false;
    bool rotaCacamba = false;
};
struct AcoesHabilitadasMapaOperacional {
    bool rotaCacamba = false;
    bool rotaEmpresa = false;
    bool compartilhar = false;
    bool corPino = false;
    bool finalizar = true;
};
AcoesHabilitadasMapaOperacional acoesHabilitadasMapaOperacional(const ExecucaoMapaOperacional &execucao,
                                                               qint64 cacambaId);

// The travel time the route to the dumpster estimates from a straight-line
// distance: metres over the map's velocity when above 0, else 0.
double tempoEstimadoSegundosMapaOperacional(double metros);

// The confirmation's message of the route to the dumpster.
QString mensagemConfirmacaoRotaCacamba(double metros, double segundos);

}  // namespace qv::cacambas
