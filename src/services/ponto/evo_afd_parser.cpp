#include "services/ponto/evo_afd_parser.h"

#include "services/ponto/ponto_data_hora.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <vector>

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

bool afdDigito(char16_t c) { return c >= u'0' && c <= u'9'; }

bool afdDigitos(QStringView linha, qsizetype de, qsizetype quantos) {
    if (de < 0 || de + quantos > linha.size()) {
        return false;
    }
    for (qsizetype i = de; i < de + quantos; ++i) {
        if (!afdDigito(linha.at(i).unicode())) {
            return false;
        }
    }
    return true;
}

// The value of `quantos` digits at `de` (the caller has checked them).
quint64 afdValor(QStringView linha, qsizetype de, qsizetype quantos) {
    quint64 valor = 0;
    for (qsizetype i = de; i < de + quantos; ++i) {
        valor = valor * 10 + static_cast<quint64>(linha.at(i).unicode() - u'0');
    }
    return valor;
}

constexpr qsizetype kAfdLarguraDataHora = 24;

// The time stamp "yyyy-MM-ddTHH:mm:ss" and a sign and four digits at `de`,
// its values not yet checked, as a number that tells every such text apart:
// its eighteen digits and its sign. None when the text has another shape.
std::optional<quint64> afdChaveDataHora(QStringView linha, qsizetype de) {
    if (de + kAfdLarguraDataHora > linha.size()) {
        return std::nullopt;
    }
    const QChar *c = linha.data() + de;
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u'T' || c[13] != u':' || c[16] != u':' ||
        (c[19] != u'+' && c[19] != u'-')) {
        return std::nullopt;
    }
    static constexpr std::array<qsizetype, 18> kDigitos{0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22, 23};
    quint64 chave = 0;
    unsigned foraDeDigito = 0;
    for (const qsizetype i : kDigitos) {
        const unsigned digito = static_cast<unsigned>(c[i].unicode()) - u'0';
        foraDeDigito |= static_cast<unsigned>(digito > 9);
        chave = chave * 10 + digito;
    }
    if (foraDeDigito != 0) {
        return std::nullopt;
    }
    return chave * 2 + (c[19] == u'-' ? 1 : 0);
}

// NSR (nine digits) and the line's type; the time stamp follows.
bool afdCabecalho(QStringView linha, char16_t tipo) {
    return linha.size() > 9 && linha.at(9) == tipo && afdDigitos(linha, 0, 9);
}

// What one read of the file keeps, in the texts its punches share: every
// CPF once, with the first name an employee line gives it, and every time
// stamp once, with its "data_hora" (none when it does not read).
class AfdLeitura {
public:
    explicit AfdLeitura(const QString &texto) : m_textos(new PontoMarcacaoTextos) {
        m_textos->fonte = texto;
        m_tipoMarcacao = m_textos->acrescentar(kAfdTipoMarcacao);
    }

    const QExplicitlySharedDataPointer<PontoMarcacaoTextos> &textos() const { return m_textos; }
    qint32 tipoMarcacao() const { return m_tipoMarcacao; }

    // The index of the CPF's text.
    qint32 colaborador(QStringView cpf) {
        const quint64 chave = afdValor(cpf, 0, cpf.size());
        const auto achado = m_indices.constFind(chave);
        if (achado != m_indices.cend()) {
            return *achado;
        }
        const qint32 indice = m_textos->acrescentar(cpf.toString());
        m_indices.insert(chave, indice);
        return indice;
    }

    void nomear(qint32 colaborador, QStringView nome) {
        if (nome.isEmpty()) {
            return;
        }
        const auto at = static_cast<std::size_t>(colaborador);
        if (at >= m_nomes.size()) {
            m_nomes.resize(at + 1, -1);
        }
        if (m_nomes[at] < 0) {
            m_nomes[at] = m_textos->acrescentar(nome.toString());
        }
    }

    // The index of the name of the CPF at `colaborador`; -1 when none.
    qint32 nome(qint32 colaborador) const {
        const auto at = static_cast<std::size_t>(colaborador);
        return at < m_nomes.size() ? m_nomes[at] : -1;
    }

    std::optional<qint32> dataHora(quint64 chave, QStringView carimbo) {
        auto achado = m_datasHoras.constFind(chave);
        if (achado == m_datasHoras.cend()) {
            const QString lida = m_carimbos.dataHora(carimbo);
            achado = m_datasHoras.insert(chave, lida.isNull() ? -1 : m_textos->acrescentar(lida));
        }
        return *achado < 0 ? std::nullopt : std::optional<qint32>(*achado);
    }

private:
    QExplicitlySharedDataPointer<PontoMarcacaoTextos> m_textos;
    qint32 m_tipoMarcacao = -1;
    // By the CPF's eleven digits as a number.
    QHash<quint64, qint32> m_indices;
    // The index of the name of each CPF, at the CPF's index; -1 for none.
    std::vector<qint32> m_nomes;
    // By the stamp's digits and sign; -1 when it does not read.
    QHash<quint64, qint32> m_datasHoras;
    PontoCarimboAfdLeitor m_carimbos;
};

}  // namespace

std::optional<QStringView> EvoAfdParser::lerCpf(QStringView linha, qsizetype inicio) {
    // Twelve positions: a blank or a "0" and eleven digits is the CPF aligned
    // to the right, eleven digits and a blank the CPF aligned to the left (the
    // blank may be gone when the line ends there and was trimmed). Nothing
    // else is a CPF: the check digits never choose between readings, since
    // both readings of a twelve-digit field can pass them.
    if (afdDigitos(linha, inicio + 1, kAfdDigitosCpf)) {
        const QChar primeiro = linha.at(inicio);
        if (primeiro == u' ' || primeiro == u'0') {
            return linha.sliced(inicio + 1, kAfdDigitosCpf);
        }
        return std::nullopt;
    }
    if (!afdDigitos(linha, inicio, kAfdDigitosCpf)) {
        return std::nullopt;
    }
    const qsizetype aposCpf = inicio + kAfdDigitosCpf;
    if (aposCpf == linha.size() || linha.at(aposCpf) == u' ') {
        return linha.sliced(inicio, kAfdDigitosCpf);
    }
    return std::nullopt;
}

QStringView EvoAfdParser::lerNome(QStringView linha, qsizetype inicio) {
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
        if (afdDigito(linha.at(i).unicode()) && linha.at(i - 1).isSpace()) {
            return linha.sliced(de, i - de).trimmed();
        }
    }
    return {};
}

QList<PontoMarcacao> EvoAfdParser::lerMarcacoes(const QString &text) {
    QList<PontoMarcacao> marcacoes;
    // Room for a file of the shortest punch lines (the CPF field ending the
    // line, and the line break): pages past the punches read are never touched.
    marcacoes.reserve(text.size() / (kAfdInicioCpfMarcacao + kAfdDigitosCpf + 1) + 1);
    AfdLeitura leitura(text);
    for (const QStringView bruta : QStringTokenizer(text, u'\n')) {
        // Cheap refusals first: the type sits at position 10.
        if (bruta.size() <= kAfdInicioCpfMarcacao) {
            continue;
        }
        const QStringView linha = bruta.trimmed();
        if (linha.size() <= kAfdInicioCpfMarcacao) {
            continue;
        }
        const char16_t tipo = linha.at(9).unicode();
        if (tipo == u'5') {
            if (linha.size() <= kAfdInicioCpfColaborador || !afdCabecalho(linha, u'5') ||
                !afdChaveDataHora(linha, 10)) {
                continue;
            }
            const char16_t mudanca = linha.at(kAfdInicioCpfMarcacao).unicode();
            if (mudanca != u'I' && mudanca != u'A') {
                continue;
            }
            const std::optional<QStringView> cpf = lerCpf(linha, kAfdInicioCpfColaborador);
            if (cpf) {
                leitura.nomear(leitura.colaborador(*cpf),
                               lerNome(linha, kAfdInicioCpfColaborador + kAfdLarguraCampoCpf));
            }
            continue;
        }
        if (tipo != u'3' || !afdCabecalho(linha, u'3')) {
            continue;
        }
        const std::optional<quint64> carimbo = afdChaveDataHora(linha, 10);
        if (!carimbo) {
            continue;
        }
        const std::optional<QStringView> cpf = lerCpf(linha, kAfdInicioCpfMarcacao);
        if (!cpf) {
            continue;
        }
        const std::optional<qint32> dataHora = leitura.dataHora(*carimbo, linha.sliced(10, kAfdLarguraDataHora));
        if (!dataHora) {
            continue;
        }
        const qint32 colaborador = leitura.colaborador(*cpf);
        PontoMarcacao &marcacao = marcacoes.emplace_back(leitura.textos());
        marcacao.definir(PontoMarcacao::DataHora, *dataHora);
        marcacao.definir(PontoMarcacao::Matricula, colaborador);
        marcacao.definir(PontoMarcacao::Cpf, colaborador);
        marcacao.definir(PontoMarcacao::TipoRegistro, leitura.tipoMarcacao());
        marcacao.definirNsr(static_cast<qint64>(afdValor(linha, 0, 9)));
        marcacao.definirPayload(linha.data() - text.data(), linha.size());
    }
    // An employee line may come after the employee's punches: the names go
    // in once every line is read.
    for (PontoMarcacao &marcacao : marcacoes) {
        const qint32 nome = leitura.nome(marcacao.indice(PontoMarcacao::Cpf));
        if (nome >= 0) {
            marcacao.definir(PontoMarcacao::Nome, nome);
        }
    }
    return marcacoes;
}

QList<PontoMarcacao> EvoAfdParser::lerMarcacoesBytes(const QByteArray &bytes) {
    return lerMarcacoes(decodificar(bytes));
}

QFuture<QList<PontoMarcacao>> EvoAfdParser::lerEmSegundoPlano(QByteArray bytes) {
    return QtConcurrent::run([bytes = std::move(bytes)]() { return lerMarcacoesBytes(bytes); });
}

QList<QJsonObject> EvoAfdParser::parse(const QString &text) {
    const QList<PontoMarcacao> marcacoes = lerMarcacoes(text);
    QList<QJsonObject> registros;
    registros.reserve(marcacoes.size());
    for (const PontoMarcacao &marcacao : marcacoes) {
        registros.append(marcacao.paraJson());
    }
    return registros;
}

QList<QJsonObject> EvoAfdParser::parseBytes(const QByteArray &bytes) { return parse(decodificar(bytes)); }

QString EvoAfdParser::decodificar(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return texto;
    }
    return QString::fromLatin1(bytes);
}

}  // namespace qv
