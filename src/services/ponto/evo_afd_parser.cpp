#include "services/ponto/evo_afd_parser.h"

#include "services/ponto/ponto_data_hora.h"

#include <QStringDecoder>
#include <QStringTokenizer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace qv {
namespace {

// NSR (9) + type (1) + date and time with offset (24): where the CPF starts.
constexpr qsizetype kAfdInicioCpfMarcacao = 34;
// ... and after the kind of change of a type-5 line.
constexpr qsizetype kAfdInicioCpfColaborador = 35;
constexpr qsizetype kAfdDigitosCpf = 11;
constexpr qsizetype kAfdLarguraCampoCpf = 12;
constexpr qsizetype kAfdLarguraCampoNome = 52;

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

std::optional<QString> EvoAfdParser::lerCpf(QStringView linha, qsizetype inicio) {
    // Twelve positions: a blank or a "0" and eleven digits is the CPF aligned
    // to the right, eleven digits and a blank the CPF aligned to the left (the
    // blank may be gone when the line ends there and was trimmed). Nothing
    // else is a CPF: the check digits never choose between readings, since
    // both readings of a twelve-digit field can pass them.
    if (afdDigitos(linha, inicio + 1, kAfdDigitosCpf)) {
        const QChar primeiro = linha.at(inicio);
        if (primeiro == u' ' || primeiro == u'0') {
            return linha.mid(inicio + 1, kAfdDigitosCpf).toString();
        }
        return std::nullopt;
    }
    if (!afdDigitos(linha, inicio, kAfdDigitosCpf)) {
        return std::nullopt;
    }
    const qsizetype aposCpf = inicio + kAfdDigitosCpf;
    if (aposCpf == linha.size() || linha.at(aposCpf) == u' ') {
        return linha.mid(inicio, kAfdDigitosCpf).toString();
    }
    return std::nullopt;
}

QString EvoAfdParser::lerNome(QStringView linha, qsizetype inicio) {
    // Blanks, the name, and blanks before the first digit of the field that
    // follows, within the name's fifty-two positions: one pass over the field,
    // whatever the rest of the line holds.
    qsizetype de = inicio;
    const qsizetype fimCampo = std::min(linha.size(), inicio + kAfdLarguraCampoNome);
    while (de < fimCampo && linha.at(de).isSpace()) {
        ++de;
    }
    // The next field's first digit may sit just past a name padded to the width.
    const qsizetype limite = std::min(linha.size(), inicio + kAfdLarguraCampoNome + 1);
    for (qsizetype i = de + 1; i < limite; ++i) {
        const char16_t c = linha.at(i).unicode();
        if (c >= u'0' && c <= u'9' && linha.at(i - 1).isSpace()) {
            return linha.mid(de, i - de).trimmed().toString();
        }
    }
    return {};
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
        const std::optional<QString> cpf = lerCpf(linha, kAfdInicioCpfColaborador);
        if (!cpf) {
            continue;
        }
        const QString nome = lerNome(linha, kAfdInicioCpfColaborador + kAfdLarguraCampoCpf);
        if (!nome.isEmpty() && !nomes.contains(*cpf)) {
            nomes.insert(*cpf, nome);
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
        const std::optional<QString> cpf = lerCpf(linha, kAfdInicioCpfMarcacao);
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
        registro.insert(QStringLiteral("matricula_ponto"), *cpf);
        registro.insert(QStringLiteral("cpf_ponto"), *cpf);
        const auto nome = nomes.constFind(*cpf);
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
