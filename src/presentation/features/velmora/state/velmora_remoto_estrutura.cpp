/*
 * Builds two renderings of one set of document fields: a JSON structure and the plain text shown
 * for signing. Both montarEstrutura and formatarTexto start from the same VelmoraRemotoCampos and
 * clean plate, driver name and CPF in the same way, so a change to that cleaning belongs in both.
 * Entries made by material() and foto() are collected by the caller into the arrays of the fields
 * and go into the structure untouched. The text reads the material entries back by key and takes
 * just the number of photos.
 */
#include "presentation/features/velmora/state/velmora_remoto_estrutura.h"

#include "core/utils/money_cents.h"

#include <QJsonValue>
#include <QStringList>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A text member of an entry, trimmed; empty when missing or not a text.
QString velmoraRemotoEntryText(const QJsonObject &entry, const QString &key) {
    // A number does not count as text: an entry with "quantidade" 12 instead of "12" reads as
    // empty here, and the material gets no quantity line.
    const QJsonValue value = entry.value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

// The numbered line of one material and, when it has a quantity, the line
// below it with the quantity and the unit.
void velmoraRemotoMaterialLines(QStringList &lines, int numero, const QJsonObject &entry) {
    // An entry from elsewhere may name the material under "nome".
    QString descricao = entry.contains(u"descricao"_s) ? velmoraRemotoEntryText(entry, u"descricao"_s)
                                                       : velmoraRemotoEntryText(entry, u"nome"_s);
    // The fallback to "nome" depends on the key "descricao" being absent, not blank. An entry with
    // a blank "descricao" and a filled "nome" is therefore listed as "Material".
    if (descricao.isEmpty()) {
        descricao = VelmoraRemotoTexts::kMaterialSemNome;
    }
    // For the first entry, "Cobre" with "120,5" and no unit, the lines are "  1. Cobre" and "
    // Quantidade: 120,5 kg".
    lines << u"  "_s + QString::number(numero) + u". "_s + descricao;
    const QString quantidade = velmoraRemotoEntryText(entry, u"quantidade"_s);
    if (quantidade.isEmpty()) {
        return;
    }
    QString unidade = velmoraRemotoEntryText(entry, u"unidade"_s);
    if (unidade.isEmpty()) {
        unidade = VelmoraRemotoTexts::kUnidadePadrao;
    }
    lines << u"     "_s + VelmoraRemotoTexts::kQuantidade + quantidade + u' ' + unidade;
}

// Appends the load block to the caller's lines. Blank plate, driver and CPF leave no line behind,
// while the heading, the quantity mode and the materials title are written regardless.
void velmoraRemotoCargaLines(QStringList &lines, const VelmoraRemotoCampos &campos) {
    lines << VelmoraRemotoTexts::kCabecalhoVenda << QString(40, u'-');
    const QString placa = campos.placa.trimmed().toUpper();
    if (!placa.isEmpty()) {
        lines << VelmoraRemotoTexts::kPlaca + placa;
    }
    const QString nome = campos.motoristaNome.trimmed();
    if (!nome.isEmpty()) {
        lines << VelmoraRemotoTexts::kMotorista + nome;
    }
    const QString cpf = campos.motoristaCpf.trimmed();
    if (!cpf.isEmpty()) {
        lines << VelmoraRemotoTexts::kCpfMotorista + cpf;
    }
    // The comparison is exact, and whatever is not "aproximada", an empty mode included, is
    // written as "exata".
    const bool aproximada = campos.quantidadeModo == VelmoraRemotoTexts::kModoAproximada;
    lines << VelmoraRemotoTexts::kQuantidade
                 + (aproximada ? VelmoraRemotoTexts::kModoAproximada : VelmoraRemotoTexts::kModoExata);
    lines << QString();
    lines << VelmoraRemotoTexts::kMateriais;
    if (campos.materiais.isEmpty()) {
        lines << VelmoraRemotoTexts::kNenhumItem;
    }
    // The number counts array positions from 1. An element that is not an object becomes an empty
    // one, so it still takes its number and reads "Material".
    int numero = 0;
    for (const QJsonValue &value : campos.materiais) {
        velmoraRemotoMaterialLines(lines, ++numero, value.toObject());
    }
    lines << QString();
    // This tests whether a value is present, not its size: a total of 0 centavos is still written.
    if (campos.valorTotalCentavos) {
        lines << VelmoraRemotoTexts::kValorTotal
                     + VelmoraRemotoEstruturaBuilder::valorTexto(*campos.valorTotalCentavos)
              << QString();
    }
}

// The type is matched exactly. An unknown type gives an empty text, and formatarTexto then ends
// without a declaration.
QString velmoraRemotoDeclaracao(const QString &tipo) {
    if (tipo == VelmoraRemotoTexts::kTipoTermo) {
        return VelmoraRemotoTexts::kDeclaracaoTermo;
    }
    if (tipo == VelmoraRemotoTexts::kTipoRecibo) {
        return VelmoraRemotoTexts::kDeclaracaoRecibo;
    }
    if (tipo == VelmoraRemotoTexts::kTipoVendaMateriais) {
        return VelmoraRemotoTexts::kDeclaracaoVenda;
    }
    return {};
}

}  // namespace

// The entry is cleaned here because montarEstrutura stores the materials as they come.
QJsonObject VelmoraRemotoEstruturaBuilder::material(const QString &descricao, const QString &quantidade,
                                                    const QString &unidade) {
    const QString un = unidade.trimmed();
    return QJsonObject{{u"descricao"_s, descricao.trimmed()},
                       {u"quantidade"_s, quantidade.trimmed()},
                       {u"unidade"_s, un.isEmpty() ? VelmoraRemotoTexts::kUnidadePadrao : un}};
}

QJsonObject VelmoraRemotoEstruturaBuilder::foto(const QString &nome, const QByteArray &jpegBytes) {
    return QJsonObject{{u"nome"_s, nome},
                       {u"mime"_s, VelmoraRemotoTexts::kMimeFoto},
                       {u"base64"_s, QString::fromLatin1(jpegBytes.toBase64())}};
}

QJsonObject VelmoraRemotoEstruturaBuilder::montarEstrutura(const VelmoraRemotoCampos &campos) {
    QJsonObject estrutura;
    estrutura.insert(u"versao"_s, 1);
    estrutura.insert(u"tipo"_s, campos.tipo);
    // The same trim and upper case as in velmoraRemotoCargaLines; if one changed alone, the signed
    // text and the stored data would show different plates.
    const QString placa = campos.placa.trimmed().toUpper();
    if (!placa.isEmpty()) {
        estrutura.insert(u"placa"_s, placa);
    }
    const QString nome = campos.motoristaNome.trimmed();
    if (!nome.isEmpty()) {
        estrutura.insert(u"motoristaNome"_s, nome);
    }
    const QString cpf = campos.motoristaCpf.trimmed();
    if (!cpf.isEmpty()) {
        estrutura.insert(u"motoristaCpf"_s, cpf);
    }
    estrutura.insert(u"quantidadeModo"_s, campos.quantidadeModo);
    estrutura.insert(u"materiais"_s, campos.materiais);
    if (campos.valorTotalCentavos) {
        // The service reads reais; the centavos are exact up to far beyond
        // any load's value.
        estrutura.insert(u"valorTotal"_s, static_cast<double>(*campos.valorTotalCentavos) / 100.0);
    }
    const QString observacoes = campos.textoComplementar.value_or(QString()).trimmed();
    if (!observacoes.isEmpty()) {
        estrutura.insert(u"observacoes"_s, observacoes);
    }
    // Like "materiais", this key is present even when its array is empty.
    estrutura.insert(u"anexos"_s, campos.anexos);
    return estrutura;
}

// Each section adds its own blank line after itself, so a section left out leaves no gap. A
// "recibo" titled "Entrega" without photos or text gives the title, one blank line and the
// declaration.
QString VelmoraRemotoEstruturaBuilder::formatarTexto(const VelmoraRemotoCampos &campos) {
    QStringList lines;
    lines << campos.titulo.trimmed() << QString();
    if (campos.tipo == VelmoraRemotoTexts::kTipoVendaMateriais) {
        velmoraRemotoCargaLines(lines, campos);
    }
    if (!campos.anexos.isEmpty()) {
        lines << VelmoraRemotoTexts::kFotosAnexadas + QString::number(campos.anexos.size())
                     + VelmoraRemotoTexts::kFotosVisiveis
              << QString();
    }
    const QString complementar = campos.textoComplementar.value_or(QString()).trimmed();
    if (!complementar.isEmpty()) {
        if (campos.tipo == VelmoraRemotoTexts::kTipoVendaMateriais) {
            lines << VelmoraRemotoTexts::kObservacoes;
        }
        lines << complementar << QString();
    }
    const QString declaracao = velmoraRemotoDeclaracao(campos.tipo);
    if (!declaracao.isEmpty()) {
        lines << declaracao;
    }
    // The trim removes the blank line left by the last section when no declaration follows, and
    // the one at the top when the title is blank.
    return (lines.join(u'\n') + u'\n').trimmed();
}

// Replacing the point is enough because the decimal text has no grouping points; with grouping,
// those would turn into commas too.
QString VelmoraRemotoEstruturaBuilder::valorTexto(qint64 centavos) {
    return centsDecimalText(centavos).replace(u'.', u',');
}

}  // namespace qv
