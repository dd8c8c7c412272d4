#include "services/ponto/henry_protocol.h"

#include <QStringList>

namespace qv {

using namespace Qt::StringLiterals;

QByteArray HenryProtocol::montarFrame(const QString &text) {
    QByteArray payload = QByteArrayLiteral("00+");
    payload.reserve(3 + text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) {
            throw HenryEncodingError(u"Comando do REP com caractere fora do ASCII: "_s + text);
        }
        payload.append(static_cast<char>(c.unicode()));
    }
    return montarFrameBytes(payload);
}

QByteArray HenryProtocol::montarFrameBytes(const QByteArray &payload) {
    const auto length = static_cast<quint32>(payload.size());
    QByteArray body;
    body.reserve(payload.size() + 2);
    body.append(static_cast<char>(length & 0xFF));
    body.append(static_cast<char>((length >> 8) & 0xFF));
    body.append(payload);
    QByteArray frame;
    frame.reserve(body.size() + 3);
    frame.append(kInicio);
    frame.append(body);
    frame.append(static_cast<char>(checksum(body)));
    frame.append(kFim);
    return frame;
}

quint8 HenryProtocol::checksum(const QByteArray &bytes) {
    quint8 value = 0;
    for (const char b : bytes) {
        value ^= static_cast<quint8>(b);
    }
    return value;
}

std::optional<QString> HenryProtocol::extrairPayload(const QByteArray &bytes) {
    if (bytes.size() < kMoldura || bytes.front() != kInicio || bytes.back() != kFim) {
        return std::nullopt;
    }
    const int length = static_cast<quint8>(bytes[1]) + 256 * static_cast<quint8>(bytes[2]);
    if (length <= 0 || bytes.size() < length + kMoldura) {
        return std::nullopt;
    }
    return QString::fromLatin1(bytes.mid(3, length));
}

std::optional<HenryResposta> HenryProtocol::interpretar(const QString &text) {
    const QStringList campos = text.split(u'+');
    if (campos.size() < 3) {
        return std::nullopt;
    }
    const QString &terceiro = campos[2];
    HenryResposta resposta;
    resposta.codigo = terceiro.left(3);
    QString dados;
    if (campos.size() >= 4) {
        dados = campos.mid(3).join(u'+');
    } else if (terceiro.size() > 3) {
        dados = terceiro.mid(3);
    }
    if (dados.startsWith(u']')) {
        dados.remove(0, 1);
    }
    if (dados.endsWith(u']')) {
        dados.chop(1);
    }
    resposta.dados = dados.trimmed();
    resposta.bruto = text;
    return resposta;
}

QString HenryCommands::listarRegistrosNsr(int count) {
    return u"01+RR+00+N]"_s + QString::number(count) + u"]1"_s;
}

}  // namespace qv
