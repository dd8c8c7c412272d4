#include "services/ponto/henry_registros_parser.h"

#include "services/ponto/ponto_data_hora.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace qv {
namespace {

const QString kHenryTipoMarcacao = QStringLiteral("marcacao");

// The whole text: dd/MM/yyyy, white space, HH:mm with optional :ss.
const QRegularExpression &henryDataHoraInteira() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]{2})/([0-9]{2})/([0-9]{4})\s+([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?$)"));
    return pattern;
}

// The first such date and time anywhere in a block.
const QRegularExpression &henryDataHoraNoTexto() {
    static const QRegularExpression pattern(
        QStringLiteral(R"([0-9]{2}/[0-9]{2}/[0-9]{4}\s+[0-9]{2}:[0-9]{2}(?::[0-9]{2})?)"));
    return pattern;
}

// Year, month and day with every field allowed past its range: 31/02 is the
// 2nd of March, month 13 January of the next year, hour 24 the next day.
std::optional<QDateTime> henryDataHoraComTransbordo(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    const QDate inicioDoAno(ano, 1, 1);
    if (!inicioDoAno.isValid()) {
        return std::nullopt;
    }
    const qint64 segundosDoDia = static_cast<qint64>(hora) * 3600 + minuto * 60 + segundo;
    const QDate data = inicioDoAno.addMonths(mes - 1).addDays(dia - 1 + segundosDoDia / 86400);
    const QTime hora0 = QTime::fromMSecsSinceStartOfDay(static_cast<int>(segundosDoDia % 86400) * 1000);
    const QDateTime local(data, hora0, Qt::LocalTime);
    return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
}

}  // namespace

std::optional<qint64> HenryRegistrosParser::parseNsr(const QString &text) {
    QString digitos;
    digitos.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digitos.append(c);
        }
    }
    if (digitos.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 valor = digitos.toLongLong(&ok);
    return ok ? std::optional<qint64>(valor) : std::nullopt;
}

std::optional<QString> HenryRegistrosParser::parseDataHora(const QString &text) {
    const QString texto = text.trimmed();
    if (texto.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QDateTime> lida;
    const QRegularExpressionMatch m = henryDataHoraInteira().match(texto);
    if (m.hasMatch()) {
        lida = henryDataHoraComTransbordo(m.capturedView(3).toInt(), m.capturedView(2).toInt(),
                                          m.capturedView(1).toInt(), m.capturedView(4).toInt(),
                                          m.capturedView(5).toInt(),
                                          m.hasCaptured(6) ? m.capturedView(6).toInt() : 0);
    } else {
        lida = PontoDataHora::parseRegistro(texto);
    }
    if (!lida) {
        return std::nullopt;
    }
    return PontoDataHora::formatarDataHora(*lida);
}

std::optional<QJsonObject> HenryRegistrosParser::parseBloco(const QString &text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QStringList pecas = text.split(QLatin1Char(']'));
    if (pecas.size() >= 3) {
        if (const std::optional<QString> dataHora = parseDataHora(pecas.at(2).trimmed())) {
            QJsonObject registro;
            registro.insert(QStringLiteral("matricula_ponto"), pecas.at(1).trimmed());
            registro.insert(QStringLiteral("data_hora"), *dataHora);
            if (pecas.size() >= 4) {
                const QString modo = pecas.at(3).trimmed();
                if (!modo.isEmpty()) {
                    registro.insert(QStringLiteral("modo_identificacao"), modo);
                }
            }
            registro.insert(QStringLiteral("tipo_registro"), kHenryTipoMarcacao);
            if (const std::optional<qint64> nsr = parseNsr(pecas.at(0))) {
                registro.insert(QStringLiteral("nsr"), *nsr);
            }
            registro.insert(QStringLiteral("raw_payload"), text);
            return registro;
        }
    }
    const QRegularExpressionMatch m = henryDataHoraNoTexto().match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const std::optional<QString> dataHora = parseDataHora(m.captured(0));
    if (!dataHora) {
        return std::nullopt;
    }
    QJsonObject registro;
    registro.insert(QStringLiteral("data_hora"), *dataHora);
    registro.insert(QStringLiteral("raw_payload"), text);
    return registro;
}

QList<QJsonObject> HenryRegistrosParser::parseResposta(const QString &dados) {
    const QString texto = dados.trimmed();
    QList<QJsonObject> registros;
    if (texto.isEmpty()) {
        return registros;
    }
    QStringList blocos;
    if (texto.contains(QLatin1Char('\n'))) {
        for (const QString &linha : texto.split(QLatin1Char('\n'))) {
            if (!linha.trimmed().isEmpty()) {
                blocos.append(linha);
            }
        }
    } else {
        blocos.append(texto);
    }
    for (const QString &bloco : blocos) {
        if (std::optional<QJsonObject> registro = parseBloco(bloco.trimmed())) {
            registros.append(std::move(*registro));
        }
    }
    if (!registros.isEmpty() || !texto.contains(QLatin1Char(']'))) {
        return registros;
    }
    // Nothing read block by block: a record may have been cut across lines,
    // so every two neighbouring pieces are tried together.
    const QStringList pecas = texto.split(QLatin1Char(']'));
    for (qsizetype j = 0; j + 1 < pecas.size(); ++j) {
        if (std::optional<QJsonObject> registro = parseBloco(pecas.at(j) + QLatin1Char(']') + pecas.at(j + 1))) {
            registros.append(std::move(*registro));
        }
    }
    return registros;
}

}  // namespace qv
