#include "services/termo_digital/termo_speech_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace qv::termo_speech_text {

using namespace Qt::StringLiterals;

namespace {

const char *const kUnidades[] = {"zero",  "um",     "dois",     "tres",     "quatro",    "cinco",    "seis",
                                 "sete",  "oito",   "nove",     "dez",      "onze",      "doze",     "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                                "noventa"};
const char *const kCentenas[] = {"",         "cento",      "duzentos",  "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// A quantity with no decimals when whole, else two decimals with `separator`.
QString quantidadeTexto(double value, QChar separator) {
    if (std::isfinite(value) && value == std::floor(value)) {
        return QString::number(static_cast<qint64>(value));
    }
    QString text = QString::number(value, 'f', 2);
    text.replace(u'.', separator);
    return text;
}

QString unidadeFalada(const QString &unidade) {
    const QString unit = unidade.trimmed().isEmpty() ? u"kg"_s : unidade.trimmed();
    if (unit.compare(u"kg"_s, Qt::CaseInsensitive) == 0) {
        return u"quilos"_s;
    }
    return unit.toLower();
}

QString linhas(const QStringList &lines) {
    QString text;
    for (const QString &line : lines) {
        text += line + u'\n';
    }
    return limparParaFala(text);
}

}  // namespace

QString numeroSimples(qint64 n) {
    if (n < 0 || n > 999999) {
        return digitosUmAUm(QString::number(n));
    }
    if (n < 20) {
        return QString::fromLatin1(kUnidades[n]);
    }
    if (n < 100) {
        const QString tens = QString::fromLatin1(kDezenas[n / 10]);
        return n % 10 == 0 ? tens : tens + u" e "_s + QString::fromLatin1(kUnidades[n % 10]);
    }
    if (n == 100) {
        return u"cem"_s;
    }
    if (n < 1000) {
        const QString hundreds = QString::fromLatin1(kCentenas[n / 100]);
        return n % 100 == 0 ? hundreds : hundreds + u" e "_s + numeroSimples(n % 100);
    }
    const qint64 thousands = n / 1000;
    const QString head = thousands == 1 ? u"mil"_s : numeroSimples(thousands) + u" mil"_s;
    return n % 1000 == 0 ? head : head + u" e "_s + numeroSimples(n % 1000);
}

QString digitosUmAUm(const QString &text) {
    QStringList digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(QString(c));
        }
    }
    return digits.isEmpty() ? text.trimmed() : digits.join(u' ');
}

QString valorMonetarioParaFala(const QString &text) {
    QString normalized = text;
    const QStringList parts = text.split(u'.');
    const bool pointIsDecimal = !text.contains(u',') && parts.size() == 2 && parts.last().size() <= 2;
    if (!pointIsDecimal) {
        normalized.remove(u'.');
        normalized.replace(u',', u'.');
    }
    normalized.replace(u',', u'.');
    bool ok = false;
    const double value = normalized.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return u"valor "_s + text;
    }
    const qint64 reais = static_cast<qint64>(std::floor(value));
    const qint64 centavos = std::clamp<qint64>(std::llround((value - static_cast<double>(reais)) * 100.0), 0, 99);
    const QString reaisText = reais == 1 ? u"um real"_s : numeroSimples(reais) + u" reais"_s;
    if (centavos == 0) {
        return reaisText;
    }
    return reaisText + u" e "_s + (centavos == 1 ? u"um centavo"_s : numeroSimples(centavos) + u" centavos"_s);
}

QString limparParaFala(const QString &text) {
    QString t = text;
    t.replace(u"§"_s, u" paragrafo "_s);
    t.replace(u"º"_s, u"o "_s);
    t.replace(u"ª"_s, u"a "_s);
    for (const QString &mark : {u"•"_s, u"—"_s, u"–"_s, u"…"_s}) {
        t.replace(mark, u". "_s);
    }
    t.replace(u"“"_s, u"\""_s);
    t.replace(u"”"_s, u"\""_s);
    t.replace(u"‘"_s, u"'"_s);
    t.replace(u"’"_s, u"'"_s);
    for (const QString &mark : {u"/"_s, u"\\"_s, u"|"_s, u"_"_s, u"*"_s, u"#"_s, u"@"_s}) {
        t.replace(mark, u" "_s);
    }
    t.replace(u"&"_s, u" e "_s);
    t.replace(u"%"_s, u" por cento "_s);
    t.replace(u"\n"_s, u". "_s);
    t.replace(u"\r"_s, u" "_s);
    t.replace(u"\t"_s, u" "_s);

    static const QRegularExpression kg(u"\\bkg\\b"_s, QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression un(u"\\bun\\b"_s, QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pc(u"\\bpc\\b"_s, QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::UseUnicodePropertiesOption);
    t.replace(kg, u"quilos"_s);
    t.replace(un, u"unidade"_s);
    t.replace(pc, u"peca"_s);

    static const QRegularExpression money(u"R\\$\\s*(\\d+(?:[.,]\\d{1,2})?)"_s);
    QString spoken;
    qsizetype last = 0;
    auto it = money.globalMatch(t);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        spoken += t.mid(last, m.capturedStart() - last);
        spoken += valorMonetarioParaFala(m.captured(1));
        last = m.capturedEnd();
    }
    spoken += t.mid(last);

    static const QRegularExpression blanks(u"\\s{2,}"_s);
    spoken.replace(blanks, u" "_s);
    static const QRegularExpression points(u"\\.\\s*\\."_s);
    // Repeated until stable: ". . ." collapses to one point.
    QString previous;
    do {
        previous = spoken;
        spoken.replace(points, u"."_s);
    } while (spoken != previous);
    return spoken.trimmed();
}

QString secaoDadosCliente(const TermoDigitalPayload &p) {
    QStringList lines{u"Dados do cliente e do pedido."_s,
                      u"Pedido numero "_s + digitosUmAUm(p.orderNumber) + u"."_s,
                      u"Empresa: "_s + p.nomeEmpresa + u"."_s, u"Quem trouxe: "_s + p.nomeQuemTrouxe + u"."_s};
    const QString docTrouxe = p.documentoQuemTrouxe.trimmed();
    if (!docTrouxe.isEmpty() && docTrouxe != u"-"_s) {
        lines.append(u"Documento de quem trouxe: "_s + digitosUmAUm(docTrouxe) + u"."_s);
    }
    if (!p.nomeBeneficiario.trimmed().isEmpty()) {
        lines.append(u"Beneficiario: "_s + p.nomeBeneficiario + u"."_s);
    }
    if (!p.documentoBeneficiario.trimmed().isEmpty()) {
        lines.append(u"Documento do beneficiario: "_s + digitosUmAUm(p.documentoBeneficiario) + u"."_s);
    }
    const QString chave = p.chavePix.trimmed();
    if (!chave.isEmpty()) {
        qsizetype digitCount = 0;
        for (const QChar c : chave) {
            digitCount += (c >= u'0' && c <= u'9') ? 1 : 0;
        }
        lines.append(u"Chave PIX: "_s + (digitCount >= 8 ? digitosUmAUm(chave) : chave) + u"."_s);
    }
    if (p.totalPedido && *p.totalPedido > 0) {
        lines.append(u"Valor total do pedido: "_s + valorMonetarioParaFala(QString::number(*p.totalPedido, 'f', 2)) +
                     u"."_s);
    }
    return linhas(lines);
}

QString secaoMateriais(const TermoDigitalPayload &p) {
    QStringList lines{u"Materiais do pedido."_s};
    if (p.itens.isEmpty()) {
        lines.append(u"Nenhum material informado."_s);
    }
    for (const TermoDigitalItem &item : p.itens) {
        const QString unit = unidadeFalada(item.unidade);
        QString line = item.nome + u": quantidade "_s + quantidadeTexto(item.quantidade, u',') + u" "_s + unit;
        if (item.valorUnitario > 0) {
            line += u", valor pago "_s + valorMonetarioParaFala(QString::number(item.valorUnitario, 'f', 2)) +
                    u" por "_s + unit;
        }
        lines.append(line + u"."_s);
    }
    return linhas(lines);
}

QString secaoTermo(const TermoDigitalPayload &p) {
    return limparParaFala(u"Texto do termo de responsabilidade. "_s + p.textoLegal);
}

QString tudoEmSequencia(const TermoDigitalPayload &p) {
    return secaoDadosCliente(p) + u" "_s + secaoMateriais(p) + u" "_s + secaoTermo(p) + u" Fim da leitura."_s;
}

}  // namespace qv::termo_speech_text
