#include "services/ponto/evo_afd_parser.h"

#include "services/ponto/ponto_data_hora.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QStringDecoder>
#include <QStringTokenizer>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {
namespace {

// NSR (9) + type (1) + date and time with offset (24): where the CPF starts.
constexpr qsizetype kAfdInicioCpfMarcacao = 34;
// ... and after the kind of change of a type-5 line.
constexpr qsizetype kAfdInicioCpfColaborador = 35;
constexpr qsizetype kAfdDigitosCpf = 11;
constexpr qsizetype kAfdLarguraCampoCpf = 12;

const QString kAfdTipoMarcacao = QStringLiteral("3");

bool afdDigitos(QStringView linha, qsizetype de, qsizetype quantos) {
    if (de < 0 || de + quantos > linha.size()) {
        return false;
    }
    for (qsizetype i = de; i < de + quantos; ++i) {
        const char16_t c = linha.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// The trimmed, non-empty lines of the text, as views into it.
QList<QStringView> afdLinhas(const QString &text) {
    QList<QStringView> linhas;
    for (const QStringView linha : QStringTokenizer(text, u'\n')) {
        const QStringView aparada = linha.trimmed();
        if (!aparada.isEmpty()) {
            linhas.append(aparada);
        }
    }
    return linhas;
}

}  // namespace

const QRegularExpression &EvoAfdParser::marcacao() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]{9})3([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{4}))"));
    return pattern;
}

const QRegularExpression &EvoAfdParser::colaborador() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]{9})5([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{4})([IA]))"));
    return pattern;
}

const QRegularExpression &EvoAfdParser::nomeColaborador(bool campoCpfInteiro) {
    // After eleven digits the name is set off by white space; after the whole
    // twelve-position field it may follow at once.
    static const QRegularExpression aposOnze(QStringLiteral(R"(\s+(.+?)\s+[0-9])"));
    static const QRegularExpression aposCampo(QStringLiteral(R"(\s*(.+?)\s+[0-9])"));
    return campoCpfInteiro ? aposCampo : aposOnze;
}

std::optional<std::pair<QString, qsizetype>> EvoAfdParser::lerCpf(QStringView linha, qsizetype inicio) {
    // The layout gives the CPF twelve positions filled from the left (eleven
    // digits, a blank); some clocks right-align it behind a blank or a "0".
    if (inicio < linha.size() && linha.at(inicio) == u' ' && afdDigitos(linha, inicio + 1, kAfdDigitosCpf)) {
        return std::make_pair(linha.mid(inicio + 1, kAfdDigitosCpf).toString(), inicio + kAfdLarguraCampoCpf);
    }
    if (!afdDigitos(linha, inicio, kAfdDigitosCpf)) {
        return std::nullopt;
    }
    const QString primeiros = linha.mid(inicio, kAfdDigitosCpf).toString();
    if (afdDigitos(linha, inicio, kAfdLarguraCampoCpf)) {
        // Twelve digits: the last eleven when only they form a CPF.
        const QString ultimos = linha.mid(inicio + 1, kAfdDigitosCpf).toString();
        if (!PaymentBeneficiaryRules::isValidCpfDigits(primeiros) && PaymentBeneficiaryRules::isValidCpfDigits(ultimos)) {
            return std::make_pair(ultimos, inicio + kAfdLarguraCampoCpf);
        }
    }
    return std::make_pair(primeiros, inicio + kAfdDigitosCpf);
}

QHash<QString, QString> EvoAfdParser::extrairNomesColaboradores(const QList<QStringView> &linhas) {
    QHash<QString, QString> nomes;
    for (const QStringView linha : linhas) {
        // Cheap refusal before the pattern: the type sits at position 10.
        if (linha.size() <= kAfdInicioCpfColaborador || linha.at(9) != u'5') {
            continue;
        }
        const QRegularExpressionMatch cabecalho = colaborador().match(linha);
        if (!cabecalho.hasMatch()) {
            continue;
        }
        const std::optional<std::pair<QString, qsizetype>> cpf = lerCpf(linha, kAfdInicioCpfColaborador);
        if (!cpf) {
            continue;
        }
        const bool campoInteiro = cpf->second == kAfdInicioCpfColaborador + kAfdLarguraCampoCpf;
        const QRegularExpressionMatch nome = nomeColaborador(campoInteiro).match(
            linha, cpf->second, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!nome.hasMatch()) {
            continue;
        }
        const QString aparado = nome.capturedView(1).trimmed().toString();
        if (!aparado.isEmpty() && !nomes.contains(cpf->first)) {
            nomes.insert(cpf->first, aparado);
        }
    }
    return nomes;
}

QList<QJsonObject> EvoAfdParser::parse(const QString &text) {
    QList<QJsonObject> registros;
    const QList<QStringView> linhas = afdLinhas(text);
    if (linhas.isEmpty()) {
        return registros;
    }
    const QHash<QString, QString> nomes = extrairNomesColaboradores(linhas);
    for (const QStringView linha : linhas) {
        if (linha.size() <= kAfdInicioCpfMarcacao || linha.at(9) != u'3') {
            continue;
        }
        const QRegularExpressionMatch m = marcacao().match(linha);
        if (!m.hasMatch()) {
            continue;
        }
        const std::optional<std::pair<QString, qsizetype>> cpf = lerCpf(linha, kAfdInicioCpfMarcacao);
        if (!cpf) {
            continue;
        }
        const std::optional<QDateTime> instante = PontoDataHora::parseAfd(m.captured(2));
        if (!instante) {
            continue;
        }
        const std::optional<QString> dataHora = PontoDataHora::formatarDataHora(*instante);
        if (!dataHora) {
            continue;
        }
        QJsonObject registro;
        registro.insert(QStringLiteral("data_hora"), *dataHora);
        registro.insert(QStringLiteral("matricula_ponto"), cpf->first);
        registro.insert(QStringLiteral("cpf_ponto"), cpf->first);
        const auto nome = nomes.constFind(cpf->first);
        if (nome != nomes.cend()) {
            registro.insert(QStringLiteral("nome_funcionario"), *nome);
        }
        registro.insert(QStringLiteral("tipo_registro"), kAfdTipoMarcacao);
        registro.insert(QStringLiteral("nsr"), m.capturedView(1).toLongLong());
        registro.insert(QStringLiteral("raw_payload"), linha.toString());
        registros.append(std::move(registro));
    }
    return registros;
}

QString EvoAfdParser::decodificar(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return texto;
    }
    return QString::fromLatin1(bytes);
}

QList<QJsonObject> EvoAfdParser::parseBytes(const QByteArray &bytes) { return parse(decodificar(bytes)); }

QFuture<QList<QJsonObject>> EvoAfdParser::parseEmSegundoPlano(QByteArray bytes) {
    return QtConcurrent::run([bytes = std::move(bytes)]() { return parseBytes(bytes); });
}

}  // namespace qv
