/*
 * Turns service records into draft lines, turns the load's state into request bodies, and compares
 * and resets that state, keeping no data of its own. Incoming fields pass through tolerant readers
 * that give none instead of failing, and the restored line keys then decide where the line counter
 * resumes. Outgoing bodies share one builder, so creation and header update differ only in how a
 * missing client is written; the device fields are added afterwards on a copy. Only the reset at
 * the end writes to a state it is given; the other functions return new values.
 */
#include "presentation/features/sales/balanceiro/state/entrada_saida_carga_state.h"

#include "core/utils/number_text.h"

#include "core/utils/json_values.h"

#include <algorithm>

namespace qv {

namespace {

// The bytes take part in the comparison, so a photo whose download has just finished differs from
// the same photo before it, even with equal id and address.
bool mesmaImagem(const ImagemCargaRascunho &a, const ImagemCargaRascunho &b) {
    return a.id == b.id && a.contentUrl == b.contentUrl && a.bytes == b.bytes;
}

// The photo lists are compared with both end iterators, so lists of different length are unequal
// and nothing is read past the shorter one. The order of the photos counts too.
bool mesmaLinha(const ItemCargaRascunho &a, const ItemCargaRascunho &b) {
    return a.key == b.key && a.id == b.id && a.materialNome == b.materialNome && a.materialId == b.materialId &&
           a.pesado == b.pesado && a.pesoKg == b.pesoKg && a.embalagemItemId == b.embalagemItemId &&
           a.embalagemNome == b.embalagemNome && a.embalagemQtd == b.embalagemQtd &&
           std::equal(a.imagens.begin(), a.imagens.end(), b.imagens.begin(), b.imagens.end(), mesmaImagem);
}

// Blank text and no text both come out as none, so callers need a single test: " Ana " gives
// "Ana", "   " gives none.
std::optional<QString> textoAparado(const std::optional<QString> &value) {
    if (!value) {
        return std::nullopt;
    }
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// An explicit JSON null keeps the key in the body, which is not the same as leaving the key out.
QJsonValue textoOuNulo(const std::optional<QString> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue inteiroOuNulo(const std::optional<qint64> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The plate and the truck id are always written, as null when there is none, while the driver's
// two keys are left out when they have no value. With clienteSempre false a missing client drops
// "cliente_nome"; with it true the key stays and carries null.
QJsonObject corpoBase(const EntradaSaidaCargaState &state, const QString &usuarioLogin, bool clienteSempre) {
    QJsonObject body;
    body.insert(QStringLiteral("sentido"), state.sentido);
    body.insert(QStringLiteral("placa"), textoOuNulo(state.placa));
    body.insert(QStringLiteral("caminhao_id"), inteiroOuNulo(state.caminhaoId));
    body.insert(QStringLiteral("usuario_login"), usuarioLogin);
    const std::optional<QString> cliente = cargaClienteNomePayload(state);
    if (cliente || clienteSempre) {
        body.insert(QStringLiteral("cliente_nome"), textoOuNulo(cliente));
    }
    if (state.motoristaId) {
        body.insert(QStringLiteral("motorista_id"), *state.motoristaId);
    }
    if (const std::optional<QString> motorista = textoAparado(state.motoristaNome)) {
        body.insert(QStringLiteral("motorista_nome"), *motorista);
    }
    return body;
}

}  // namespace

// Every field of the state is listed by hand, so a field added to the struct must be added here as
// well, or two states that differ only in it would compare equal.
bool EntradaSaidaCargaState::operator==(const EntradaSaidaCargaState &o) const {
    return sentido == o.sentido && dataHora == o.dataHora && carregando == o.carregando && erroCarga == o.erroCarga &&
           registrando == o.registrando && embalagens == o.embalagens && materiais == o.materiais &&
           clienteNaoIdentificado == o.clienteNaoIdentificado && clienteNome == o.clienteNome &&
           caminhaoId == o.caminhaoId && placa == o.placa && proprietarioTipo == o.proprietarioTipo &&
           proprietarioClienteNome == o.proprietarioClienteNome && motoristaId == o.motoristaId &&
           motoristaNome == o.motoristaNome && motoristaDocumento == o.motoristaDocumento &&
           std::equal(itens.begin(), itens.end(), o.itens.begin(), o.itens.end(), mesmaLinha) &&
           std::equal(imagensOperacao.begin(), imagensOperacao.end(), o.imagensOperacao.begin(),
                      o.imagensOperacao.end(), mesmaImagem) &&
           grupoId == o.grupoId && numeroOperacao == o.numeroOperacao && contadorLinhas == o.contadorLinhas &&
           dispositivoId == o.dispositivoId && dispositivoNome == o.dispositivoNome && aviso == o.aviso &&
           materialSelecionado == o.materialSelecionado && materialTexto == o.materialTexto &&
           quantidadeTexto == o.quantidadeTexto && sugestoesVisiveis == o.sugestoesVisiveis &&
           sugestaoDestacada == o.sugestaoDestacada;
}

std::optional<qint64> cargaInteiro(const QJsonValue &value) {
    if (jsonIsIntegerNumber(value)) {
        return jsonInteger(value);
    }
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    // The ok flag separates a real 0 from unreadable text: "12" gives 12, while "12.5", "abc" or a
    // number too large for 64 bits gives none.
    bool ok = false;
    const qint64 parsed = jsonTextForm(value).toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<double> cargaDecimal(const QJsonValue &value) {
    // A JSON number is taken directly; only other present values go through their text and the
    // service's decimal parser.
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return tryParseServiceDecimal(QJsonValue(jsonTextForm(value)));
}

bool cargaVerdadeiro(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        // Only the number 1 counts as true, so 2 or -1 is false. Null, a missing field, an array
        // or an object falls through to false further down.
        return value.toDouble() == 1;
    }
    if (!value.isString()) {
        return false;
    }
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t") ||
           text == QLatin1String("sim");
}

ItemCargaRascunho itemCargaDeRegistro(const QJsonObject &registro, int posicao) {
    ItemCargaRascunho item;
    const QJsonValue key = registro.value(QLatin1String("linha_key"));
    // A record without a key gets one from its place, so the third line becomes "l3". The result
    // has the "l<n>" form that numeroChaveLinha reads, so it counts when the counter is restored.
    item.key = jsonIsPresent(key) ? jsonTextForm(key) : QStringLiteral("l%1").arg(posicao);
    item.id = cargaInteiro(registro.value(QLatin1String("id")));
    item.materialNome = jsonTextForm(registro.value(QLatin1String("material_nome")));
    item.materialId = cargaInteiro(registro.value(QLatin1String("material_id")));
    item.pesado = jsonIsTrue(registro.value(QLatin1String("pesado")));
    // The weight is read only for a weighed line; a "peso_kg" on any other record is ignored and
    // pesoKg stays none. The photo list is left empty here.
    if (item.pesado) {
        item.pesoKg = cargaDecimal(registro.value(QLatin1String("peso_kg")));
    }
    item.embalagemItemId = cargaInteiro(registro.value(QLatin1String("embalagem_item_id")));
    const QString embalagem = jsonTextForm(registro.value(QLatin1String("embalagem_nome"))).trimmed();
    if (!embalagem.isEmpty()) {
        item.embalagemNome = embalagem;
    }
    item.embalagemQtd = cargaDecimal(registro.value(QLatin1String("embalagem_qtd")));
    return item;
}

std::optional<int> numeroChaveLinha(const QString &key) {
    // At least one character must follow the lowercase "l", so "l" alone and "L3" are both
    // refused.
    if (key.size() < 2 || key.at(0) != QLatin1Char('l')) {
        return std::nullopt;
    }
    const QStringView digits = QStringView(key).mid(1);
    // ASCII digits are checked before the conversion because toInt would also accept a sign: "l+5"
    // and "l-1" must not pass as line keys. "l12" gives 12.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; })) {
        return std::nullopt;
    }
    // A run of digits too long for an int passes the check above but fails here, and gives none
    // instead of a wrong number.
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

int contadorAposRestauro(const QList<ItemCargaRascunho> &itens, int atual) {
    // The number of lines is the floor, which covers keys that carry no number. With "l1" and "l3"
    // and atual 0 the value starts at 2 and rises to 3; with atual 5 it stays 5, so the counter
    // never drops.
    int contador = std::max(atual, static_cast<int>(itens.size()));
    for (const ItemCargaRascunho &item : itens) {
        if (const std::optional<int> n = numeroChaveLinha(item.key)) {
            contador = std::max(contador, *n);
        }
    }
    return contador;
}

std::optional<QString> cargaClienteNomePayload(const EntradaSaidaCargaState &state) {
    // The flag wins over a typed name, which is then not sent.
    if (state.clienteNaoIdentificado) {
        return kCargaClienteNaoIdentificado;
    }
    const QString nome = state.clienteNome.trimmed();
    if (nome.isEmpty()) {
        return std::nullopt;
    }
    return nome;
}

bool cargaTemCliente(const EntradaSaidaCargaState &state) {
    // True in exactly the cases where cargaClienteNomePayload returns a name; the two conditions
    // have to change together.
    return state.clienteNaoIdentificado || !state.clienteNome.trimmed().isEmpty();
}

std::optional<QString> cargaCodigoOperacao(const EntradaSaidaCargaState &state) {
    // Zero and negative numbers are treated like a missing number, so no "GC-0" is ever shown; 7
    // gives "GC-7".
    if (!state.numeroOperacao || *state.numeroOperacao < 1) {
        return std::nullopt;
    }
    return QStringLiteral("GC-%1").arg(*state.numeroOperacao);
}

bool cargaTemConteudo(const EntradaSaidaCargaState &state) {
    // A driver, a truck id without a plate, or text in the material and quantity fields does not
    // count as content here.
    return !state.itens.isEmpty() || cargaTemCliente(state) || !state.placa.value_or(QString()).trimmed().isEmpty();
}

QJsonObject cargaCorpoCriacaoRascunho(const EntradaSaidaCargaState &state, const QString &usuarioLogin) {
    return corpoBase(state, usuarioLogin, false);
}

QJsonObject cargaCorpoCabecalhoRascunho(const EntradaSaidaCargaState &state, const QString &usuarioLogin) {
    return corpoBase(state, usuarioLogin, true);
}

QJsonObject cargaPayloadDispositivo(const EntradaSaidaCargaState &state, const QJsonObject &body) {
    // The fields go into a copy, so the caller's body is untouched. Each one replaces a key of the
    // same name already in the body, and either can be present without the other.
    QJsonObject out = body;
    if (const std::optional<QString> id = textoAparado(state.dispositivoId)) {
        out.insert(QStringLiteral("dispositivo_id"), *id);
    }
    if (const std::optional<QString> nome = textoAparado(state.dispositivoNome)) {
        out.insert(QStringLiteral("dispositivo_nome"), *nome);
    }
    return out;
}

QString cargaAvisoOutroComputador(const QString &dispositivoNome) {
    QString nome = dispositivoNome.trimmed();
    if (nome.isEmpty()) {
        nome = QStringLiteral("outro computador");
    }
    return QStringLiteral("Há operação em andamento em outro computador (") + nome +
           QStringLiteral("). Ela só pode ser finalizada lá.");
}

void cargaLimparOperacao(EntradaSaidaCargaState &state, bool manterSentido, const QDateTime &agora) {
    // The device identity, the catalogues, the loading and registering flags and the line counter
    // are not touched here. The counter must survive, or the next load would reuse line keys
    // already given out.
    state.grupoId.reset();
    state.numeroOperacao.reset();
    state.itens.clear();
    state.imagensOperacao.clear();
    state.clienteNaoIdentificado = false;
    state.clienteNome.clear();
    state.caminhaoId.reset();
    state.placa.reset();
    state.proprietarioTipo.reset();
    state.proprietarioClienteNome.reset();
    state.motoristaId.reset();
    state.motoristaNome.reset();
    state.motoristaDocumento.reset();
    state.materialSelecionado.reset();
    state.materialTexto.clear();
    state.quantidadeTexto.clear();
    // The suggestion list is closed together with the text it was matched against, and -1 means
    // that no row is highlighted.
    state.sugestoesVisiveis = false;
    state.sugestaoDestacada = -1;
    if (!manterSentido) {
        state.sentido = kCargaSentidoSaida;
    }
    state.dataHora = agora;
    state.aviso.reset();
}

}  // namespace qv
