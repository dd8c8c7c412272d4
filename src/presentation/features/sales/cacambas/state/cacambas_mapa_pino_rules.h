#pragma once

// The pin picker's rules, free of widgets and requests: the query of its
// fields, the candidates of a full search, how the ranked results of a search
// move the pin, the texts of its message line and of its suggestion rows.
//
// Used by the pin picker (widgets/cacambas_mapa_pino_dialog).
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace qv::cacambas {

struct MapaPinoTexts {
    static inline const QString tituloSelecao = QStringLiteral("Selecionar pino no mapa");
    static inline const QString tituloVisualizacao = QStringLiteral("Visualizar endereço no mapa");
    static inline const QString introducaoSelecao = QStringLiteral(
        "Digite rua, bairro ou cidade — as sugestões aparecem enquanto você digita. Ajuste o pino no mapa se "
        "precisar.");
    static inline const QString introducaoVisualizacao =
        QStringLiteral("Visualização da localização cadastrada no mapa.");
    static inline const QString campoCep = QStringLiteral("CEP");
    static inline const QString campoBusca = QStringLiteral("Buscar endereço");
    static inline const QString dicaBusca = QStringLiteral("Ex.: Rua das Flores, Centro, São Paulo");
    static inline const QString buscarAgora = QStringLiteral("Buscar agora");
    static inline const QString buscandoPino = QStringLiteral("Buscando endereço do pino...");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString usarPino = QStringLiteral("Usar este pino");
    static inline const QString resultadoPrefixo = QStringLiteral("Resultado ");

    static inline const QString semSugestoes = QStringLiteral("Nenhuma sugestão encontrada. Tente outro termo.");
    static inline const QString erroSugestoes = QStringLiteral("Erro ao buscar sugestões de endereço.");
    static inline const QString cepIncompleto = QStringLiteral("CEP incompleto. Informe os 8 dígitos.");
    static inline const QString nadaParaBuscar = QStringLiteral("Informe um CEP ou endereço para buscar.");
    static inline const QString semResultados = QStringLiteral("Nenhum endereço encontrado para a busca.");
    static inline const QString cepInvalido = QStringLiteral("CEP inválido ou não encontrado na base de CEP.");
    static inline const QString resultadoAproximado =
        QStringLiteral("Resultado aproximado encontrado. Revise o pino antes de salvar.");
    static inline const QString erroConexao = QStringLiteral("Erro de conexão ao buscar endereço no mapa.");
    static inline const QString erroBusca = QStringLiteral("Erro ao buscar endereço no mapa.");
};

struct MapaPinoConstantes {
    static constexpr double kZoomComPonto = 16.0;
    static constexpr double kZoomSemPonto = 5.0;
    static constexpr int kDebounceDigitacaoMs = 350;
    static constexpr int kDebouncePinoMs = 450;
    static constexpr int kMinimoSugestao = 2;
    static constexpr int kMaximoSugestoes = 8;
    static constexpr int kScoreMinimoPino = 20;
    static constexpr GeoPoint kPontoPadrao{-23.55052, -46.633308};
};

// The trimmed search text (when not empty) and the postal code's digits (when
// there are exactly 8), joined with ", ".
QString composeMapaPinoQuery(const QString &searchText, const QString &cepFieldText);

// The digits of the postal-code field when there are exactly 8, else "".
QString cepCompletoDoCampo(const QString &cepFieldText);

// What a full search asks, from the fields and the postal-code lookup.
struct PlanoBuscaMapaPino {
    QString cepDigits;       // the 8 digits, or "" when incomplete
    QString typedText;       // the search text, trimmed (the postal-code address when it was empty)
    QString primaryText;     // the postal-code address when found, else the typed text
    QString enderecoDoCep;   // the postal-code address ("" when incomplete, unknown or failed)
    bool preencherBusca = false;  // the search field takes the postal-code address
    QStringList candidates;  // candidatosDeBusca, in order
};
PlanoBuscaMapaPino planejarBuscaMapaPino(const QString &cepFieldText, const QString &searchText,
                                         const std::optional<QString> &cepAddress);

// The message of a full search that has nothing to ask.
QString mensagemBuscaVaziaMapaPino(const QString &cepFieldText);
// The message of a full search that found nothing.
QString mensagemSemResultadosMapaPino(const PlanoBuscaMapaPino &plano);

// The results of a full search, ranked: the pin moves to the first one only
// when it scores at least 20 and its coordinates read; otherwise the notice
// of an approximate result is shown and the pin stays.
struct AvaliacaoBuscaMapaPino {
    QList<QJsonObject> ordenados;
    int scoreTopo = 0;
    std::optional<GeoPoint> moverPara;
    std::optional<QString> mensagem;
};
// A result of this score may move the pin (at least 20).
inline bool scoreMoveOPino(int score) { return score >= MapaPinoConstantes::kScoreMinimoPino; }
AvaliacaoBuscaMapaPino avaliarResultadosMapaPino(const QList<QJsonObject> &itens, const PlanoBuscaMapaPino &plano);

// The message and the debug line of a failed full search (an ApiFailure is a
// failure of the HTTP client; anything else is unexpected).
struct FalhaBuscaMapaPino {
    QString mensagem;
    QString linhaDebug;
};
FalhaBuscaMapaPino falhaDaBuscaMapaPino(const std::exception_ptr &error);

// A suggestion row's text: its display_name, or "Resultado N" (counted from 1).
QString rotuloSugestaoMapaPino(const QJsonObject &item, int index);
// The item's lat and lon read from their text form, when both read.
std::optional<GeoPoint> pontoDoItemMapaPino(const QJsonObject &item);
// "Latitude: -23.550520 · Longitude: -46.633308".
QString textoCoordenadasMapaPino(const GeoPoint &point);

}  // namespace qv::cacambas
