/*
 * Decides which type a captured PIX key has, which value is stored for it, whether that value is
 * acceptable and how it is displayed. Resolving comes first: it lower-cases the type and calls the
 * inference only when none was sent. The refusal check then expects that resolved pair, as it
 * compares the type in lower case. The display helpers work on their arguments alone and change
 * nothing stored.
 */
#include "utils/pix/pix_chave_capturada.h"

#include "utils/documents/cnpj_utils.h"
#include "utils/receipts/coupon_payment_names.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv {
namespace {

QString capturedKeyDigits(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            out.append(c);
        }
    }
    return out;
}

// A CNPJ with letters, masked or not: only its characters and its mask's.
bool capturedKeyIsAlphanumericCnpj(const QString &key) {
    // The character check runs on the raw key because normalising drops foreign symbols, which
    // could otherwise leave something shaped like a CNPJ.
    static const QRegularExpression allowed(QStringLiteral("^[0-9A-Za-z./\\- ]+$"));
    return allowed.match(key).hasMatch() && isAlphanumericCnpj(normalizeCnpj(key));
}

}  // namespace

bool isChavePixAleatoria(const QString &chave) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(chave).hasMatch();
}

bool isChavePixEmail(const QString &chave) {
    const QString key = chave.trimmed();
    const qsizetype at = key.indexOf(u'@');
    const bool blank = std::any_of(key.begin(), key.end(), [](QChar c) { return c.isSpace(); });
    // An index below 1 covers both a missing "@" (-1) and an empty local part (0).
    if (at < 1 || key.count(u'@') != 1 || blank) {
        return false;
    }
    const QStringView domain = QStringView(key).mid(at + 1);
    const qsizetype dot = domain.indexOf(u'.');
    // The first dot must not open the domain: "ana@.com" puts it at 0 and is refused, and without
    // a dot the index is -1.
    return dot > 0 && !domain.endsWith(u'.');
}

std::optional<QString> recusaChavePixResolvida(const PixChaveResolvida &chave) {
    // The key is trimmed here because the UUID pattern tolerates no surrounding blanks; the e-mail
    // test trims for itself.
    if (chave.tipoChave == u"aleatoria" && !isChavePixAleatoria(chave.chave.trimmed())) {
        return pix_chave_texts::aleatoriaInvalida;
    }
    if (chave.tipoChave == u"email" && !isChavePixEmail(chave.chave)) {
        return pix_chave_texts::emailInvalido;
    }
    return std::nullopt;
}

QString inferirTipoChavePix(const QString &chave, const QString &documentoCadastro) {
    const QString key = chave.trimmed();
    if (key.isEmpty()) {
        return QStringLiteral("aleatoria");
    }
    if (key.contains(u'@')) {
        return QStringLiteral("email");
    }
    // This must precede the digit counts: a UUID's own digits may number 10, 11 or 14 and would
    // pass for a phone or a CNPJ.
    if (isChavePixAleatoria(key)) {
        return QStringLiteral("aleatoria");
    }
    const QString digits = capturedKeyDigits(key);
    if (digits.size() == 14 || capturedKeyIsAlphanumericCnpj(key)) {
        return QStringLiteral("cnpj");
    }
    // "+55 11 98765-4321" leaves 13 digits starting with 55, so it is a phone.
    if (pixDigitsCarryCountryCode(digits) || digits.size() == 10) {
        return QStringLiteral("telefone");
    }
    if (digits.size() == 11) {
        const bool writtenAsPhone = key.startsWith(u'+') || key.contains(u'(') || key.contains(u')');
        // A bare mobile number looks like a CPF: only the payee's own document is one.
        const bool isTheDocument = normalizeCpfOrCnpj(documentoCadastro) == digits;
        return !writtenAsPhone && isTheDocument ? QStringLiteral("cpf") : QStringLiteral("telefone");
    }
    return QStringLiteral("aleatoria");
}

PixChaveResolvida resolverChavePixCapturada(const QString &documentoCadastro, const QString &tipo,
                                            const QString &valor) {
    const QString given = tipo.trimmed().toLower();
    const QString type = given.isEmpty() ? inferirTipoChavePix(valor, documentoCadastro) : given;
    if (type == u"cpf" || type == u"cnpj") {
        const QString registered = normalizeCpfOrCnpj(documentoCadastro);
        // The registered document replaces the sent value, even when the two differ.
        if (!registered.isEmpty()) {
            return {registered, type};
        }
        const QString sent = type == u"cnpj" ? normalizeCnpj(valor) : capturedKeyDigits(valor);
        // If normalising leaves nothing, the trimmed original is kept so that the stored key still
        // shows what was sent.
        return {sent.isEmpty() ? valor.trimmed() : sent, type};
    }
    return {valor.trimmed(), type};
}

QString formatarChaveExibicao(const QString &chave, const QString &tipo) {
    if (tipo.trimmed().toLower() != u"telefone") {
        return chave;
    }
    // A phone stored with its country code has 12 or 13 digits, fits neither length and is shown
    // as stored.
    const QString d = capturedKeyDigits(chave);
    if (d.size() == 11) {
        return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 5) + u'-' + d.right(4);
    }
    if (d.size() == 10) {
        return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 4) + u'-' + d.right(4);
    }
    return chave;
}

QString rotuloTipoChavePix(const QString &tipo) {
    const QString t = tipo.toLower();
    if (t == u"email") {
        return QStringLiteral("E-mail");
    }
    if (t == u"telefone") {
        return QStringLiteral("Telefone");
    }
    if (t == u"cpf") {
        return QStringLiteral("CPF");
    }
    if (t == u"cnpj") {
        return QStringLiteral("CNPJ");
    }
    if (t == u"aleatoria") {
        return QStringLiteral("Aleatória");
    }
    // The lower-cased copy serves only for comparing; an unknown type keeps its original spelling.
    return tipo;
}

QString formatarContagemPix(qint64 seconds) {
    // Clamping before the division keeps a negative remainder out of the text: -5 shows 0:00, and
    // 75 splits into 1 and 15 for 1:15.
    const qint64 s = std::clamp<qint64>(seconds, 0, 300);
    return QString::number(s / 60) + u':' + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace qv
