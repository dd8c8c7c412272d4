/*
 * Plain functions that turn the load on screen into what is shown, sent and printed, keeping no
 * data between calls. corpoRegistro joins the load header, the chosen employee and the load-wide
 * packaging answer into the request; contagemRegistrada and mensagemRegistrada turn the reply into
 * a message, while grupoRegistrado judges a re-read group when there is no reply to go by.
 * montarCupom combines the load with the same packaging answer into coupon data, and ofertaTexto
 * words the print offer from that result. Body and coupon agree only if the caller passes both the
 * same load and packaging object.
 */
#include "presentation/features/sales/balanceiro/controller/carga_registro.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QRegularExpression>

#include <cmath>

namespace qv::carga_registro {

using namespace Qt::StringLiterals;

namespace {

// Compared exactly, case and spaces included: "entrada" or an empty text is treated as a
// departure.
const QString kEntrada = u"ENTRADA"_s;

// Needs both a positive count and a non-blank name. A line with only one of them counts as showing
// none, so montarCupom may give it the load's packaging.
bool linhaMostraEmbalagem(const BalanceiroCargaCupomLinha &linha) {
    return linha.embalagemQtd && *linha.embalagemQtd > 0 && linha.embalagemNome &&
           !linha.embalagemNome->trimmed().isEmpty();
}

// Name and count are checked separately, so a line with a name but no count keeps the name. Blank
// names and counts of zero or less stay empty optionals.
BalanceiroCargaCupomLinha linhaCupom(const ItemCargaRascunho &linha) {
    BalanceiroCargaCupomLinha out;
    out.materialNome = linha.materialNome;
    out.pesado = linha.pesado;
    // A weight still held by a line not marked as weighed is left off, in step with pesoTotal, so
    // the printed lines add up to the printed total.
    if (linha.pesado) {
        out.pesoKg = linha.pesoKg;
    }
    if (linha.embalagemNome && !linha.embalagemNome->trimmed().isEmpty()) {
        out.embalagemNome = linha.embalagemNome;
    }
    if (linha.embalagemQtd && *linha.embalagemQtd > 0) {
        out.embalagemQtd = linha.embalagemQtd;
    }
    return out;
}

}  // namespace

bool ehSaida(const QString &sentido) { return sentido != kEntrada; }

QString rotuloSentido(const QString &sentido) { return sentido == kEntrada ? u"Chegada"_s : u"Saída"_s; }

QString tituloSentido(const QString &sentido) {
    return sentido == kEntrada ? u"Entrada de carga"_s : u"Saída de carga"_s;
}

QString pesoTexto(double kg) { return quantityText(kg, 2); }

double pesoTotal(const QList<ItemCargaRascunho> &linhas) {
    double total = 0;
    for (const ItemCargaRascunho &linha : linhas) {
        // A weighed line whose weight is still empty adds nothing; the second test also protects
        // the dereference.
        if (linha.pesado && linha.pesoKg) {
            total += *linha.pesoKg;
        }
    }
    return total;
}

bool algumaLinhaComEmbalagem(const QList<ItemCargaRascunho> &linhas) {
    for (const ItemCargaRascunho &linha : linhas) {
        if (linha.temEmbalagem()) {
            return true;
        }
    }
    return false;
}

QString linhaResumo(const ItemCargaRascunho &linha) {
    const QString peso = linha.pesado && linha.pesoKg ? pesoTexto(*linha.pesoKg) + u" kg"_s : u"sem peso"_s;
    QString embalagem;
    if (linha.temEmbalagem()) {
        // The count is rounded to a whole number, halves away from zero, so 2.5 shows as 3. It is
        // dereferenced unchecked, which relies on temEmbalagem() being true only when a count is
        // set.
        embalagem = (u" · "_s + QString::number(std::llround(*linha.embalagemQtd)) + u' ' +
                     linha.embalagemNome.value_or(QString()))
                        .trimmed();
    }
    return u"• "_s + linha.materialNome + u" — "_s + peso + embalagem;
}

QString nomeArquivoFoto(const QString &nomeEscolhido, qint64 agoraMs) {
    static const QRegularExpression kExtensaoImagem(u"\\.(png|jpeg|jpg)$"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
    QString nome = nomeEscolhido.trimmed();
    // Rewrites upper-case endings too, so "foto.PNG" and "foto.JPG" both end in a lower-case
    // ".jpg" and pass the case-sensitive test below without gaining a second extension.
    nome.replace(kExtensaoImagem, u".jpg"_s);
    // Tested after trimming, so a name made only of spaces also gets the timestamp name.
    if (nome.isEmpty()) {
        nome = u"carga_"_s + QString::number(agoraMs) + u".jpg"_s;
    }
    if (!nome.endsWith(u".jpg"_s) && !nome.endsWith(u".jpeg"_s)) {
        nome += u".jpg"_s;
    }
    return nome;
}

QString nomeResponsavel(const QJsonObject &funcionario) {
    return jsonTextForm(funcionario.value(u"nome"_s)).trimmed();
}

std::optional<qint64> codigoResponsavel(const QJsonObject &funcionario) {
    return jsonIdFromText(funcionario.value(u"codigo"_s));
}

QJsonObject corpoRegistro(const CargaRegistroCarga &carga, const QString &usuarioLogin,
                          const QJsonObject &responsavel, const QJsonObject &embalagemCarga) {
    QJsonObject body;
    body.insert(u"usuario_login"_s, usuarioLogin);
    const std::optional<qint64> codigo = codigoResponsavel(responsavel);
    // The key is sent even without a readable code, then as null, unlike the optional header
    // fields below, which are left out when missing.
    body.insert(u"responsavel_marcacao_id"_s, codigo ? QJsonValue(*codigo) : QJsonValue(QJsonValue::Null));
    body.insert(u"responsavel_marcacao_nome"_s, nomeResponsavel(responsavel));
    body.insert(u"sentido"_s, carga.sentido);
    const QString placa = carga.placa.value_or(QString()).trimmed().toUpper();
    if (!placa.isEmpty()) {
        body.insert(u"placa"_s, placa);
    }
    if (carga.caminhaoId) {
        body.insert(u"caminhao_id"_s, *carga.caminhaoId);
    }
    // Only a missing optional leaves the key out; an empty name is still sent, and as it stands.
    if (carga.clienteNome) {
        body.insert(u"cliente_nome"_s, *carga.clienteNome);
    }
    if (carga.motoristaId) {
        body.insert(u"motorista_id"_s, *carga.motoristaId);
    }
    body.insert(u"motorista_nome"_s, carga.motoristaNome.trimmed());
    // Inserting replaces an existing key, so an entry here with the same name as a header field
    // would win over it. Moving this loop up would reverse that.
    for (auto it = embalagemCarga.begin(); it != embalagemCarga.end(); ++it) {
        body.insert(it.key(), it.value());
    }
    return body;
}

int contagemRegistrada(const QJsonObject &resposta, int linhas) {
    bool ok = false;
    // A missing count, or text that is not a whole number, leaves ok false and the number of lines
    // sent is used instead.
    const int count = jsonTextForm(resposta.value(u"count"_s)).trimmed().toInt(&ok);
    return ok ? count : linhas;
}

// Zero takes the plural form as well: "0 registros de Saída gravados."
QString mensagemRegistrada(int contagem, const QString &rotulo) {
    if (contagem == 1) {
        return rotulo + u" de carga registrada."_s;
    }
    return QString::number(contagem) + u" registros de "_s + rotulo + u" gravados."_s;
}

bool grupoRegistrado(const QList<QJsonObject> &registrosDoGrupo) {
    if (registrosDoGrupo.isEmpty()) {
        return false;
    }
    for (const QJsonObject &registro : registrosDoGrupo) {
        // One draft record is enough to answer false. Any other status, a cancelled one included,
        // counts as no longer being a draft.
        if (jsonTextForm(registro.value(u"status"_s)).trimmed().toUpper() == u"RASCUNHO"_s) {
            return false;
        }
    }
    return true;
}

QString embalagemCargaNome(const QJsonObject &embalagemCarga) {
    return jsonTextForm(embalagemCarga.value(u"embalagem_nome"_s)).trimmed();
}

std::optional<double> embalagemCargaQtd(const QJsonObject &embalagemCarga) {
    const QJsonValue value = embalagemCarga.value(u"embalagem_qtd"_s);
    // Numbers are taken directly; other present values go through their text, so a count stored as
    // text can still be read.
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return tryParseToDouble(jsonTextForm(value));
}

CargaCupomDados montarCupom(const CargaRegistroCarga &carga, const QJsonObject &embalagemCarga,
                            const QString &responsavelNome, const QDateTime &quando) {
    CargaCupomDados dados;
    double somaEmbalagens = 0;
    for (const ItemCargaRascunho &linha : carga.linhas) {
        if (linha.temEmbalagem()) {
            somaEmbalagens += *linha.embalagemQtd;
        }
        dados.linhas.append(linhaCupom(linha));
    }
    dados.pesoTotalKg = pesoTotal(carga.linhas);

    const double qtdCarga = embalagemCargaQtd(embalagemCarga).value_or(0);
    const QString nomeCarga = embalagemCargaNome(embalagemCarga);
    // The load's packaging is placed only when the lines add up to none, so it is not counted
    // twice. With two bare lines and 5 "Bag" for the load, the first line gets 5 Bag and the
    // second stays empty. The last test keeps the index below valid for a load without lines.
    if (!(somaEmbalagens > 0) && qtdCarga > 0 && !dados.linhas.isEmpty()) {
        qsizetype alvo = 0;
        for (qsizetype i = 0; i < dados.linhas.size(); ++i) {
            if (!linhaMostraEmbalagem(dados.linhas.at(i))) {
                alvo = i;
                break;
            }
        }
        BalanceiroCargaCupomLinha &linha = dados.linhas[alvo];
        // Name and count are replaced together, so a name the line had without a count is not
        // paired with the load's count.
        linha.embalagemNome = nomeCarga.isEmpty() ? std::nullopt : std::optional<QString>(nomeCarga);
        linha.embalagemQtd = qtdCarga;
    }

    dados.titulo = tituloSentido(carga.sentido);
    // Without a number the bare prefix stands in, and ofertaTexto then ends in "saída de carga
    // GC."
    dados.codigoOperacao = carga.codigoOperacao.isEmpty() ? u"GC"_s : carga.codigoOperacao;
    dados.dataHora = quando;
    dados.placa = carga.placa.value_or(QString()).trimmed();
    dados.responsavelMarcacao = responsavelNome;
    dados.cliente = carga.clienteNome.value_or(QString());
    dados.motorista = carga.motoristaNome.trimmed();
    return dados;
}

// Matches exactly. An unknown or empty answer gives no value, which the caller can tell apart from
// an explicit "nao".
std::optional<OfertaCupom> ofertaCupomDe(const QString &resposta) {
    if (resposta == u"cupom"_s) {
        return OfertaCupom::cupom;
    }
    if (resposta == u"pdf_a4"_s) {
        return OfertaCupom::pdfA4;
    }
    if (resposta == u"nao"_s) {
        return OfertaCupom::nao;
    }
    return std::nullopt;
}

QString ofertaTexto(const CargaCupomDados &cupom) {
    return u"Escolha o formato para "_s + cupom.titulo.toLower() + u' ' + cupom.codigoOperacao + u'.';
}

}  // namespace qv::carga_registro
