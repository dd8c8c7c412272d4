/*
 * Builds printer tickets as byte arrays, one builder for each kind of ticket. A builder creates a
 * writer, whose constructor puts the printer in a known state, appends lines in print order and
 * returns the buffer. Every line goes through linhaBytes, which sets its own alignment, boldness
 * and size, so lines do not depend on the ones before. Outside text is cleaned, and widths are
 * counted in characters, taken from the roll format.
 */
#include "utils/receipts/balanceiro_item_print.h"

#include "utils/receipts/coupon_text_sanitize.h"

#include <QLocale>

#include <algorithm>

namespace qv {

namespace {

// A fixed locale keeps the decimal comma and thousands dot whatever the computer's settings are.
const QLocale &ticketLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// "#,##0.00": 1234.5 gives "1.234,50".
QString ticketPeso(double value) { return ticketLocale().toString(value, 'f', 2); }

QString ticketDataHora(const QDateTime &value) { return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// What a ticket may print of an outside text: typographic marks made plain,
// controls (which the printer would take for commands) and what Latin-1 cannot
// hold dropped. Cleaned before any width is measured, so a dropped character
// never shortens a line.
QString ticketLimpo(const QString &text) { return coupon_text::toLatin1Printable(text); }

// Cleaning goes first so that spaces left at the ends by dropped characters are trimmed too.
QString ticketMaiusculas(const QString &text) { return ticketLimpo(text).trimmed().toUpper(); }

// One ticket's bytes, written in order and taken once.
class BalanceiroEscPosWriter {
public:
    // The explicit length 8 in the append keeps the sequence's final zero byte, which a C string
    // append would drop.
    explicit BalanceiroEscPosWriter(CouponFormat format) : m_largura(balanceiro_ticket::larguraLinha(format)) {
        // Reset, code table 16 (Windows-1252, as Latin-1 for the accented
        // letters), font A.
        m_buffer.append("\x1B\x40\x1B\x74\x10\x1B\x4D\x00", 8);
    }

    int largura() const { return m_largura; }

    void texto(const QString &text, int align = 0, bool bold = false) {
        m_buffer.append(balanceiro_ticket::linhaBytes(text, align, bold));
    }

    void linhaSeparador() { texto(QString(m_largura, QLatin1Char('-'))); }

    // Blocks share separators: each writes the closing one, and the first also writes the opening
    // one, so two blocks in a row have three lines of dashes, not four.
    void escreverItem(bool correcao, const QDateTime &hora, const QString &materialNome, int numero,
                      bool primeiroBloco, double pesoKg) {
        if (primeiroBloco) {
            linhaSeparador();
        }
        if (correcao) {
            // A number below 1 means no number, so the heading is printed without one; 3 gives
            // "###CORRECAO PESAGEM 3###".
            texto(numero < 1 ? QStringLiteral("###CORRECAO PESAGEM###")
                             : QStringLiteral("###CORRECAO PESAGEM %1###").arg(numero),
                  0, true);
        } else {
            texto(numero < 1 ? QStringLiteral("PESAGEM") : QStringLiteral("PESAGEM %1").arg(numero));
        }
        texto(ticketDataHora(hora));
        texto(balanceiro_ticket::fit(ticketMaiusculas(materialNome) + QLatin1Char(' ') + ticketPeso(pesoKg), m_largura));
        linhaSeparador();
    }

    QByteArray bytes() const { return m_buffer; }

private:
    int m_largura;
    QByteArray m_buffer;
};

}  // namespace

namespace balanceiro_ticket {

// For "OI" this gives 18 bytes: 9 of settings, 2 of text, the line feed, and 6 that restore size
// and boldness. Alignment is not restored, which is why it is sent with every line.
QByteArray linhaBytes(const QString &text, int align, bool bold) {
    QByteArray out;
    out.append('\x1B').append('\x61').append(static_cast<char>(align));
    out.append('\x1B').append('\x45').append(static_cast<char>(bold ? 1 : 0));
    // Lengths are explicit here and below since these commands contain a zero byte.
    out.append("\x1D\x21\x00", 3);
    out.append(ticketLimpo(text).toLatin1());
    out.append('\x0A');
    out.append("\x1D\x21\x00", 3);
    out.append("\x1B\x45\x00", 3);
    return out;
}

int larguraLinha(CouponFormat format) { return format == CouponFormat::mm80 ? 48 : 32; }

QString fit(const QString &text, int width) {
    const QString trimmed = text.trimmed();
    // QString::left returns the whole text for a negative count, hence the floor of 0.
    return trimmed.size() > width ? trimmed.left(std::max(width, 0)) : trimmed;
}

QString padEsquerdaDireita(const QString &left, const QString &right, int width) {
    const QString l = left.trimmed();
    const QString r = right.trimmed();
    if (l.isEmpty()) {
        if (r.size() > width) {
            return fit(r, width);
        }
        return QString(width - r.size(), QLatin1Char(' ')) + r;
    }
    // The extra 1 reserves a space between the sides. At width 32, two sides of 8 characters get
    // 16 spaces between them.
    if (width >= l.size() + r.size() + 1) {
        return l + QString(width - l.size() - r.size(), QLatin1Char(' ')) + r;
    }
    // Too long for one line: the left side gives way, the right stays whole.
    const int k = std::clamp(width - static_cast<int>(r.size()) - 1, 1, std::max(width, 1));
    // At width 32, with 30 characters on the left and 8 on the right, k is 23, and 23 + 1 + 8
    // fills the line.
    return fit(l, k) + QLatin1Char(' ') + r;
}

QString tituloCargaCupom(const QString &title) {
    const QString trimmed = title.trimmed();
    const QString lower = trimmed.toLower();
    // Tested before the exit words, so a title holding both prints as an entry.
    if (lower.contains(QStringLiteral("entrada"))) {
        return QStringLiteral("ENTRADA DE CARGA");
    }
    if (lower.contains(QStringLiteral("saida")) || lower.contains(QStringLiteral("saída"))) {
        return QStringLiteral("SAIDA DE CARGA");
    }
    return trimmed.isEmpty() ? QStringLiteral("CARGA") : trimmed.toUpper();
}

}  // namespace balanceiro_ticket

QByteArray buildBalanceiroItemEscPosBytes(bool correcao, const QDateTime &hora, const QString &materialNome,
                                          int numero, double pesoKg, CouponFormat format, bool primeiroBloco) {
    BalanceiroEscPosWriter writer(format);
    // The writer looks at the flag alone, so number 1 is turned into a first block here; the list
    // builder goes by position instead.
    writer.escreverItem(correcao, hora, materialNome, numero, primeiroBloco || numero == 1, pesoKg);
    return writer.bytes();
}

QByteArray buildBalanceiroListaEscPosBytes(const QString &clienteNome, const QString &codigo,
                                           const std::optional<QDateTime> &fim,
                                           const std::optional<QDateTime> &inicio,
                                           const QList<BalanceiroPesagemLinha> &pesagens, CouponFormat format,
                                           const QDateTime &agora) {
    BalanceiroEscPosWriter writer(format);
    writer.linhaSeparador();
    writer.texto(QStringLiteral("LISTA DE PESAGENS"), 0, true);
    writer.texto(QStringLiteral("CODIGO: ") + ticketMaiusculas(codigo));
    const QString cliente = ticketMaiusculas(clienteNome);
    if (!cliente.isEmpty()) {
        writer.texto(QStringLiteral("CLIENTE: ") + cliente);
    }
    if (inicio) {
        writer.texto(QStringLiteral("INICIO: ") + ticketDataHora(*inicio));
    }
    if (fim) {
        writer.texto(QStringLiteral("FINAL: ") + ticketDataHora(*fim));
    }
    // Goes by place in the list, so the first block gets its opening separator even when its
    // number is not 1.
    bool primeiro = true;
    for (const BalanceiroPesagemLinha &pesagem : pesagens) {
        const QDateTime hora = pesagem.hora ? *pesagem.hora : fim ? *fim : inicio ? *inicio : agora;
        writer.escreverItem(false, hora, pesagem.materialNome, pesagem.numero, primeiro, pesagem.pesoKg);
        primeiro = false;
    }
    return writer.bytes();
}

QByteArray buildBalanceiroResumoFinalizacaoEscPosBytes(const QString &clienteNome, const QString &codigo,
                                                       const QDateTime &hora, CouponFormat format) {
    BalanceiroEscPosWriter writer(format);
    writer.linhaSeparador();
    writer.texto(QStringLiteral("BALANCEIRO FINALIZADO"), 0, true);
    // Tested after cleaning, so a name made up of dropped characters leaves no bare label.
    const QString cliente = ticketMaiusculas(clienteNome);
    if (!cliente.isEmpty()) {
        writer.texto(QStringLiteral("CLIENTE: ") + cliente);
    }
    writer.texto(QStringLiteral("CODIGO: ") + ticketMaiusculas(codigo));
    writer.texto(ticketDataHora(hora));
    writer.linhaSeparador();
    return writer.bytes();
}

QByteArray buildBalanceiroCargaCupomEscPosBytes(const QString &titulo, const QString &codigo,
                                                const QDateTime &hora, const QString &placa,
                                                const QString &responsavelMarcacao, const QString &clienteNome,
                                                const QString &motoristaNome, double pesoTotalKg,
                                                const QList<BalanceiroCargaCupomLinha> &linhas,
                                                CouponFormat format) {
    BalanceiroEscPosWriter writer(format);
    const int w = writer.largura();
    writer.linhaSeparador();
    writer.texto(balanceiro_ticket::tituloCargaCupom(ticketLimpo(titulo)), 1, true);
    writer.texto(ticketMaiusculas(codigo), 1, true);
    writer.texto(ticketDataHora(hora), 1);
    writer.linhaSeparador();
    const auto linhaSeHouver = [&writer](const QString &rotulo, const QString &valor) {
        const QString texto = ticketMaiusculas(valor);
        if (!texto.isEmpty()) {
            writer.texto(rotulo + texto);
        }
    };
    linhaSeHouver(QStringLiteral("CLIENTE: "), clienteNome);
    linhaSeHouver(QStringLiteral("CAMINHAO: "), placa);
    linhaSeHouver(QStringLiteral("MOTORISTA: "), motoristaNome);
    linhaSeHouver(QStringLiteral("RESPONSAVEL: "), responsavelMarcacao);
    writer.linhaSeparador();
    if (linhas.isEmpty()) {
        writer.texto(QStringLiteral("(sem materiais)"));
    }
    for (const BalanceiroCargaCupomLinha &linha : linhas) {
        // The cut keeps a long name from running onto a second line; it counts the cleaned
        // upper-case text that is printed.
        const QString nome = ticketMaiusculas(linha.materialNome).left(w);
        if (!nome.isEmpty()) {
            writer.texto(nome, 0, true);
        }
        // Both the flag and a value are needed: a line flagged as weighed without a weight prints
        // "sem peso".
        const QString peso = linha.pesado && linha.pesoKg ? ticketPeso(*linha.pesoKg) + QStringLiteral(" kg")
                                                          : QStringLiteral("sem peso");
        // Cleaned before padding, since a character dropped afterwards would pull the weight away
        // from the right edge.
        writer.texto(balanceiro_ticket::padEsquerdaDireita(ticketLimpo(embalagemRotulo(linha)), peso, w));
    }
    writer.linhaSeparador();
    // Printed as the caller gave it; the lines above are not added up here.
    writer.texto(QStringLiteral("PESO TOTAL: ") + ticketPeso(pesoTotalKg) + QStringLiteral(" kg"), 0, true);
    writer.linhaSeparador();
    // An empty text still sends a line feed, which makes the blank space around the signature.
    writer.texto(QString());
    writer.texto(QStringLiteral("Assinatura:"));
    writer.texto(QString(w, QLatin1Char('_')));
    writer.texto(QString());
    writer.linhaSeparador();
    return writer.bytes();
}

}  // namespace qv
