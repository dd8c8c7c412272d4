#include "presentation/features/employees/state/ponto_historico_rules.h"

#include "domain/entities/ponto_registro.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QHash<QString, QString> &historicoRotulosEventos() {
    static const QHash<QString, QString> rotulos{
        {u"ponto_registro_invalidado"_s, u"Batida invalidada"_s},
        {u"ponto_registro_reativado"_s, u"Batida reativada"_s},
        {u"ponto_registro_manual"_s, u"Inclusao manual"_s},
        {u"ponto_registro_confirmado"_s, u"Confirmacao RH"_s},
        {u"ponto_registro_manual_excluido"_s, u"Exclusao manual (legado)"_s},
        {u"INSERT"_s, u"Registro criado"_s},
        {u"UPDATE"_s, u"Alteracao"_s},
        {u"DELETE"_s, u"Exclusao"_s},
    };
    return rotulos;
}

bool historicoPresente(const QJsonObject &objeto, const char *chave) {
    const QJsonValue valor = objeto.value(QLatin1String(chave));
    return !valor.isUndefined() && !valor.isNull();
}

// A date, optionally followed by "T" or a blank and a time with optional
// seconds, fraction and zone ("Z" or a numeric offset).
const QRegularExpression &historicoIsoPadrao() {
    static const QRegularExpression padrao(
        uR"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?)(Z|[+-]\d{2}(?::?\d{2})?)?)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return padrao;
}

}  // namespace

PontoHistoricoLeitura lerHistoricoPonto(const std::optional<QJsonObject> &resposta) {
    if (!resposta) {
        return {{}, PontoHistoricoTexts::kFalha};
    }
    PontoHistoricoLeitura leitura;
    const QJsonValue itens = resposta->value(u"itens"_s);
    if (itens.isArray()) {
        for (const QJsonValue &item : itens.toArray()) {
            if (item.isObject()) {
                leitura.eventos.append(item.toObject());
            }
        }
    }
    if (leitura.eventos.isEmpty() && resposta->value(u"tabelaDisponivel"_s) == QJsonValue(false)) {
        const QString mensagem = PontoRegistro::texto(*resposta, "mensagem").trimmed();
        leitura.mensagem = mensagem.isEmpty() ? PontoHistoricoTexts::kIndisponivel : mensagem;
    }
    return leitura;
}

QString rotuloEventoHistorico(const QString &evento) {
    return historicoRotulosEventos().value(evento, evento);
}

QString dataHoraEventoHistorico(const QString &texto) {
    const QString aparado = texto.trimmed();
    const QRegularExpressionMatch lido = historicoIsoPadrao().match(aparado);
    if (!lido.hasMatch()) {
        return texto;
    }
    QString iso = lido.captured(1);
    if (lido.hasCaptured(2)) {
        iso += u'T' + lido.captured(2).replace(u',', u'.');
    } else {
        iso += u"T00:00"_s;
    }
    const QString zona = lido.captured(3).toUpper();
    QString offset;
    if (zona == u"Z"_s) {
        offset = u"Z"_s;
    } else if (!zona.isEmpty()) {
        // "+03", "+0300" and "+03:00" are the same offset.
        const QString digitos = zona.mid(1).remove(u':');
        offset = zona.left(1) + digitos.left(2) + u':' + (digitos.size() > 2 ? digitos.mid(2, 2) : u"00"_s);
    }
    QDateTime quando = QDateTime::fromString(iso + offset, Qt::ISODateWithMs);
    if (!quando.isValid()) {
        return texto;
    }
    if (!offset.isEmpty()) {
        quando = quando.toUTC();
    }
    return quando.toString(u"dd/MM/yyyy HH:mm"_s);
}

PontoHistoricoEventoLinha montarLinhaEventoHistorico(const QJsonObject &evento) {
    QString nome;
    for (const char *chave : {"rotulo", "evento", "acao"}) {
        if (historicoPresente(evento, chave)) {
            nome = PontoRegistro::texto(evento, chave).trimmed();
            break;
        }
    }
    PontoHistoricoEventoLinha linha;
    linha.titulo = rotuloEventoHistorico(nome);
    linha.dataHora = dataHoraEventoHistorico(PontoRegistro::texto(evento, "data_hora"));
    if (historicoPresente(evento, "usuario_nome")) {
        const QString usuario = PontoRegistro::texto(evento, "usuario_nome").trimmed();
        if (!usuario.isEmpty()) {
            linha.usuario = PontoHistoricoTexts::kPor + usuario;
        }
    }
    const QString detalhe = PontoRegistro::texto(evento, "detalhe").trimmed();
    if (!detalhe.isEmpty()) {
        linha.detalhe = detalhe;
    }
    return linha;
}

}  // namespace qv
