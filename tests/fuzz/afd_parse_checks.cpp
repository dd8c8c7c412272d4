/*
 * Judges the parser's records against the input they came from, without relying on the parser for
 * anything but decoding the text. afdFuzzExecutar() parses the bytes, hands the records to
 * afdFuzzFalha() and aborts on the first reason it returns. It then parses the decoded text
 * through the second entry and demands the same list. The checks on a record run in a fixed order,
 * since later ones read columns of a line that earlier ones have found in the file.
 */
#include "afd_parse_checks.h"

#include "services/ponto/evo_afd_parser.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {
namespace {

bool afdFuzzSoDigitos(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    // The range test accepts ASCII digits alone; digits of other scripts, which QChar::isDigit()
    // would let through, fail.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// yyyy-MM-dd HH:mm:ss, a real date and time of day.
bool afdFuzzDataHoraValida(const QString &text) {
    // The pattern below has 19 characters too, so this check keeps text.at(i) in range.
    if (text.size() != 19) {
        return false;
    }
    const QString forma = QStringLiteral("dddd-dd-dd dd:dd:dd");
    for (qsizetype i = 0; i < forma.size(); ++i) {
        const QChar c = text.at(i);
        if (forma.at(i) == u'd' ? (c < u'0' || c > u'9') : c != forma.at(i)) {
            return false;
        }
    }
    // The pattern has ensured digits here, so toInt() can't fail. QDate refuses days such as
    // 2023-02-30, and the limits refuse 24:00:00 and a 60th second.
    const QDate data(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    return data.isValid() && text.mid(11, 2).toInt() < 24 && text.mid(14, 2).toInt() < 60 &&
           text.mid(17, 2).toInt() < 60;
}

}  // namespace

QString afdFuzzFalha(const QByteArray &bytes, const QList<QJsonObject> &registros) {
    const QString texto = EvoAfdParser::decodificar(bytes);
    QStringList linhas;
    // Trimming also removes the carriage return of a CRLF line end, and blank lines are dropped.
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        const QString aparada = linha.trimmed();
        if (!aparada.isEmpty()) {
            linhas.append(aparada);
        }
    }
    // This set catches extra keys. A missing key fails at its own check further down, except
    // nome_funcionario, which may be absent.
    static const QSet<QString> chaves = {
        QStringLiteral("data_hora"),        QStringLiteral("matricula_ponto"), QStringLiteral("cpf_ponto"),
        QStringLiteral("nome_funcionario"), QStringLiteral("tipo_registro"),   QStringLiteral("nsr"),
        QStringLiteral("raw_payload")};

    // Kept across records, so each one uses up a line. For lines A, B, A the records A, A pass,
    // while B, B fail because B occurs once.
    qsizetype proximaLinha = 0;
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const QJsonObject &r = registros.at(i);
        const QString onde = QStringLiteral("record %1: ").arg(i);
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (!chaves.contains(it.key())) {
                return onde + QStringLiteral("unexpected key ") + it.key();
            }
        }
        const QString linha = r.value(QStringLiteral("raw_payload")).toString();
        if (linha.isEmpty() || linha != linha.trimmed() || linha.contains(QLatin1Char('\n'))) {
            return onde + QStringLiteral("raw_payload is not a trimmed line");
        }
        while (proximaLinha < linhas.size() && linhas.at(proximaLinha) != linha) {
            ++proximaLinha;
        }
        if (proximaLinha == linhas.size()) {
            return onde + QStringLiteral("raw_payload is not a line of the file, in order");
        }
        ++proximaLinha;
        // The length is tested first because at(9) needs ten characters. "0000000123" passes, with
        // NSR 12 and type 3.
        if (linha.size() < 10 || !afdFuzzSoDigitos(linha.left(9)) || linha.at(9) != u'3') {
            return onde + QStringLiteral("line does not start with an NSR and type 3");
        }
        const QJsonValue nsr = r.value(QStringLiteral("nsr"));
        // A number that isn't whole gives -1, which nine digits can never equal.
        if (!nsr.isDouble() || nsr.toInteger(-1) != linha.left(9).toLongLong()) {
            return onde + QStringLiteral("nsr is not the line's first nine digits");
        }
        const QString cpf = r.value(QStringLiteral("cpf_ponto")).toString();
        if (cpf.size() != 11 || !afdFuzzSoDigitos(cpf) || r.value(QStringLiteral("matricula_ponto")).toString() != cpf) {
            return onde + QStringLiteral("CPF keys are not the same 11 digits");
        }
        // The field may start at column 34 or 35, counted from 0. On a short line mid() returns
        // fewer than 11 characters, so the comparison fails without reading past the end.
        if (linha.mid(34, 11) != cpf && linha.mid(35, 11) != cpf) {
            return onde + QStringLiteral("CPF is not in the line's CPF field");
        }
        if (!afdFuzzDataHoraValida(r.value(QStringLiteral("data_hora")).toString())) {
            return onde + QStringLiteral("data_hora is not yyyy-MM-dd HH:mm:ss");
        }
        if (r.value(QStringLiteral("tipo_registro")).toString() != QStringLiteral("3")) {
            return onde + QStringLiteral("tipo_registro is not \"3\"");
        }
        if (r.contains(QStringLiteral("nome_funcionario"))) {
            const QString nome = r.value(QStringLiteral("nome_funcionario")).toString();
            if (nome.isEmpty() || nome != nome.trimmed()) {
                return onde + QStringLiteral("nome_funcionario is empty or untrimmed");
            }
        }
    }
    return {};
}

void afdFuzzExecutar(const QByteArray &bytes) {
    const QList<QJsonObject> registros = EvoAfdParser::parseBytes(bytes);
    const QString falha = afdFuzzFalha(bytes, registros);
    if (!falha.isEmpty()) {
        std::fprintf(stderr, "afd check failed: %s\n", falha.toUtf8().constData());
        std::abort();
    }
    if (EvoAfdParser::parse(EvoAfdParser::decodificar(bytes)) != registros) {
        std::fprintf(stderr, "afd check failed: text and bytes entries disagree\n");
        std::abort();
    }
}

}  // namespace qv::fuzz
