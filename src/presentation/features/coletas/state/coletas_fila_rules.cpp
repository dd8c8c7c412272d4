/*
 * Rebuilds whole collections from the flat list of queue entries and reads from them what the
 * service calls need. coletasColetasDaFila joins each draft with its finish record and carries
 * over the tenant and the sending progress; the methods of ColetasColetaNaFila then draw the
 * creation fields, lines and photos from those two payloads. The last functions decide which
 * tenant a collection belongs to and convert single records. Values of a wrong type become none,
 * empty or zero instead of failing.
 */
#include "presentation/features/coletas/state/coletas_fila_rules.h"

#include "core/utils/json_values.h"
#include "infrastructure/coletas/coletas_offline_queue.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

std::optional<QString> textoOpcional(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    return std::nullopt;
}

std::optional<double> realOpcional(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    return std::nullopt;
}

// The status alone tells the two kinds of entry apart: any payload without "REGISTRADA" is taken
// as a draft.
bool ehRegistro(const QJsonObject &payload) { return payload.value(u"status"_s).toString() == u"REGISTRADA"_s; }

// The same plate and truck, as an old finish record finds its draft; the
// client may have been switched after the draft was kept.
bool mesmaColeta(const QJsonObject &a, const QJsonObject &b) {
    for (const QString &key : {u"placa"_s, u"caminhao_id"_s}) {
        // A key missing on both sides counts as equal, but the number 7 and the text "7" do not
        // match.
        if (a.value(key) != b.value(key)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ColetasEnvioProgresso ColetasEnvioProgresso::fromJson(const QJsonValue &value) {
    ColetasEnvioProgresso out;
    // A value that is no object becomes an empty one, which yields the progress of a collection
    // not yet begun.
    const QJsonObject envio = value.toObject();
    out.operacaoId = jsonIdFromText(envio.value(u"operacao_id"_s));
    // A text or a fraction reads as 0 and a negative count is raised to 0, so the counts can serve
    // as positions in a list.
    out.itensEnviados = qMax(0, envio.value(u"itens_enviados"_s).toInt());
    out.fotosEnviadas = qMax(0, envio.value(u"fotos_enviadas"_s).toInt());
    out.statusRegistrado = envio.value(u"status_registrado"_s).toBool();
    out.recusa = textoOpcional(envio.value(u"recusa"_s));
    return out;
}

QJsonObject ColetasEnvioProgresso::toJson() const {
    QJsonObject out;
    // The id and the refusal are left out when unset, so that fromJson reads them back as none.
    if (operacaoId) {
        out.insert(u"operacao_id"_s, *operacaoId);
    }
    out.insert(u"itens_enviados"_s, itensEnviados);
    out.insert(u"fotos_enviadas"_s, fotosEnviadas);
    out.insert(u"status_registrado"_s, statusRegistrado);
    if (recusa) {
        out.insert(u"recusa"_s, *recusa);
    }
    return out;
}

QString ColetasColetaNaFila::clienteNome() const {
    // The finish record replaces the draft as a whole: if it has no client name the result is
    // empty, even when the draft has one.
    const std::optional<QJsonObject> &ultimo = registro ? registro : rascunho;
    return ultimo ? ultimo->value(u"cliente_nome"_s).toString() : QString();
}

QString ColetasColetaNaFila::placa() const {
    const std::optional<QJsonObject> &ultimo = registro ? registro : rascunho;
    return ultimo ? ultimo->value(u"placa"_s).toString() : QString();
}

ColetasOperacaoNova ColetasColetaNaFila::operacaoNova() const {
    // The draft is the base because the position and the driver are taken from it alone. Client,
    // plate and truck may have changed before the finish, so the finish record's values go over
    // the draft's.
    QJsonObject campos = rascunho.value_or(QJsonObject());
    if (registro) {
        for (const QString &key : {u"cliente_nome"_s, u"placa"_s, u"caminhao_id"_s}) {
            // A key absent from the finish record leaves the draft's value, but one present as
            // null overwrites it, and the plate then becomes none.
            if (registro->contains(key)) {
                campos.insert(key, registro->value(key));
            }
        }
    }
    ColetasOperacaoNova nova;
    nova.caminhaoId = jsonIdFromText(campos.value(u"caminhao_id"_s));
    nova.clienteNome = campos.value(u"cliente_nome"_s).toString();
    nova.latitude = realOpcional(campos.value(u"latitude"_s));
    nova.longitude = realOpcional(campos.value(u"longitude"_s));
    nova.motoristaNome = textoOpcional(campos.value(u"motorista_nome"_s));
    nova.placa = textoOpcional(campos.value(u"placa"_s));
    return nova;
}

QJsonArray ColetasColetaNaFila::itens() const {
    QJsonArray out;
    if (registro) {
        // Lines come from the finish record, so a draft alone has none. Entries that are no
        // objects are dropped, and positions count over what remains.
        for (const QJsonValue &linha : registro->value(u"itens"_s).toArray()) {
            if (linha.isObject()) {
                out.append(linha);
            }
        }
    }
    return out;
}

QStringList ColetasColetaNaFila::fotos() const {
    QStringList out;
    if (registro) {
        for (const QJsonValue &foto : registro->value(u"fotos_paths"_s).toArray()) {
            if (foto.isString() && !foto.toString().isEmpty()) {
                out.append(foto.toString());
            }
        }
    }
    return out;
}

QList<ColetasColetaNaFila> coletasColetasDaFila(const QList<QJsonObject> &entradas) {
    QList<ColetasColetaNaFila> out;
    for (int posicao = 0; posicao < entradas.size(); ++posicao) {
        const QJsonObject &entrada = entradas.at(posicao);
        const QJsonObject payload = entrada.value(u"payload"_s).toObject();
        const QString chave = entrada.value(ColetasOfflineQueue::kChave).toString();
        const bool registro = ehRegistro(payload);
        // Points into out, which an append may move, so it is set anew for each entry and not kept
        // past it.
        ColetasColetaNaFila *coleta = nullptr;
        // Entries with a key join by that key alone, wherever they stand in the queue. Without a
        // key, a draft opens a collection of its own and a finish record looks for its draft.
        if (!chave.isEmpty()) {
            for (ColetasColetaNaFila &existente : out) {
                if (existente.chave == chave) {
                    coleta = &existente;
                    break;
                }
            }
        } else if (registro) {
            // The latest old draft still without its finish record.
            for (auto it = out.rbegin(); it != out.rend(); ++it) {
                // Requiring no finish record yet gives each draft at most one: after two old
                // drafts of the same truck and plate, the first finish record takes the second
                // draft and the next one takes the first.
                if (it->antiga() && it->rascunho && !it->registro && mesmaColeta(*it->rascunho, payload)) {
                    coleta = &*it;
                    break;
                }
            }
        }
        if (!coleta) {
            out.append(ColetasColetaNaFila{});
            coleta = &out.last();
            coleta->chave = chave;
        }
        coleta->posicoes.append(posicao);
        coleta->ids.append(entrada.value(u"id"_s).toString());
        // The date is that of the first entry, so a finish record added later does not change it.
        if (coleta->posicoes.size() == 1) {
            coleta->criadoEm = entrada.value(u"created_at"_s).toString();
        }
        if (!chave.isEmpty()) {
            // The last entry under the key decides the tenant, even when it names none. Progress
            // is replaced only by an entry that carries it, so a later one without it does not
            // reset what was sent.
            coleta->codigoCliente = textoOpcional(entrada.value(ColetasOfflineQueue::kCodigoCliente));
            if (entrada.contains(ColetasOfflineQueue::kEnvio)) {
                coleta->progresso = ColetasEnvioProgresso::fromJson(entrada.value(ColetasOfflineQueue::kEnvio));
            }
        }
        // A second payload of the same kind replaces the earlier one, while posicoes and ids still
        // list both entries.
        if (registro) {
            coleta->registro = payload;
        } else {
            coleta->rascunho = payload;
        }
    }
    // Runs after the grouping, when the ids of each collection are complete. Ids "a" and "b" give
    // "a+b#0"; another collection with the same ids gets "a+b#1", so marks stay distinct even for
    // entries without an id.
    QHash<QString, int> vistas;
    for (ColetasColetaNaFila &coleta : out) {
        const QString ids = coleta.ids.join(u'+');
        coleta.marca = ids + u'#' + QString::number(vistas[ids]++);
    }
    return out;
}

bool coletasDoCliente(const ColetasColetaNaFila &coleta, const std::optional<QString> &codigoCliente) {
    if (coleta.antiga()) {
        return false;
    }
    // None, empty and blank tenants compare equal, so a keyed collection without a tenant belongs
    // to a login that names none either.
    return coleta.codigoCliente.value_or(QString()).trimmed() == codigoCliente.value_or(QString()).trimmed();
}

QStringList coletasFotosDaOperacao(const QJsonObject &operacao) {
    QStringList out;
    for (const QJsonValue &imagem : operacao.value(u"imagens"_s).toArray()) {
        const QJsonObject registro = imagem.toObject();
        QJsonValue caminho = registro.value(u"caminho_arquivo"_s);
        // The second spelling is tried when the first holds no text; an empty text under the first
        // key is skipped without trying it.
        if (!caminho.isString()) {
            caminho = registro.value(u"caminhoArquivo"_s);
        }
        if (caminho.isString() && !caminho.toString().isEmpty()) {
            out.append(caminho.toString());
        }
    }
    return out;
}

bool coletasAguardaEscolha(const ColetasColetaNaFila &coleta, const std::optional<QString> &codigoCliente) {
    // A keyed collection without a tenant needs no choice when the login names none, since it
    // already counts as that login's. An old one is never matched by coletasDoCliente and keeps
    // waiting.
    return coleta.semEmpresa() && !coletasDoCliente(coleta, codigoCliente);
}

ColetasItemDados coletasItemDaFila(const QJsonObject &linha) {
    ColetasItemDados item;
    item.modo = linha.value(u"modo"_s).toString();
    item.descricao = textoOpcional(linha.value(u"descricao"_s));
    item.materialId = jsonIdFromText(linha.value(u"material_id"_s));
    item.materialNome = linha.value(u"material_nome"_s).toString();
    // The weight must be a JSON number: 120 is kept, while the text "120" gives none.
    item.pesoEstimadoKg = realOpcional(linha.value(u"peso_estimado_kg"_s));
    return item;
}

}  // namespace qv
