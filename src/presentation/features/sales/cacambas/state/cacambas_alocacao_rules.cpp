/*
 * Turns the JSON rows of dumpsters, addresses and allocations into the choices and texts shown by
 * the allocation screens. The functions keep no state: rows, lists and the current time come in as
 * arguments, and fields are read through the shared row readers. The card texts build on each
 * other, with the header joining the dumpster text and summary date, and the date line adding the
 * elapsed time.
 */
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QStringList>

#include <algorithm>

namespace qv::cacambas {

namespace {

const QString kSeparadorAlocacaoRegras = QStringLiteral(" · ");

QString textoOuTracoAlocacao(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// Presence means non-empty text, not a readable date, which matters to dataResumoAlocada.
bool presenteAlocacao(const QJsonObject &row, const char *key) {
    return !toText(row.value(QLatin1String(key))).isEmpty();
}

}  // namespace

QList<QJsonObject> cacambasOfertadas(const QList<QJsonObject> &cacambas) {
    QList<QJsonObject> ofertadas;
    for (const QJsonObject &row : cacambas) {
        if (cacamba::status(row) == QLatin1String("disponivel")) {
            ofertadas.append(row);
        }
    }
    return ofertadas;
}

QList<ClienteOfertado> clientesOfertados(const QList<ContactSummary> &clientes) {
    QList<ClienteOfertado> ofertados;
    for (const ContactSummary &cliente : clientes) {
        bool ok = false;
        // A missing id becomes empty text, which fails the conversion and drops the contact. " 12
        // " is offered as 12, while "abc", "0" and "-3" are left out.
        const qint64 id = cliente.id.value_or(QString()).trimmed().toLongLong(&ok);
        if (ok && id >= 1) {
            ofertados.append({id, cliente.nome});
        }
    }
    return ofertados;
}

QString textoItemCacamba(const QJsonObject &row) { return cacamba::rotulo(row); }

QString textoItemEndereco(const QJsonObject &row) { return endereco::rotulo(row); }

std::optional<qint64> clienteIdDoEndereco(const QList<QJsonObject> &enderecos, std::optional<qint64> enderecoId) {
    if (!enderecoId || *enderecoId < 1) {
        return std::nullopt;
    }
    for (const QJsonObject &row : enderecos) {
        // The first row with the id decides. If its client is not above 0 the answer is none, and
        // later rows with the same id are not tried.
        if (endereco::id(row) == *enderecoId) {
            const qint64 cliente = endereco::clienteId(row);
            return cliente > 0 ? std::optional<qint64>(cliente) : std::nullopt;
        }
    }
    return std::nullopt;
}

QString dataHoraIsoLocal(const QDateTime &moment) {
    // The text carries no zone, so the moment is converted to local time first. In a UTC-3 zone,
    // 17:30 UTC is written as 14:30; without the conversion it would read as 17:30 local.
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime inicioSelecaoPrevisao(const std::optional<QDateTime> &previsao, const QDateTime &entrega) {
    // Adds a fixed 604800 seconds rather than seven calendar days, so the clock time can shift
    // across a daylight-saving change.
    return previsao ? *previsao : entrega.addSecs(kPrevisaoColetaPadraoSegundos);
}

QString formatTempoAlocada(const QJsonObject &row, const QDateTime &agora) {
    std::optional<QDateTime> inicio;
    for (const char *key : {"data_alocacao", "data_entrega", "created_at"}) {
        // A value that does not read as a date-time counts as absent here, so the loop goes on to
        // the next key.
        inicio = parseDateTimeAny(row.value(QLatin1String(key)));
        if (inicio) {
            break;
        }
    }
    if (!inicio) {
        return QStringLiteral("-");
    }
    // Clamping before the division keeps a future start from giving negative parts. For 94000
    // seconds the minutes are 1566, which gives 1 day, 26 % 24 = 2 hours and 1566 % 60 = 6
    // minutes: "1d 2h 6min". Leftover seconds are dropped.
    const qint64 segundos = std::max<qint64>(0, inicio->secsTo(agora));
    const qint64 minutos = segundos / 60;
    return QStringLiteral("%1d %2h %3min").arg(minutos / (24 * 60)).arg((minutos / 60) % 24).arg(minutos % 60);
}

// Prefers the delivery date, whereas formatTempoAlocada starts from the allocation date, so the
// two can rest on different fields of one row. The first non-blank field ends the search even if
// it is no valid date.
QString dataResumoAlocada(const QJsonObject &row) {
    for (const char *key : {"data_entrega", "data_alocacao", "alocado_em", "created_at"}) {
        if (presenteAlocacao(row, key)) {
            return formatDateTime(row.value(QLatin1String(key)));
        }
    }
    return QStringLiteral("-");
}

QString buildEnderecoCacambaAlocada(const QJsonObject &row) {
    QString texto = QStringLiteral("Local: ") + textoOuTracoAlocacao(alocacao::nomeLocal(row)) +
                    QStringLiteral(" · Rua: ") + textoOuTracoAlocacao(alocacao::rua(row)) +
                    QStringLiteral(" · Numero: ") + textoOuTracoAlocacao(alocacao::numero(row)) +
                    QStringLiteral(" · Bairro: ") + textoOuTracoAlocacao(alocacao::bairro(row)) +
                    QStringLiteral(" · Cidade: ") + textoOuTracoAlocacao(alocacao::cidade(row)) +
                    QStringLiteral(" · UF: ") + textoOuTracoAlocacao(alocacao::uf(row));
    const QString descricao = alocacao::enderecoDescricao(row);
    if (!descricao.isEmpty()) {
        texto += QStringLiteral("\nRef: ") + descricao;
    }
    return texto;
}

QString codigoEModeloAlocada(const QJsonObject &row) {
    QStringList partes;
    // Empty parts are skipped before joining, so a row with only the code "C12" gives "C12"
    // without a dangling separator.
    for (const QString &parte : {alocacao::codigo(row), alocacao::modelo(row)}) {
        if (!parte.isEmpty()) {
            partes.append(parte);
        }
    }
    return partes.isEmpty() ? CacambasAlocacaoTexts::semCacamba : partes.join(kSeparadorAlocacaoRegras);
}

QString cabecalhoCartaoAlocada(const QJsonObject &row) {
    const QString cliente = alocacao::nomeCliente(row);
    return QStringLiteral("ID ") + QString::number(alocacao::id(row)) + kSeparadorAlocacaoRegras +
           codigoEModeloAlocada(row) + kSeparadorAlocacaoRegras +
           (cliente.isEmpty() ? CacambasAlocacaoTexts::semCliente : cliente) + kSeparadorAlocacaoRegras +
           dataResumoAlocada(row);
}

QString linhaDatasAlocada(const QJsonObject &row, const QDateTime &agora) {
    // Both dates are formatted straight from their own fields with no substitute field; only the
    // elapsed time falls back to others and depends on agora.
    return QStringLiteral("Entrega: ") + formatDateTime(row.value(QLatin1String("data_entrega"))) +
           QStringLiteral(" · Coleta prev.: ") + formatDateTime(row.value(QLatin1String("previsao_coleta"))) +
           QStringLiteral(" · Tempo: ") + formatTempoAlocada(row, agora);
}

bool temCoordenadasParaMapa(const QJsonObject &row) {
    // Both halves are required, since one coordinate alone gives the map no point to show.
    return alocacao::latitude(row).has_value() && alocacao::longitude(row).has_value();
}

}  // namespace qv::cacambas
