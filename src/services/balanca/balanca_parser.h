#pragma once

#include "domain/entities/balanca_config.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// Reads weights out of the text a scale sends: cuts a stream into frames and
// reads from one frame the weight in kg and, where the protocol carries it,
// the scale's own stability status. Pure functions of their text.
//
// A weight keeps its sign: a scale showing a negative reading (a tare taken
// off, a platform pulled) reads negative, so nobody captures it as a positive
// weight. The callers judge 0 or less as "no weight on the scale".
class BalancaParser {
public:
    // One or more of CR, LF, STX, ETX, EOT, ENQ, VT: every run ends a frame.
    static const QRegularExpression &delimitadoresFluxo();

    struct Fluxo {
        QStringList frames;
        QString resto;
    };
    // The complete frames of the text (cleaned, empty ones dropped) and the
    // text after the last frame end.
    static Fluxo dividirFluxo(const QString &text);

    // The heaviest reading a frame may carry, in kg: a frame beyond it holds
    // no reading, whatever pattern it matches.
    static constexpr double kPesoMaximo = 999999.0;

    // The weight of one frame in kg (signed), or none.
    static std::optional<double> extrairPeso(const QString &line, BalancaProtocolo protocolo);
    // Where the last complete labelled reading ("Peso: … kg") of a text
    // without frame ends starts, or -1 when it holds none.
    static qsizetype inicioUltimaLeituraRotulo(const QString &text);
    // true: the scale reports a stable weight; false: motion or an invalid
    // weight; none: the frame says nothing (always none for linhaNumerica).
    static std::optional<bool> extrairEstabilidadeProtocolo(const QString &line, BalancaProtocolo protocolo);

    // The poll command as sent: "\r\n" typed as four characters gives one LF,
    // then "\n" LF, "\r" CR and "\t" TAB; other backslashes stay.
    static QString expandirComando(const QString &text);

    // The control characters 0x00-0x08, 0x0C, 0x0E-0x1F and 0x7F removed,
    // then trimmed.
    static QString limparLinha(const QString &line);

private:
    static std::optional<double> parseNumero(const QString &text);
    static std::optional<double> extrairPesoSemLimite(const QString &cleaned, BalancaProtocolo protocolo);
    static std::optional<double> extrairPesoRotuloEsp(const QString &line);
    static std::optional<double> extrairToledoPrix(const QString &line);
    static bool linhaPareceLogEsp(const QString &line);
    static std::optional<double> extrairFilizola(const QString &line);
    static std::optional<double> extrairNumerico(const QString &line);
    static std::optional<bool> extrairEstabilidadeToledo(const QString &line);
};

}  // namespace qv
